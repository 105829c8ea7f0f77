// The account centre: a large dialog with the account's Profile and Devices.
import * as RadixDialog from '@radix-ui/react-dialog';
import { MonitorSmartphone, UserRound } from 'lucide-react';

import { useLanguage } from '../i18n/LocaleProvider';
import { DialogCloseButton } from '../ui/Dialog';
import { cn } from '../ui/cn';
import { Tab, TabList, TabPanel, Tabs } from '../ui/Tabs';
import { closeAccountCentre, useAccountCentre, type AccountSection } from './accountCentreStore';
import { ACCOUNT_RULE, useAccountText } from './accountTexts';
import { Avatar } from './AccountParts';
import { DevicesSection } from './DevicesSection';
import { ProfileSection } from './ProfileSection';
import { keepDialogForInside } from '../ui/escape';

export interface AccountCentreProps {
  name: string;
  email: string | null;
  onSignOut: () => void;
  signingOut: boolean;
}

const SECTIONS: Array<{ id: AccountSection; icon: typeof UserRound }> = [
  { id: 'profile', icon: UserRound },
  { id: 'devices', icon: MonitorSmartphone },
];

export function AccountCentre({ name, email, onSignOut, signingOut }: AccountCentreProps) {
  const { open, section } = useAccountCentre();
  const language = useLanguage(ACCOUNT_RULE);
  const text = useAccountText();
  return (
    <RadixDialog.Root open={open} onOpenChange={(next) => !next && closeAccountCentre()}>
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="tw-fixed tw-inset-0 tw-z-[1000] tw-bg-black/50" />
        <RadixDialog.Content
          lang={language}
          aria-describedby={undefined}
          onEscapeKeyDown={keepDialogForInside}
          data-account-centre={section}
          style={{ width: 1060, maxWidth: 'calc(100vw - 32px)', height: 'min(740px, calc(100vh - 32px))' }}
          className={cn(
            'tw-fixed tw-left-1/2 tw-top-1/2 tw-z-[1001] tw--translate-x-1/2 tw--translate-y-1/2 tw-flex',
            'tw-overflow-hidden tw-rounded-lg tw-bg-sea-850 tw-text-sea-100 tw-shadow-2xl tw-ring-1 tw-ring-sea-700',
          )}
        >
          <Tabs
            value={section}
            onValueChange={(id) => useAccountCentre.setState({ section: id })}
            orientation="vertical"
            className="tw-flex tw-min-w-0 tw-flex-1"
          >
            <aside className="tw-flex tw-w-64 tw-flex-none tw-flex-col tw-gap-4 tw-border-r tw-border-sea-700 tw-bg-sea-900 tw-p-5">
              <RadixDialog.Title className="tw-text-xs tw-font-semibold tw-uppercase tw-tracking-wide tw-text-sea-400">
                {text('accountCentre')}
              </RadixDialog.Title>
              <div className="tw-flex tw-items-center tw-gap-3">
                <Avatar name={name} size={44} />
                <div className="tw-min-w-0">
                  <div className="tw-truncate tw-font-semibold">{name}</div>
                  {email && <div className="tw-truncate tw-text-xs tw-text-sea-300">{email}</div>}
                </div>
              </div>
              <TabList aria-label={text('accountCentre')} className="tw-flex tw-flex-col tw-gap-1">
                {SECTIONS.map(({ id, icon: Icon }) => (
                  <Tab
                    key={id}
                    value={id}
                    data-account-tab={id}
                    className={cn(
                      'tw-flex tw-items-center tw-gap-2 tw-rounded-md tw-px-3 tw-py-2 tw-text-left tw-text-sm',
                      section === id
                        ? 'tw-bg-sea-700 tw-text-sea-100 tw-shadow-[inset_2px_0_0_#2bb3c0]'
                        : 'tw-text-sea-300 hover:tw-bg-sea-800 hover:tw-text-sea-100',
                    )}
                  >
                    <Icon size={16} aria-hidden />
                    {text(id)}
                  </Tab>
                ))}
              </TabList>
            </aside>
            <div className="tw-flex tw-min-w-0 tw-flex-1 tw-flex-col">
              <div className="tw-flex tw-justify-end tw-px-3 tw-pt-3">
                <DialogCloseButton />
              </div>
              <TabPanel value={section} className="tw-min-h-0 tw-flex-1 tw-overflow-auto tw-px-8 tw-pb-8">
                {section === 'profile' ? (
                  <ProfileSection onSignOut={onSignOut} signingOut={signingOut} />
                ) : (
                  <DevicesSection />
                )}
              </TabPanel>
            </div>
          </Tabs>
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}
