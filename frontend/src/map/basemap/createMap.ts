// The map object: online or offline basemap, the request transform (glyph rewrite,
// the caller's own transform, the map-data token), the style-load hooks and the ocean
// tile protocol. A caller that wants the application's online style waits for
// `loadOnlineStyleUrl` before creating the map.
import maplibregl, { type MapOptions, type RequestParameters, type ResourceType } from 'maplibre-gl';

import { dataTokenHeader } from '../../http/dataToken';
import { setProtocolRegistrar } from '../ocean/oceanProtocol';
import { GlyphRewriter, type TransformRequest } from './fonts';
import { buildOfflineStyle } from './offlineStyle';
import { onlineStyleUrl } from './onlineStyle';
import { installStyleHooks } from './styleHooks';
import { startBasemapSwitcher, type BasemapSwitcher } from './switcher';

const ATTRIBUTION_COLLAPSE_MS = 5000;

export type CreateMapOptions = Omit<MapOptions, 'style' | 'transformRequest'> & {
  style?: MapOptions['style'];
  transformRequest?: TransformRequest;
};

const switchers = new WeakMap<maplibregl.Map, BasemapSwitcher>();

export function basemapSwitcher(map: maplibregl.Map): BasemapSwitcher | undefined {
  return switchers.get(map);
}

export function buildRequestTransform(rewriter: GlyphRewriter, own?: TransformRequest) {
  return (url: string, kind?: ResourceType): RequestParameters => {
    let request: RequestParameters = { url: rewriter.rewrite(url, kind) };
    if (own) request = { ...request, ...own(request.url, kind) };
    const token = dataTokenHeader(request.url);
    if (token.Authorization)
      request.headers = { ...(request.headers as object), Authorization: token.Authorization };
    return request;
  };
}

export function createMap(options: CreateMapOptions): maplibregl.Map {
  const { style, transformRequest, ...rest } = options;
  // Protocols belong to the library, not to one map: ocean layers work on every style.
  setProtocolRegistrar(maplibregl.addProtocol);
  const rewriter = new GlyphRewriter();
  const initialMode = navigator.onLine === false ? 'offline' : 'online';
  const onlineUrl = onlineStyleUrl();
  const map = new maplibregl.Map({
    ...rest,
    style: style ?? (initialMode === 'offline' ? buildOfflineStyle() : onlineUrl),
    attributionControl: { compact: true },
    transformRequest: buildRequestTransform(rewriter, transformRequest),
  });
  map.on('style.load', () => rewriter.track(map.getStyle()));
  installStyleHooks(map);
  if (!style) {
    switchers.set(
      map,
      startBasemapSwitcher(map, onlineUrl, initialMode, { offlineStyle: buildOfflineStyle }),
    );
  }
  map.once('style.load', () => {
    setTimeout(() => {
      map
        .getContainer()
        .querySelector('.maplibregl-compact-show')
        ?.classList.remove('maplibregl-compact-show');
    }, ATTRIBUTION_COLLAPSE_MS);
  });
  return map;
}
