// The account menu in the app bar: who is signed in, the way into the account centre,
// and signing out.
import { ChevronDown, LogOut, MonitorSmartphone, UserRound } from 'lucide-react';
import { useEffect, useState } from 'react';

import type { DisplayUser } from '../session/gateState';
import { DropdownMenu, MenuItem, MenuLabel, MenuSeparator } from '../ui/DropdownMenu';
import { AccountCentre } from './AccountCentre';
import { forgetAccountCentre, openAccountCentre, useAccountCentre } from './accountCentreStore';
import { useAccountText } from './accountTexts';
import { Avatar } from './AccountParts';

// The user name and e-mail, those that differ from the display name.
export function detailLine(user: DisplayUser): string {
  return [user.username, user.email]
    .filter((part): part is string => !!part && part !== user.fullname)
    .filter((part, index, all) => all.indexOf(part) === index)
    .join(' · ');
}

export interface AccountMenuProps {
  user: DisplayUser;
  // The session gate's sign-out.
  onSignOut: () => Promise<void>;
}

export function AccountMenu({ user, onSignOut }: AccountMenuProps) {
  const text = useAccountText();
  const [signingOut, setSigningOut] = useState(false);

  useEffect(() => forgetAccountCentre, []);

  const signOut = () => {
    if (signingOut) return;
    setSigningOut(true);
    onSignOut().finally(() => setSigningOut(false));
  };

  const savedName = useAccountCentre((state) => state.savedName);
  const name = savedName ?? user.fullname;
  const detail = detailLine({ ...user, fullname: name });
  return (
    <>
      <DropdownMenu
        align="end"
        label={text('account')}
        trigger={
          <button
            type="button"
            className="sv-lang sv-account-button"
            aria-label={`${text('account')}: ${name}`}
            data-account-menu
          >
            <Avatar name={name} size={24} />
            <span className="sv-lang-name">{name}</span>
            <ChevronDown size={14} aria-hidden />
          </button>
        }
      >
        <MenuLabel>
          <div className="tw-font-medium">{name}</div>
          {detail && <div className="tw-text-xs tw-opacity-70">{detail}</div>}
        </MenuLabel>
        <MenuSeparator />
        <MenuItem icon={<UserRound size={14} aria-hidden />} onSelect={() => openAccountCentre('profile')}>
          <span data-account-open="profile">{text('profile')}</span>
        </MenuItem>
        <MenuItem
          icon={<MonitorSmartphone size={14} aria-hidden />}
          onSelect={() => openAccountCentre('devices')}
        >
          <span data-account-open="devices">{text('devices')}</span>
        </MenuItem>
        <MenuSeparator />
        <MenuItem icon={<LogOut size={14} aria-hidden />} onSelect={signOut} disabled={signingOut} danger>
          <span data-sign-out>{text('signOut')}</span>
        </MenuItem>
      </DropdownMenu>
      <AccountCentre name={name} email={user.email} onSignOut={signOut} signingOut={signingOut} />
    </>
  );
}
