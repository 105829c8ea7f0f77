"""A coarse land mask of the chart's region and each sea point's distance to the coast.

The outlines are hand-simplified (a few dozen vertices per land mass, good to roughly
10-20 km): enough for synthetic ocean fields that stop at the shore, not a chart.
"""

import math
import threading

BOUNDS = (95.0, -5.0, 130.0, 28.0)  # west, south, east, north
CELL = 0.1  # degrees per raster cell
KM_PER_DEGREE = 111.32

LAND = [
    # Mainland: Myanmar, Thailand, the Malay Peninsula, Cambodia, Vietnam, southern China.
    [(95.0, 28.0), (121.5, 28.0), (120.3, 26.5), (119.5, 25.5), (118.5, 24.5), (117.0, 23.5), (115.0, 22.8),
     (113.5, 22.2), (111.5, 21.5), (110.3, 21.0), (109.7, 21.6), (108.5, 21.6), (107.5, 21.0), (106.7, 20.5),
     (106.0, 19.8), (105.7, 18.8), (106.4, 18.0), (107.2, 16.7), (108.2, 16.0), (108.8, 15.2), (109.2, 13.8),
     (109.3, 12.5), (109.1, 11.5), (108.5, 11.0), (107.5, 10.5), (106.8, 10.3), (106.3, 9.6), (105.5, 8.8),
     (104.8, 8.6), (104.8, 9.6), (105.1, 10.2), (104.5, 10.4), (103.6, 10.5), (103.0, 11.3), (102.3, 12.2),
     (101.5, 12.6), (100.9, 12.7), (100.9, 13.4), (100.5, 13.5), (100.0, 13.4), (99.9, 12.5), (99.6, 11.5),
     (99.2, 10.5), (99.3, 9.3), (100.3, 8.4), (100.5, 7.2), (101.3, 6.9), (102.1, 6.2), (103.1, 5.4),
     (103.4, 4.5), (103.4, 3.5), (103.8, 2.6), (104.2, 1.4), (103.5, 1.3), (102.5, 2.0), (101.3, 2.8),
     (100.7, 3.8), (100.3, 5.0), (100.3, 6.3), (99.7, 7.0), (98.9, 7.8), (98.3, 8.2), (98.3, 9.5), (98.6, 10.5),
     (98.5, 12.0), (98.1, 13.5), (97.7, 15.5), (97.3, 16.6), (96.2, 16.8), (95.0, 15.8)],
    # Hainan
    [(108.6, 19.2), (109.5, 20.1), (110.6, 20.1), (111.0, 19.6), (110.5, 18.7), (109.6, 18.2), (108.7, 18.5)],
    # Taiwan
    [(120.1, 23.0), (120.7, 22.0), (121.0, 22.4), (121.5, 23.5), (121.9, 25.0), (121.0, 25.1), (120.2, 23.9)],
    # Phú Quốc
    [(103.85, 10.4), (104.05, 10.45), (104.08, 10.0), (103.95, 10.05)],
    # Borneo
    [(109.0, 1.5), (109.6, 2.0), (111.0, 1.8), (113.0, 3.2), (114.0, 4.5), (115.5, 5.2), (116.8, 6.9),
     (117.7, 6.2), (119.2, 5.2), (118.2, 4.3), (117.6, 3.0), (118.0, 1.0), (117.5, 0.0), (117.5, -1.0),
     (116.5, -2.5), (116.2, -3.9), (114.5, -4.0), (113.0, -3.2), (111.5, -3.0), (110.2, -2.9), (110.0, -1.5),
     (109.0, 0.0)],
    # Sumatra
    [(95.3, 5.6), (97.5, 5.2), (98.7, 3.8), (100.5, 2.0), (103.5, -0.5), (104.5, -1.5), (106.0, -3.0),
     (105.8, -5.0), (104.5, -5.0), (102.3, -4.0), (101.0, -2.5), (100.0, -1.0), (98.8, 1.5), (97.5, 2.5),
     (96.3, 3.8), (95.2, 5.0)],
    # Luzon
    [(120.6, 18.5), (122.2, 18.5), (122.3, 17.0), (121.6, 15.8), (122.0, 14.2), (124.0, 13.0), (124.2, 12.5),
     (123.0, 13.0), (121.5, 13.8), (120.6, 14.2), (120.6, 15.5), (119.8, 16.2), (120.4, 17.5)],
    # Visayas
    [(122.0, 10.5), (123.2, 11.5), (125.2, 12.6), (125.7, 11.0), (125.0, 10.0), (123.6, 9.5), (122.5, 9.6)],
    # Mindanao
    [(122.0, 7.0), (123.0, 8.0), (124.0, 8.5), (125.5, 9.7), (126.6, 7.3), (126.2, 6.3), (125.4, 5.6),
     (124.0, 6.8), (123.5, 7.6), (122.2, 6.9)],
    # Palawan
    [(117.2, 8.4), (117.9, 8.1), (119.6, 10.4), (119.5, 11.3), (118.8, 10.6)],
    # Sulawesi (its northern arm and west coast)
    [(119.5, -0.5), (120.0, 1.0), (121.0, 1.3), (122.8, 1.0), (125.0, 1.5), (124.5, 0.4), (120.5, 0.3),
     (120.4, -1.5), (121.5, -1.3), (123.3, -0.9), (121.8, -2.0), (122.5, -4.5), (121.0, -3.0), (120.4, -5.0),
     (119.5, -5.0), (119.3, -3.5)],
]


class Coast:
    """Land flags and distance to the coast (km) on a CELL-degree raster over BOUNDS."""

    def __init__(self):
        west, south, east, north = BOUNDS
        self.cols = round((east - west) / CELL)
        self.rows = round((north - south) / CELL)
        self.land = self._rasterise()
        self.distance = self._distance_km()

    def _rasterise(self):
        west, south, _, _ = BOUNDS
        land = bytearray(self.cols * self.rows)
        edges = [(ring[i], ring[(i + 1) % len(ring)]) for ring in LAND for i in range(len(ring))]
        for row in range(self.rows):
            lat = south + (row + 0.5) * CELL
            crossings = sorted(
                x0 + (lat - y0) * (x1 - x0) / (y1 - y0)
                for (x0, y0), (x1, y1) in edges
                if (y0 <= lat) != (y1 <= lat)
            )
            base = row * self.cols
            for start, end in zip(crossings[0::2], crossings[1::2]):
                c0 = max(0, math.ceil((start - west) / CELL - 0.5))
                c1 = min(self.cols - 1, math.floor((end - west) / CELL - 0.5))
                for col in range(c0, c1 + 1):
                    land[base + col] = 1
        return land

    def _distance_km(self):
        # Two-pass chamfer distance in cells (3-4 weights), then cells to km.
        cols, rows = self.cols, self.rows
        big = 1 << 30
        d = [0 if flag else big for flag in self.land]
        for r in range(rows):
            for c in range(cols):
                i = r * cols + c
                v = d[i]
                if v == 0:
                    continue
                if c > 0:
                    v = min(v, d[i - 1] + 3)
                if r > 0:
                    v = min(v, d[i - cols] + 3)
                    if c > 0:
                        v = min(v, d[i - cols - 1] + 4)
                    if c < cols - 1:
                        v = min(v, d[i - cols + 1] + 4)
                d[i] = v
        for r in range(rows - 1, -1, -1):
            for c in range(cols - 1, -1, -1):
                i = r * cols + c
                v = d[i]
                if v == 0:
                    continue
                if c < cols - 1:
                    v = min(v, d[i + 1] + 3)
                if r < rows - 1:
                    v = min(v, d[i + cols] + 3)
                    if c < cols - 1:
                        v = min(v, d[i + cols + 1] + 4)
                    if c > 0:
                        v = min(v, d[i + cols - 1] + 4)
                d[i] = v
        scale = CELL * KM_PER_DEGREE / 3.0
        return [min(v, 3000) * scale for v in d]

    def cell(self, lon, lat):
        """Raster index of a position, or -1 outside BOUNDS."""
        west, south, east, north = BOUNDS
        if not (west <= lon < east and south <= lat < north):
            return -1
        return int((lat - south) / CELL) * self.cols + int((lon - west) / CELL)


_coast = None
_coast_lock = threading.Lock()


def coast():
    """The one raster, made on first use (under a second)."""
    global _coast
    with _coast_lock:
        if _coast is None:
            _coast = Coast()
        return _coast
