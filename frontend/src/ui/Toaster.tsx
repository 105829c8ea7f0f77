import { Toaster as Sonner } from 'sonner';

import { useKitText } from './kitTexts';

// The page's one notice host: dark, top centre, below the app bar.
export function Toaster() {
  const text = useKitText();
  return (
    <Sonner
      theme="dark"
      position="top-center"
      offset={56}
      gap={8}
      visibleToasts={3}
      containerAriaLabel={text('notifications')}
      toastOptions={{ closeButtonAriaLabel: text('close') }}
    />
  );
}
