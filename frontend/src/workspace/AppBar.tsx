import type { ReactNode } from 'react';

import { LanguageSwitcher } from '../i18n/LanguageSwitcher';
import { Clock } from './Clock';

export interface AppBarProps {
  // The tabs on the workspace; page links on other pages.
  navigation: ReactNode;
  // The workspace's assistant slot is shown only there.
  workspace: boolean;
  // The account menu, when someone is signed in.
  account?: ReactNode;
}

export function AppBar({ navigation, workspace, account }: AppBarProps) {
  return (
    <header className="sv-appbar" data-sv-no-translate>
      <img className="sv-appbar-logo" src="/logo_white.svg" alt="Solvane Pelora" width={132} height={28} />
      {navigation}
      <div className="sv-appbar-spacer" />
      {workspace && <div id="sv-appbar-assistant" />}
      <Clock />
      <LanguageSwitcher />
      {account}
    </header>
  );
}
