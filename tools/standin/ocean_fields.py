"""Deterministic synthetic ocean fields over the chart's region.

Every field is evaluated on a grid given as a list of longitudes and a list of
latitudes, so the parts that vary along one axis only (the latitude gradient, the
eddies' Gaussian factors) are computed once per row or column and tiles stay cheap.
A value of None is land or outside the region.

- sea temperature: a latitude gradient, a seasonal swing, an upwelling patch off
  south-central Vietnam, and eddies that drift west day by day and make fronts; below a
  mixed layer (deeper under warm eddies) it decays toward deep water (a thermocline);
- currents: the velocity of a stream function (the eddies plus a weak south-west
  drift), so the flow is divergence-free; it weakens with depth;
- chlorophyll: rising toward the coasts and in cold eddies, handled in log10 space;
- salinity: fresher near the coasts; depth: from the distance to the coast;
- habitat scores (0-100): a temperature window times a chlorophyll window per species.
"""

import datetime
import math
from itertools import repeat
from operator import add, mul

from coastline import BOUNDS, CELL, KM_PER_DEGREE, coast

# (longitude, latitude, radius km, temperature anomaly °C, peak speed m/s; positive
# speed turns counter-clockwise)
EDDIES = [
    (111.0, 12.0, 120.0, -1.3, 0.55),
    (113.5, 8.5, 150.0, 0.9, -0.45),
    (110.2, 16.5, 110.0, 1.0, -0.40),
    (115.5, 14.0, 160.0, -0.8, 0.35),
    (103.8, 8.0, 90.0, -0.6, 0.25),
    (108.5, 5.5, 130.0, 0.8, -0.30),
]
UPWELLING = (109.7, 11.3, 70.0, 160.0, -1.4)  # lon, lat, x radius km, y radius km, °C
DRIFT = (-0.06, -0.10)  # m/s east, north
DEEP_TEMPERATURE = 8.0
PEAK = 1.0 / (math.sqrt(2.0) * math.exp(-0.5))  # (r/R)e^(-r²/R²) peaks at 1/√2·e^-½

SPECIES = {
    # the rail's species: id: (optimal °C, width °C, optimal log10 chlorophyll, width)
    "ca_noi_nho": (28.0, 2.5, 0.1, 0.6),
    "ca_ngu_dai_duong": (26.5, 2.5, -0.8, 0.5),
    "ca_ngu_vay_vang": (28.0, 2.2, -0.6, 0.5),
    "ca_thu": (28.5, 2.0, -0.2, 0.55),
    "ca_chich": (28.5, 2.2, 0.3, 0.6),
    "muc": (27.8, 2.0, -0.2, 0.55),
    "ca_bac_ma": (28.5, 2.0, -0.1, 0.55),
}


def day_number(time_text):
    """Days since 2000-01-01 for a YYYY-MM-DD text; 0 for none."""
    if not time_text:
        return 0
    day = datetime.date.fromisoformat(time_text[:10])
    return (day - datetime.date(2000, 1, 1)).days


def eddies_on(day):
    out = []
    for k, (lon, lat, radius, temp, speed) in enumerate(EDDIES):
        drift = 0.05 * (day % 60) - 1.5  # westward, restarting every 60 days
        out.append((lon - drift - 0.6 * math.sin(day / 17.0 + k),
                    lat + 0.5 * math.sin(day / 23.0 + 2 * k), radius, temp, speed))
    return out


class Grid:
    """The sea points of a lon × lat grid and the per-axis factors of a day."""

    def __init__(self, lons, lats, day):
        self.lons, self.lats, self.day = lons, lats, day
        west, south, east, north = BOUNDS
        shore = coast()
        cols = [int((lon - west) / CELL) if west <= lon < east else -1 for lon in lons]
        self.sea = []  # per row: list of distances (km) or None for land / outside
        for lat in lats:
            if not (south <= lat < north):
                self.sea.append([None] * len(lons))
                continue
            base = int((lat - south) / CELL) * shore.cols
            self.sea.append([None if c < 0 or shore.land[base + c] else shore.distance[base + c] for c in cols])
        self.eddies = []
        for lon0, lat0, radius, temp, speed in eddies_on(day):
            kx = KM_PER_DEGREE * math.cos(math.radians(lat0)) / radius
            ky = KM_PER_DEGREE / radius
            xs = [(lon - lon0) * kx for lon in lons]
            ys = [(lat - lat0) * ky for lat in lats]
            self.eddies.append((temp, speed, xs, [math.exp(-x * x) for x in xs], ys, [math.exp(-y * y) for y in ys]))
        lon0, lat0, rx, ry, temp = UPWELLING
        ux = [math.exp(-(((lon - lon0) * KM_PER_DEGREE * math.cos(math.radians(lat0)) / rx) ** 2)) for lon in lons]
        uy = [math.exp(-(((lat - lat0) * KM_PER_DEGREE / ry) ** 2)) for lat in lats]
        self.upwelling = (temp, ux, uy)
        self._anomalies = None

    def temperature_anomalies(self):
        """Per row, the eddies' temperature anomaly (°C); kept, several fields use it."""
        if self._anomalies is None:
            self._anomalies = self._eddy_rows(0)
        return self._anomalies

    def _eddy_rows(self, weight_index):
        n = len(self.lons)
        rows = []
        for i in range(len(self.lats)):
            row = [0.0] * n
            for eddy in self.eddies:
                fy = eddy[5][i]
                if fy < 1e-4:
                    continue
                row = list(map(add, row, map(mul, eddy[3], repeat(eddy[weight_index] * fy))))
            rows.append(row)
        return rows

    def surface_temperature(self):
        season = 0.8 * math.sin(2 * math.pi * ((self.day % 365) - 100) / 365.0)
        anomalies = self.temperature_anomalies()
        temp, ux, uy = self.upwelling
        out = []
        for i, lat in enumerate(self.lats):
            base = 30.6 - 0.16 * max(0.0, lat - 6.0) ** 1.2 + season
            up = temp * uy[i]
            row = anomalies[i]
            out.append([None if d is None else base + row[j] + up * ux[j] for j, d in enumerate(self.sea[i])])
        return out, anomalies

    def temperature(self, depth):
        surface, anomalies = self.surface_temperature()
        if not depth or depth <= 10.0:  # the mixed layer is never thinner than 10 m
            return surface
        deep, exp = DEEP_TEMPERATURE, math.exp
        # Mixed layer 35 m, deeper under warm eddies (at most 80 m); below it the
        # difference to deep water decays over 120 m.
        return [
            [None if t is None else
             t if depth <= (m := min(80.0, 35.0 + 20.0 * a)) else deep + (t - deep) * exp((m - depth) / 120.0)
             for t, a in zip(srow, arow)]
            for srow, arow in zip(surface, anomalies)
        ]

    def currents(self, depth):
        """Rows of (u, v) in m/s, or None."""
        damp = math.exp(-(depth or 0) / 150.0)
        out = []
        for i in range(len(self.lats)):
            row = []
            for j, d in enumerate(self.sea[i]):
                if d is None:
                    row.append(None)
                    continue
                u, v = DRIFT
                for _, speed, xs, fx, ys, fy in self.eddies:
                    e = fx[j] * fy[i]
                    if e < 1e-5:
                        continue
                    s = speed * PEAK * e
                    u -= s * ys[i]
                    v += s * xs[j]
                row.append((u * damp, v * damp))
            out.append(row)
        return out

    def log_chlorophyll(self):
        anomalies = self.temperature_anomalies()
        temp, ux, uy = self.upwelling
        return [
            [None if d is None else -1.25 + 1.5 * math.exp(-d / 70.0) - 0.25 * anomalies[i][j] + 0.3 * ux[j] * uy[i]
             for j, d in enumerate(self.sea[i])]
            for i in range(len(self.lats))
        ]

    def salinity(self):
        anomalies = self.temperature_anomalies()
        return [
            [None if d is None else 34.2 - 1.6 * math.exp(-d / 50.0) + 0.1 * anomalies[i][j]
             for j, d in enumerate(self.sea[i])]
            for i in range(len(self.lats))
        ]

    def depth(self):
        return [[None if d is None else seabed_depth(d) for d in row] for row in self.sea]

    def habitat(self, species, depth):
        t_opt, t_width, c_opt, c_width = SPECIES[species]
        temps = self.temperature(depth)
        chl = self.log_chlorophyll()
        out = []
        for trow, crow in zip(temps, chl):
            out.append([
                None if t is None else
                100.0 * math.exp(-(((t - t_opt) / t_width) ** 2)) * math.exp(-(((c - c_opt) / c_width) ** 2))
                for t, c in zip(trow, crow)
            ])
        return out


def seabed_depth(distance_km):
    return 8.0 + 4200.0 * (1.0 - math.exp(-distance_km / 260.0))


def gradient_rows(values, lons, lats):
    """|∇value| per km by central differences on the grid (one-sided at edges)."""
    rows, cols = len(values), len(lons)
    out = []
    for i in range(rows):
        i0, i1 = max(0, i - 1), min(rows - 1, i + 1)
        dy_km = max(1e-9, abs(lats[i1] - lats[i0]) * KM_PER_DEGREE)
        kx = KM_PER_DEGREE * math.cos(math.radians(lats[i]))
        row = []
        for j in range(cols):
            v = values[i][j]
            if v is None:
                row.append(None)
                continue
            j0, j1 = max(0, j - 1), min(cols - 1, j + 1)
            a, b = values[i][j0], values[i][j1]
            c, d = values[i0][j], values[i1][j]
            gx = 0.0 if a is None or b is None or j0 == j1 else (b - a) / max(1e-9, abs(lons[j1] - lons[j0]) * kx)
            gy = 0.0 if c is None or d is None or i0 == i1 else (d - c) / dy_km
            row.append(math.hypot(gx, gy))
        out.append(row)
    return out
