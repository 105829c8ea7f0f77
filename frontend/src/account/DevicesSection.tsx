// The account centre's Devices section: the sessions signed in to the account, each of
// which (but this computer's) can be signed out.
import { Laptop, LogOut, Monitor, Smartphone } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';

import { accountApiCall, failureText, listIn, unreadableAnswer } from '../http/accountApi';
import { useLanguage } from '../i18n/LocaleProvider';
import { Button } from '../ui/Button';
import { ConfirmPopover } from '../ui/ConfirmPopover';
import { notify } from '../ui/notify';
import { useAccountCentre } from './accountCentreStore';
import { ACCOUNT_RULE, accountText, useAccountText } from './accountTexts';
import { ErrorPanel, KeptListNote, Placeholder } from './AccountParts';
import { deviceKind, orderSessions, relativeTime, type AccountSession, type DeviceKind } from './devices';

type Load = { kind: 'loading' } | { kind: 'failed'; error: unknown } | { kind: 'ready' };

const ICONS: Record<DeviceKind, typeof Monitor> = { phone: Smartphone, laptop: Laptop, desktop: Monitor };

function DeviceRow({
  session,
  busy,
  onSignOut,
}: {
  session: AccountSession;
  busy: boolean;
  onSignOut: (session: AccountSession, name: string) => void;
}) {
  const text = useAccountText();
  const language = useLanguage(ACCOUNT_RULE);
  const Icon = ICONS[deviceKind(session.device_os)];
  const name = session.device_name?.trim() || text('unnamedDevice');
  const detail = [
    session.device_os?.trim(),
    text('active', { time: relativeTime(session.last_used_at, Date.now(), language) }),
  ]
    .filter(Boolean)
    .join(' · ');
  return (
    <li
      className="tw-flex tw-items-center tw-gap-3 tw-rounded-lg tw-bg-sea-900 tw-p-3 tw-ring-1 tw-ring-sea-700"
      data-device={session.id}
    >
      <span className="tw-rounded-md tw-bg-sea-800 tw-p-2 tw-text-sea-300">
        <Icon size={20} aria-hidden />
      </span>
      <div className="tw-min-w-0 tw-flex-1">
        <div className="tw-flex tw-items-center tw-gap-2">
          <span className="tw-truncate tw-font-medium">{name}</span>
          {session.current && (
            <span className="tw-rounded tw-bg-accent/20 tw-px-1.5 tw-py-0.5 tw-text-xs tw-text-accent">
              {text('thisDevice')}
            </span>
          )}
        </div>
        <div className="tw-truncate tw-text-xs tw-text-sea-300">{detail}</div>
      </div>
      {!session.current && (
        <ConfirmPopover
          title={text('confirmSignOut', { name })}
          description={text('confirmSignOutBody')}
          confirmText={text('signOut')}
          cancelText={text('cancel')}
          danger
          onConfirm={() => onSignOut(session, name)}
        >
          <Button variant="danger" size="sm" loading={busy}>
            <LogOut size={14} aria-hidden />
            {text('signOut')}
          </Button>
        </ConfirmPopover>
      )}
    </li>
  );
}

export function DevicesSection() {
  const text = useAccountText();
  const sessions = useAccountCentre((state) => state.devices);
  const [load, setLoad] = useState<Load>({ kind: 'loading' });
  const [busy, setBusy] = useState<Set<string>>(new Set());
  // A list that comes back after the section went (the account signed out) is nobody's.
  const shown = useRef(false);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);

  const fetchSessions = useCallback(() => {
    setLoad({ kind: 'loading' });
    accountApiCall('GET', '/api/v1/me/sessions')
      .then((answer) => {
        const list = listIn<AccountSession>(answer);
        if (!list) throw unreadableAnswer();
        return list;
      })
      .then(
        (list) => {
          if (shown.current) useAccountCentre.setState({ devices: orderSessions(list) });
          setLoad({ kind: 'ready' });
        },
        (error: unknown) => setLoad({ kind: 'failed', error }),
      );
  }, []);
  useEffect(fetchSessions, [fetchSessions]);

  const setRowBusy = (id: string, on: boolean) =>
    setBusy((now) => {
      const next = new Set(now);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });

  const signOut = async (session: AccountSession, name: string) => {
    setRowBusy(session.id, true);
    try {
      await accountApiCall('DELETE', `/api/v1/me/sessions/${encodeURIComponent(session.id)}`);
      notify.success((l) => accountText(l, 'deviceSignedOut', { name }));
      useAccountCentre.setState((now) => ({
        devices: now.devices && now.devices.filter((s) => s.id !== session.id),
      }));
    } catch (failure) {
      notify.error((l) => failureText(failure, accountText(l, 'notDone')));
    } finally {
      setRowBusy(session.id, false);
    }
  };

  return (
    <div className="tw-flex tw-flex-col tw-gap-4" data-devices-section>
      <header>
        <h3 className="tw-text-base tw-font-semibold">{text('devices')}</h3>
        <p className="tw-text-sm tw-text-sea-300">{text('devicesIntro')}</p>
      </header>
      {load.kind === 'loading' && !sessions && (
        <div className="tw-flex tw-flex-col tw-gap-2" data-devices-loading>
          <Placeholder className="tw-h-16" />
          <Placeholder className="tw-h-16" />
        </div>
      )}
      {load.kind === 'failed' &&
        (sessions ? (
          <KeptListNote error={load.error} onRetry={fetchSessions} />
        ) : (
          <ErrorPanel error={load.error} onRetry={fetchSessions} />
        ))}
      {sessions && (
        <>
          <ul
            className="tw-flex tw-flex-col tw-gap-2"
            aria-busy={load.kind === 'loading'}
            data-devices-loading={load.kind === 'loading' ? '' : undefined}
          >
            {sessions.map((session) => (
              <DeviceRow key={session.id} session={session} busy={busy.has(session.id)} onSignOut={signOut} />
            ))}
          </ul>
          {sessions.length <= 1 && <p className="tw-text-sm tw-text-sea-300">{text('noOtherDevices')}</p>}
        </>
      )}
    </div>
  );
}
