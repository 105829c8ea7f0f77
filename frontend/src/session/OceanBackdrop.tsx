// The picture behind the sign-in form: a still night sea drawn in CSS.
export function OceanBackdrop() {
  return <div className="sv-gate-backdrop" aria-hidden />;
}
