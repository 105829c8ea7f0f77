// Notices: short messages at the top of the window. Durations are in seconds; 0 keeps
// the notice until it is closed. A notice opened with the key of a visible one
// replaces it.
import type { ReactNode } from 'react';
import { toast } from 'sonner';

export type NoticeType = 'success' | 'info' | 'warning' | 'error' | 'loading';

export interface NoticeOptions {
  key?: string | number;
  type?: NoticeType;
  content: ReactNode;
  description?: ReactNode;
  duration?: number;
}

const DEFAULT_SECONDS = 3;

function milliseconds(seconds: number | undefined, fallback: number): number {
  const value = seconds ?? fallback;
  return value === 0 ? Infinity : value * 1000;
}

function open({ key, type = 'info', content, description, duration }: NoticeOptions): string | number {
  const options = { id: key, description, duration: milliseconds(duration, DEFAULT_SECONDS) };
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

const shortcut = (type: NoticeType) => (content: ReactNode, duration?: number) =>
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
    title: ReactNode;
    description?: ReactNode;
    duration?: number;
    key?: string | number;
  }) {
    return open({ key, type, content: title, description, duration: duration ?? 4.5 });
  },
};
