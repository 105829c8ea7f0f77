// Who takes Escape inside a dialog or sheet. The Radix layers (select, menus, popovers,
// pickers) already take it before the dialog, as the highest open layer; a field with
// its own list open (a combobox showing its suggestions) must too, though the dialog
// hears the key first: the list closes and the form around it stays.
export function escapeTakenInside(event: KeyboardEvent): boolean {
  if (event.isComposing) return true;
  const target = event.target;
  return (
    target instanceof Element &&
    target.getAttribute('role') === 'combobox' &&
    target.getAttribute('aria-expanded') === 'true'
  );
}

// For a Radix dialog's onEscapeKeyDown: the dialog stays while a control inside takes the key.
export function keepDialogForInside(event: KeyboardEvent): void {
  if (escapeTakenInside(event)) event.preventDefault();
}
