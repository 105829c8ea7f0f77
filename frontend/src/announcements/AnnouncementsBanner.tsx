// The maker's current announcements above the chart, fetched by the page itself.
import { useEffect, useState } from 'react';

import { currentBackendBase } from '../http/addresses';
import { useLanguage } from '../i18n/LocaleProvider';
import { pickText } from '../i18n/locale';
import { Alert, type AlertType } from '../ui/Alert';
import {
  announcementItems,
  dismissAnnouncement,
  readAnnouncements,
  readDismissed,
  REFRESH_MS,
  shownAnnouncements,
  type Announcement,
  type AnnouncementLevel,
} from './announcements';

const ALERT_TYPES: Record<AnnouncementLevel, AlertType> = {
  info: 'info',
  warning: 'warning',
  critical: 'error',
};

// Ended announcements leave the banner without waiting for the next fetch.
const RECHECK_MS = 60 * 1000;

export function useAnnouncements(base: string): Announcement[] {
  const [list, setList] = useState<Announcement[]>([]);

  useEffect(() => {
    let request: AbortController | null = null;
    const load = () => {
      request?.abort();
      const own = new AbortController();
      request = own;
      fetch(`${base}/api/v1/announcements?client=desktop`, {
        headers: { Accept: 'application/json' },
        signal: own.signal,
      })
        .then(async (response) => {
          if (!response.ok) return;
          // A page in front of the network, an empty or cut body, JSON of another kind:
          // not the maker's word, so it takes nothing down (JSON.parse throws on the
          // first three, and the rest holds no list).
          const body: unknown = JSON.parse(await response.text());
          if (announcementItems(body) === null || own.signal.aborted) return;
          setList(readAnnouncements(body, Date.now()));
        })
        .catch(() => {
          // Offline, refused or unreadable: the announcements already shown stay.
        });
    };
    load();
    const timer = window.setInterval(load, REFRESH_MS);
    window.addEventListener('online', load);
    return () => {
      request?.abort();
      window.clearInterval(timer);
      window.removeEventListener('online', load);
    };
  }, [base]);

  return list;
}

export function AnnouncementsBanner() {
  const language = useLanguage();
  const list = useAnnouncements(currentBackendBase());
  const [dismissed, setDismissed] = useState(readDismissed);
  const [now, setNow] = useState(Date.now);

  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), RECHECK_MS);
    return () => window.clearInterval(timer);
  }, []);

  const shown = shownAnnouncements(list, dismissed, now);
  if (shown.length === 0) return null;
  return (
    <section role="region" aria-label="Solvane Pelora" className="sv-announcements" data-announcements>
      {shown.map((item) => {
        const body = pickText(item.body, language);
        return (
          <Alert
            key={item.id}
            type={ALERT_TYPES[item.level]}
            title={pickText(item.title, language)}
            onClose={item.dismissible ? () => setDismissed(dismissAnnouncement(item.id)) : undefined}
            className="tw-shadow-lg tw-backdrop-blur"
          >
            {body && <div className="tw-mt-0.5 tw-whitespace-pre-line tw-opacity-90">{body}</div>}
          </Alert>
        );
      })}
    </section>
  );
}
