import { cn } from '../../ui/cn';
import type { Note } from './hooks';

export function NoteLine({ note, testId }: { note: Note | null; testId?: string }) {
  if (!note) return null;
  return (
    <p
      className={cn('sv-ais-note', `is-${note.tone}`)}
      role={note.tone === 'error' ? 'alert' : 'status'}
      data-testid={testId}
    >
      {note.text}
    </p>
  );
}
