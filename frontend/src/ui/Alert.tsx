import { CircleAlert, CircleCheck, Info, TriangleAlert, X } from 'lucide-react';
import type { ReactNode } from 'react';

import { cn } from './cn';
import { useKitText } from './kitTexts';

export type AlertType = 'info' | 'success' | 'warning' | 'error';

export interface AlertProps {
  type?: AlertType;
  title?: ReactNode;
  children?: ReactNode;
  onClose?: () => void;
  className?: string;
}

const LOOKS: Record<AlertType, { icon: ReactNode; className: string }> = {
  info: {
    icon: <Info size={16} aria-hidden />,
    className: 'tw-bg-sky-950/60 tw-ring-sky-800 tw-text-sky-100',
  },
  success: {
    icon: <CircleCheck size={16} aria-hidden />,
    className: 'tw-bg-emerald-950/60 tw-ring-emerald-800 tw-text-emerald-100',
  },
  warning: {
    icon: <TriangleAlert size={16} aria-hidden />,
    className: 'tw-bg-amber-950/60 tw-ring-amber-800 tw-text-amber-100',
  },
  error: {
    icon: <CircleAlert size={16} aria-hidden />,
    className: 'tw-bg-red-950/60 tw-ring-red-800 tw-text-red-100',
  },
};

export function Alert({ type = 'info', title, children, onClose, className }: AlertProps) {
  const text = useKitText();
  const look = LOOKS[type];
  return (
    <div
      role={type === 'error' || type === 'warning' ? 'alert' : 'status'}
      className={cn(
        'tw-flex tw-gap-2 tw-rounded-md tw-px-3 tw-py-2 tw-text-sm tw-ring-1',
        look.className,
        className,
      )}
    >
      <span className="tw-mt-0.5">{look.icon}</span>
      <div className="tw-min-w-0 tw-flex-1">
        {title && <div className="tw-font-medium">{title}</div>}
        {children}
      </div>
      {onClose && (
        <button
          type="button"
          aria-label={text('close')}
          onClick={onClose}
          className="tw-self-start tw-opacity-70"
        >
          <X size={14} aria-hidden />
        </button>
      )}
    </div>
  );
}
