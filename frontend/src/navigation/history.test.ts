import { describe, expect, it } from 'vitest';

import { INTERNAL_URL_REQUIRED, internalPath } from './history';

describe('internal addresses', () => {
  it.each([
    ['/terms', '/', '/terms'],
    ['terms?x=1#a', '/user/login', '/user/terms?x=1#a'],
    ['../pelora', '/user/login', '/pelora'],
    [{ pathname: '/user/login', search: '?next=%2F' }, '/', '/user/login?next=%2F'],
    ['', '/terms', '/terms'],
  ])('%j from %s → %s', (target, current, path) => {
    expect(internalPath(target, current)).toBe(path);
  });

  it.each([
    'https://evil.test/',
    '  javascript:alert(1)',
    '\u0001http://evil.test',
    'pelora://localhost/terms',
    'mailto:a@b.c',
    '//evil.test/x',
    '/\\evil.test',
    '\\\\evil.test',
    { pathname: '//evil.test' },
  ])('refuses %j', (target) => {
    expect(() => internalPath(target, '/')).toThrow(INTERNAL_URL_REQUIRED);
  });
});
