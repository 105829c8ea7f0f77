// The working region of the page's map. The archive covers the whole view box (the box
// the map may be moved in), not only the southern part of it.
export const VIEW_BOX = [87, -18, 145, 44];
export const HOME = [108.5, 19.5];
export const MIN_ZOOM = 4;
export const MAX_ZOOM = 10;
// The map's own highest zoom: past the archive's, its tiles of zoom 10 are drawn larger.
export const MAP_MAX_ZOOM = 12;
// Source geometry is cut a little outside the view box, so the cut edges never show.
export const CUT_MARGIN = 2;
export const CUT_BOX = [
  VIEW_BOX[0] - CUT_MARGIN,
  VIEW_BOX[1] - CUT_MARGIN,
  VIEW_BOX[2] + CUT_MARGIN,
  VIEW_BOX[3] + CUT_MARGIN,
];
