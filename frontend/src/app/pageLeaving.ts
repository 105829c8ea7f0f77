// Whether the page is on its way out. From the moment a navigation away begins
// ("beforeunload": a reload, a change of language, the page after sign-in) the web view
// cuts off the page's loads under way and fails at once every load the page starts, a
// lazily loaded chunk among them ("Importing a module script failed"). Such a failure
// belongs to a page that is going; it says nothing about the page the fisher will see.
//
// A navigation that began can still end without replacing the page (its answer became a
// download): a failure is then reported once the page is seen to have stayed.
export const STILL_HERE_MS = 3000;

let leaving = false;
let stayed: ReturnType<typeof setTimeout> | null = null;

// Called once at page start.
export function watchPageLeaving(target: Pick<Window, 'addEventListener'> = window): void {
  target.addEventListener('beforeunload', () => {
    leaving = true;
    if (stayed !== null) clearTimeout(stayed);
    // A page that is replaced never runs this.
    stayed = setTimeout(() => {
      stayed = null;
      leaving = false;
    }, STILL_HERE_MS);
  });
  // Shown again from the back-forward cache: it is the page on screen once more.
  target.addEventListener('pageshow', () => {
    leaving = false;
  });
}

// Runs `report` for a failed load now, or, while the page is leaving, only if the page
// is still here a moment later (the timer of a replaced page never fires).
export function reportUnlessLeaving(report: () => void): void {
  if (!leaving) report();
  else setTimeout(report, STILL_HERE_MS);
}
