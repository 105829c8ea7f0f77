import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';

import { Root } from './app/Root';
import { installRoutingAdapter } from './http/pageRequest';
import { installPageNavigator } from './navigation/history';
import './styles.css';

// Backend calls must never leave through the web view: the routing is in place before
// anything renders.
installRoutingAdapter();
installPageNavigator();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Root />
  </StrictMode>,
);
