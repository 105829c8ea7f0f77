import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { watchPageLeaving } from './app/pageLeaving';
import { watchPageRestart } from './app/pageRestart';
import { Root } from './app/Root';
import { installRoutingAdapter } from './http/pageRequest';
import { loadOnlineStyleUrl } from './map/basemap/onlineStyle';
import { startMapData } from './map/ocean/startMapData';
import { installPageNavigator } from './navigation/history';
import './styles.css';

// Backend calls must never leave through the web view: the routing is in place before
// anything renders.
installRoutingAdapter();
// Before anything asks for work kept from a page whose process crashed.
watchPageRestart();
watchPageLeaving();
installPageNavigator();
startMapData();
// The chart waits for this answer before it is created: asked now, it is settled by the
// time the map view mounts. It never rejects.
void loadOnlineStyleUrl();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Root />
  </StrictMode>,
);
