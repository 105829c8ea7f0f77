import { Check, Copy } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';

const COPIED_MS = 1400;

export interface CopyButtonProps {
  label: string;
  // What the button says for a moment after copying; the label stays when not given.
  copiedLabel?: string;
  // Copies lazily: tables and charts build their text only when asked.
  text: () => string;
  className: string;
  // Shows the icon alone, with the label as its name and tooltip.
  iconOnly?: boolean;
}

// A copy-to-clipboard button whose icon turns into a check mark once the text is copied.
export function CopyButton({ label, copiedLabel, text, className, iconOnly = false }: CopyButtonProps) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<number>();
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const copy = () => {
    navigator.clipboard
      ?.writeText(text())
      .then(() => {
        setCopied(true);
        window.clearTimeout(timer.current);
        timer.current = window.setTimeout(() => setCopied(false), COPIED_MS);
      })
      .catch(() => {});
  };
  const shown = copied && copiedLabel ? copiedLabel : label;
  return (
    <button
      type="button"
      className={className}
      onClick={copy}
      aria-label={shown}
      title={iconOnly ? shown : undefined}
    >
      {copied ? <Check size={13} aria-hidden /> : <Copy size={13} aria-hidden />}
      {!iconOnly && <span>{shown}</span>}
    </button>
  );
}
