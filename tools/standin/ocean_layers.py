"""The ocean catalog of the stand-in map-data host and the values of its layers."""

import datetime
import math

from coastline import BOUNDS
from ocean_fields import SPECIES, Grid, day_number, gradient_rows

TEMPERATURE_DEPTHS = [0, 10, 20, 30, 50, 60, 100, 150, 200]
CURRENT_DEPTHS = [0, 10, 30, 50, 100]
DAYS_BEFORE, DAYS_AFTER = 7, 2

PALETTES = [
    {"id": "thermal", "name": "Thermal", "stops": [
        {"t": 0.0, "color": "#042333"}, {"t": 0.25, "color": "#2c3395"}, {"t": 0.45, "color": "#744992"},
        {"t": 0.6, "color": "#b15f82"}, {"t": 0.75, "color": "#eb7655"}, {"t": 0.9, "color": "#fbb43d"},
        {"t": 1.0, "color": "#e8fa5b"}]},
    {"id": "tz-diverging", "name": "Diverging", "stops": [
        {"t": 0.0, "color": "#2166ac"}, {"t": 0.25, "color": "#67a9cf"}, {"t": 0.5, "color": "#f7f7f7"},
        {"t": 0.75, "color": "#ef8a62"}, {"t": 1.0, "color": "#b2182b"}]},
    {"id": "algae", "name": "Algae", "stops": [
        {"t": 0.0, "color": "#d7f9d0"}, {"t": 0.35, "color": "#6fc46a"}, {"t": 0.7, "color": "#1f7a3a"},
        {"t": 1.0, "color": "#122414"}]},
    {"id": "speed", "name": "Speed", "stops": [
        {"t": 0.0, "color": "#fffdcd"}, {"t": 0.35, "color": "#a6c36e"}, {"t": 0.7, "color": "#2f8a4c"},
        {"t": 1.0, "color": "#112a12"}]},
    {"id": "haline", "name": "Haline", "stops": [
        {"t": 0.0, "color": "#2a186c"}, {"t": 0.5, "color": "#1f7f8b"}, {"t": 1.0, "color": "#fdef9a"}]},
    {"id": "deep", "name": "Deep", "stops": [
        {"t": 0.0, "color": "#fdfecc"}, {"t": 0.4, "color": "#5ab4ac"}, {"t": 0.75, "color": "#3a4e9a"},
        {"t": 1.0, "color": "#281a2c"}]},
    {"id": "habitat", "name": "Habitat", "stops": [
        {"t": 0.0, "color": "#3a2f8f"}, {"t": 0.2, "color": "#2c64b8"}, {"t": 0.4, "color": "#1f9aa3"},
        {"t": 0.58, "color": "#5cc169"}, {"t": 0.74, "color": "#d6d83a"}, {"t": 0.87, "color": "#f8a12c"},
        {"t": 1.0, "color": "#ee4b2b"}]},
]

# Species with a habitat grid; the others are answered as habitat zones only.
SPECIES_NAMES = {
    "ca_noi_nho": ("Cá nổi nhỏ", "Small pelagic", "ปลากะตัก"),
    "ca_ngu_dai_duong": ("Cá ngừ đại dương", "Bigeye tuna", "ปลาทูน่าตาโต"),
    "ca_ngu_vay_vang": ("Cá ngừ vây vàng", "Yellowfin tuna", "ปลาทูน่าครีบเหลือง"),
    "ca_thu": ("Cá thu", "Spanish mackerel", "ปลาอินทรีบั้ง"),
    "ca_bac_ma": ("Cá bạc má", "Indo-Pacific mackerel", "ปลาทู"),
}


def _label(vi, en, th):
    return {"vi": vi, "en": en, "th": th}


def _layer(layer_id, label, group, unit, decimals, scale_bounds, default_range, palette, presentations,
           encoding, gradient, resolution, depths=(0,), timed=True, vector=False, transfer=None, hint=None,
           center=None):
    spec = {
        "id": layer_id, "label": label, "group": group, "unit": unit, "decimals": decimals,
        "scaleBounds": scale_bounds, "defaultRange": default_range, "defaultPalette": palette,
        "presentations": presentations, "vector": vector, "depths": list(depths), "timed": timed,
        "available": True, "bounds": list(BOUNDS), "maxNativeZoom": 8,
        "encoding": {"min": encoding[0], "max": encoding[1]},
        "gradientEncoding": {"min": gradient[0], "max": gradient[1]}, "resolutionKm": resolution,
    }
    if transfer:
        spec["transfer"] = transfer
    if hint:
        spec["hint"] = hint
    if center is not None:
        spec["center"] = center
    return spec


LAYERS = [
    _layer("ocean-temp-depth", _label("Nhiệt độ nước", "Water temperature", "อุณหภูมิน้ำ"), "physical", "°C", 1,
           [5, 34], [24, 31], "thermal", ["color", "footprint", "isoline", "front", "value"], (0, 40), (0, 0.1), 8,
           depths=TEMPERATURE_DEPTHS, center=28,
           hint=_label("Ranh giới nóng lạnh thường là nơi cá tụ đàn.", "Warm-cold edges often gather fish.",
                       "แนวน้ำอุ่นกับน้ำเย็นมักเป็นที่รวมของฝูงปลา")),
    _layer("ocean-salinity", _label("Độ mặn", "Salinity", "ความเค็ม"), "physical", "PSU", 2, [28, 37], [32, 34.5],
           "haline", ["color", "isoline", "value"], (28, 38), (0, 0.05), 8),
    _layer("ocean-currents", _label("Dòng chảy", "Currents", "กระแสน้ำ"), "physical", "m/s", 2, [0, 2], [0, 0.8],
           "speed", ["color", "arrow", "particles", "value"], (0, 2), (0, 0.02), 8, depths=CURRENT_DEPTHS,
           vector=True),
    _layer("ocean-chlorophyll", _label("Diệp lục", "Chlorophyll", "คลอโรฟิลล์"), "biology", "mg/m³", 2,
           [0.01, 30], [0.05, 5], "algae", ["color", "footprint", "isoline", "front", "value"], (-2, 1.5),
           (0, 0.05), 4, transfer="log10"),
    _layer("ocean-depth", _label("Độ sâu", "Depth", "ความลึก"), "terrain", "m", 0, [0, 6000], [0, 4000], "deep",
           ["color", "isoline", "value"], (0, 6000), (0, 100), 2, timed=False),
] + [
    _layer(f"fish-habitat-{species}", _label(*SPECIES_NAMES[species]), "pelora", "", 0, [0, 100], [40, 95],
           "habitat", ["color", "footprint", "isoline", "value"], (0, 100), (0, 2), 8)
    for species in SPECIES_NAMES
]
BY_ID = {layer["id"]: layer for layer in LAYERS}


def catalog(anchor):
    """The catalog for days around the anchor date (a datetime.date)."""
    days = [(anchor + datetime.timedelta(days=n)).isoformat() for n in range(-DAYS_BEFORE, DAYS_AFTER + 1)]
    layers = []
    for spec in LAYERS:
        entry = {k: v for k, v in spec.items() if k != "timed"}
        entry["times"] = days if spec["timed"] else []
        layers.append(entry)
    return {"layers": layers, "palettes": PALETTES, "generatedBy": "stand-in"}


class LayerError(ValueError):
    pass


def nearest_depth(spec, depth):
    depths = spec["depths"]
    if depth is None:
        return depths[0]
    return min(depths, key=lambda d: abs(d - depth))


def values(layer_id, lons, lats, time=None, depth=None, field="value"):
    """Rows of values of a layer on a grid (linear units; None: no data)."""
    spec = BY_ID.get(layer_id)
    if spec is None:
        raise LayerError(f"Unknown layer {layer_id}")
    grid = Grid(lons, lats, day_number(time) if spec["timed"] else 0)
    depth = nearest_depth(spec, depth)
    if layer_id == "ocean-temp-depth":
        rows = grid.temperature(depth)
    elif layer_id == "ocean-salinity":
        rows = grid.salinity()
    elif layer_id == "ocean-currents":
        rows = [[None if uv is None else math.hypot(*uv) for uv in row] for row in grid.currents(depth)]
    elif layer_id == "ocean-chlorophyll":
        logs = grid.log_chlorophyll()
        if field == "gradient":
            return gradient_rows(logs, lons, lats)
        return [[None if v is None else 10.0 ** v for v in row] for row in logs]
    elif layer_id == "ocean-depth":
        rows = grid.depth()
    else:
        rows = grid.habitat(layer_id[len("fish-habitat-"):], depth)
    return gradient_rows(rows, lons, lats) if field == "gradient" else rows


def flow(lons, lats, time=None, depth=None):
    spec = BY_ID["ocean-currents"]
    return Grid(lons, lats, day_number(time)).currents(nearest_depth(spec, depth))


def coded(spec, field, value):
    """The quantity a value tile codes: the log10 of the value for log layers."""
    if field != "gradient" and spec.get("transfer") == "log10":
        return math.log10(max(value, 1e-12))
    return value


def encoding_of(spec, field):
    return spec["gradientEncoding"] if field == "gradient" else spec["encoding"]
