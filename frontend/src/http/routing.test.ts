import { afterEach, describe, expect, it } from 'vitest';

import { setBackendOverride } from './addresses';
import { requestText } from './requestTexts';
import { routeAddress } from './routing';

const PAGE = 'pelora://localhost/';

afterEach(() => setBackendOverride(''));

describe('routing one address', () => {
  it.each([
    // backend (built-in bare origin): every path, the bare origin is "/"
    ['https://api.solvane.example/api/v1/me', { kind: 'backend', path: '/api/v1/me' }],
    ['https://api.solvane.example', { kind: 'backend', path: '/' }],
    ['https://API.Solvane.Example:443/api/v1/me?x=1', { kind: 'backend', path: '/api/v1/me?x=1' }],
    // look-alike hosts are not the backend (nor the maker)
    [
      'https://api.solvane.example.evil.test/api/v1/me',
      { kind: 'web', url: 'https://api.solvane.example.evil.test/api/v1/me' },
    ],
    [
      'https://api.solvane.example@evil.test/api',
      { kind: 'web', url: 'https://api.solvane.example@evil.test/api' },
    ],
    ['https://evilsolvane.example/x', { kind: 'web', url: 'https://evilsolvane.example/x' }],
    // another scheme or port is another origin: a maker host, not the backend
    ['http://api.solvane.example/api/v1/me', { kind: 'maker', url: 'http://api.solvane.example/api/v1/me' }],
    // map service rewrites: "/" and "?" continue, other characters do not
    [
      'https://maps.solvane.example/api/v2/mobile-marine/fishing-zones',
      { kind: 'backend', path: '/api/v1/fishing-zones' },
    ],
    [
      'https://maps.solvane.example/api/v2/mobile-marine/fishing-zones/z1',
      { kind: 'backend', path: '/api/v1/fishing-zones/z1' },
    ],
    [
      'https://maps.solvane.example/api/v2/mobile-marine/fishing-zones?a=1',
      { kind: 'backend', path: '/api/v1/fishing-zones?a=1' },
    ],
    [
      'https://maps.solvane.example/api/v2/mobile-marine/fishing-zonesX',
      { kind: 'maker', url: 'https://maps.solvane.example/api/v2/mobile-marine/fishing-zonesX' },
    ],
    [
      'https://maps.solvane.example/api/v2/mobile-marine/xweather/token',
      { kind: 'backend', path: '/api/v1/xweather/mapsgl-credentials' },
    ],
    [
      'https://maps.solvane.example/api/v2/mobile-marine/xweather/token?t=1',
      { kind: 'backend', path: '/api/v1/xweather/mapsgl-credentials?t=1' },
    ],
    [
      'https://maps.solvane.example/api/v2/mobile-marine/xweather/token/',
      { kind: 'maker', url: 'https://maps.solvane.example/api/v2/mobile-marine/xweather/token/' },
    ],
    // other maker hosts go to the general proxy, except the administrator sign-in
    [
      'https://data.solvane.example/api/species/1',
      { kind: 'maker', url: 'https://data.solvane.example/api/species/1' },
    ],
    ['https://solvane.example/x', { kind: 'maker', url: 'https://solvane.example/x' }],
    [
      'https://g.solvane.example/api/v2/auth/admin/login',
      { kind: 'refused', message: requestText('adminLoginRefused') },
    ],
    // non-maker hosts and the page's own relative paths use the web view
    ['https://tiles.example.org/a.png', { kind: 'web', url: 'https://tiles.example.org/a.png' }],
    ['/images/x.png', { kind: 'web', url: 'pelora://localhost/images/x.png' }],
    ['style.json', { kind: 'web', url: 'pelora://localhost/style.json' }],
  ])('%s', (address, route) => {
    expect(routeAddress(address, PAGE)).toEqual(route);
  });
});

describe('a backend base with a path of its own', () => {
  it.each([
    ['http://127.0.0.1:8080/base/api/v1/me', { kind: 'backend', path: '/api/v1/me' }],
    ['http://127.0.0.1:8080/base/', { kind: 'backend', path: '/' }],
    ['http://127.0.0.1:8080/base', { kind: 'web', url: 'http://127.0.0.1:8080/base' }],
    ['http://127.0.0.1:8080/basement/x', { kind: 'web', url: 'http://127.0.0.1:8080/basement/x' }],
    // the built-in base still counts
    ['https://api.solvane.example/api/v1/me', { kind: 'backend', path: '/api/v1/me' }],
  ])('%s', (address, route) => {
    setBackendOverride('http://127.0.0.1:8080/base//');
    expect(routeAddress(address, PAGE)).toEqual(route);
  });

  it('takes only http(s) overrides', () => {
    setBackendOverride('ftp://127.0.0.1/base');
    expect(routeAddress('ftp://127.0.0.1/base/x', PAGE)).toEqual({
      kind: 'web',
      url: 'ftp://127.0.0.1/base/x',
    });
  });
});
