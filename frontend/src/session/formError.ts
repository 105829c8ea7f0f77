// A command's failure as the forms show it.
export type ErrorField = 'email' | 'password' | 'country' | 'terms' | 'code';

export interface FormError {
  code: string;
  message: string;
  field: ErrorField | null;
}

const FIELDS: readonly string[] = ['email', 'password', 'country', 'terms', 'code'];

function nonEmpty(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value : null;
}

export function formError(failure: unknown, fallback: string): FormError {
  if (typeof failure === 'string')
    return { code: 'error', message: nonEmpty(failure) ?? fallback, field: null };
  if (failure instanceof Error)
    return { code: 'error', message: nonEmpty(failure.message) ?? fallback, field: null };
  if (typeof failure === 'object' && failure !== null) {
    const record = failure as Record<string, unknown>;
    const field =
      typeof record.field === 'string' && FIELDS.includes(record.field) ? (record.field as ErrorField) : null;
    return { code: nonEmpty(record.code) ?? 'error', message: nonEmpty(record.message) ?? fallback, field };
  }
  return { code: 'error', message: fallback, field: null };
}

// A verification code as typed: digits only, at most six.
export function codeDigits(text: string): string {
  return text.replace(/\D/g, '').slice(0, 6);
}

export const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]{2,}$/;
export const MIN_PASSWORD = 8;
