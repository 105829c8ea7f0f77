// Notices: short messages at the top of the window. Durations are in seconds; 0 keeps
// the notice until it is closed. A notice opened with the key of a visible one
// replaces it. Words of the page are given as a function of the language, so that a
// notice still on screen when the user switches the language is read again in the new
// one; text from outside (a server's message) is given as it is.
import { createElement, type ReactNode } from 'react';
import { toast } from 'sonner';

import { useLanguage } from '../i18n/LocaleProvider';
import type { Language } from '../i18n/locale';

export type NoticeText = ReactNode | ((language: Language) => ReactNode);

function InLanguage({ words }: { words: (language: Language) => ReactNode }) {
  return words(useLanguage());
}

function shown(text: NoticeText): ReactNode {
  return typeof text === 'function' ? createElement(InLanguage, { words: text }) : text;
}

export type NoticeType = 'success' | 'info' | 'warning' | 'error' | 'loading';

export interface NoticeOptions {
  key?: string | number;
  type?: NoticeType;
  content: NoticeText;
  description?: NoticeText;
  duration?: number;
  // A close button, for a notice that stays.
  closable?: boolean;
}

const DEFAULT_SECONDS = 3;

function milliseconds(seconds: number | undefined, fallback: number): number {
  const value = seconds ?? fallback;
  return value === 0 ? Infinity : value * 1000;
}

function open({
  key,
  type = 'info',
  content,
  description,
  duration,
  closable,
}: NoticeOptions): string | number {
  const options = {
    id: key,
    closeButton: closable,
    description: description === undefined ? undefined : shown(description),
    duration: milliseconds(duration, DEFAULT_SECONDS),
  };
  content = shown(content);
  switch (type) {
    case 'success':
      return toast.success(content, options);
    case 'warning':
      return toast.warning(content, options);
    case 'error':
      return toast.error(content, options);
    case 'loading':
      return toast.loading(content, options);
    default:
      return toast.info(content, options);
  }
}

const shortcut = (type: NoticeType) => (content: NoticeText, duration?: number) =>
  open({ type, content, duration });

export const notify = {
  open,
  success: shortcut('success'),
  info: shortcut('info'),
  warning: shortcut('warning'),
  error: shortcut('error'),
  loading: shortcut('loading'),
  destroy(key?: string | number) {
    toast.dismiss(key);
  },
};

// Title-and-description notices that stay a little longer.
export const notification = {
  open({
    type = 'info',
    title,
    description,
    duration,
    key,
  }: {
    type?: NoticeType;
    title: NoticeText;
    description?: NoticeText;
    duration?: number;
    key?: string | number;
  }) {
    return open({ key, type, content: title, description, duration: duration ?? 4.5 });
  },
};
