// The panel texts the legends, the cursor readout, the auto-filter menu and the depth
// profile read; the panel's text table has them in every language.
export interface ReadingTexts {
  pivotTip: string;
  legendContrastTip: string;
  legendAutoTip: string;
  legendManualTip: string;
  legendDragHint: string;
  dataOfDayHint: string;
  legendMore: string;
  legendMoreOne: string;
  editLimit: string;
  limitTwoWays: string;
  cursorTitle: string;
  cursorNoLayers: string;
  cursorValuesAt: string;
  autoFilterTitle: string;
  autoFilterRadius: string;
  autoFilterHint: string;
  clearReference: string;
  undoAutoFilter: string;
  autoFilterNoLayers: string;
  autoFilterRunning: string;
  autoFilterNoData: string;
  autoFilterApplied: string;
  autoFilterUndoHint: string;
  autoFilterFailed: string;
  autoFilterUndone: string;
  profileTitle: string;
  profileLoading: string;
  profileEmpty: string;
  profileAxis: string;
  temperature: string;
  expand: string;
  collapse: string;
}

export function fill(text: string, values: Record<string, string | number>): string {
  return text.replace(/\{(\w+)\}/g, (whole, name: string) => (name in values ? String(values[name]) : whole));
}
