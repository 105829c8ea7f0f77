"""The backend's fishing data for the assistant: the species summary at a point and the
habitat statistics of its nine species over a box, computed from the stand-in's own
ocean fields, so that answers agree with the map's layers for the same day and place.

GET /api/pelora/species/point-summary (signed in) with lat, lon, language,
includeEnvironment, time, speciesIds (comma-separated), maxNearbyKm answers
{"result": {summary, closures: {active, upcoming}, species: [...], environment: {items}}}.

GET /api/ocean/fish-habitat-<species>/stats for one of the nine ids answers the map-data
host's statistics (count, min, max, mean, p2, p50, p75, p98, date, a histogram over
0-100 in ten bins); any other layer goes on to the map-data host's own statistics.
"""

import datetime
import math

import ocean_layers
from closures import closure_features
from coastline import KM_PER_DEGREE
from ocean_fields import Grid, day_number
from web import error, json_answer, result

HIGH_SCORE = 75.0
DEFAULT_NEARBY_KM = 50.0
SEARCH_CELLS = 21  # per side of the grid searched for the nearest high habitat
STATS_CELLS = 48
HISTOGRAM_EDGES = [10.0 * k for k in range(11)]

# id: names (vi, en, th), (optimal °C, width, optimal log10 chlorophyll, width), where it
# lives: "offshore" (40 km and more from the coast), "coastal" (within 150 km) or "any"
SPECIES = {
    "ca_ngu_vay_vang": (("Cá ngừ vây vàng", "Yellowfin tuna", "ปลาทูน่าครีบเหลือง"), (28.0, 2.2, -0.6, 0.5), "offshore"),
    "ca_ngu_dai_duong": (("Cá ngừ mắt to", "Bigeye tuna", "ปลาทูน่าตาโต"), (26.5, 2.5, -0.8, 0.5), "offshore"),
    "ca_thu": (("Cá thu", "Spanish mackerel", "ปลาอินทรี"), (28.5, 2.0, -0.2, 0.55), "any"),
    "ca_bac_ma": (("Cá bạc má", "Indo-Pacific mackerel", "ปลาทู"), (28.5, 2.0, -0.1, 0.55), "any"),
    "ca_nuc_suong": (("Cá nục sồ", "Round scad", "ปลาทูแขก"), (27.5, 2.4, -0.3, 0.6), "any"),
    "ca_noi_nho": (("Cá nổi nhỏ", "Small pelagics", "ปลาผิวน้ำขนาดเล็ก"), (28.0, 2.5, 0.1, 0.6), "coastal"),
    "ca_chich": (("Cá trích", "Coastal sardine", "ปลาหลังเขียว"), (28.5, 2.2, 0.3, 0.6), "coastal"),
    "muc_noi": (("Mực ống", "Surface squid", "หมึกกล้วย"), (27.8, 2.0, -0.2, 0.55), "any"),
    "muc_day": (("Mực nang", "Bottom squid", "หมึกกระดอง"), (27.0, 2.5, 0.0, 0.6), "any"),
}

ENVIRONMENT = [("ocean-temp-depth", "°C"), ("ocean-salinity", "PSU"), ("ocean-chlorophyll", "mg/m³"),
               ("ocean-currents", "m/s"), ("ocean-depth", "m")]


def _linspace(lo, hi, n):
    return [lo + (hi - lo) * (k + 0.5) / n for k in range(n)]


def _round(value, places):
    return None if value is None else round(value, places)


class SurfaceGrid:
    """The surface fields a habitat score reads, on one lon × lat grid of a day."""

    def __init__(self, lons, lats, day):
        self.lons, self.lats = lons, lats
        self.grid = Grid(lons, lats, day_number(day))
        self.temps, self.chl = self.grid.temperature(0), self.grid.log_chlorophyll()

    def habitat(self, species):
        """Habitat scores (0-100) of one species, None on land and outside the region."""
        t_opt, t_width, c_opt, c_width = SPECIES[species][1]
        return [[None if t is None else
                 100.0 * math.exp(-(((t - t_opt) / t_width) ** 2)) * math.exp(-(((c - c_opt) / c_width) ** 2))
                 for t, c in zip(trow, crow)] for trow, crow in zip(self.temps, self.chl)]


def _score_class(score):
    return "high" if score >= HIGH_SCORE else "medium" if score >= 50 else "low"


def _distance_km(lat1, lon1, lat2, lon2):
    dlat = math.radians(lat2 - lat1)
    dlon = math.radians(lon2 - lon1)
    a = math.sin(dlat / 2) ** 2 + math.cos(math.radians(lat1)) * math.cos(math.radians(lat2)) * math.sin(dlon / 2) ** 2
    return 2 * 6371.0 * math.asin(math.sqrt(a))


def _box_around(lat, lon, km):
    dlat = km / KM_PER_DEGREE
    dlon = dlat / max(0.05, math.cos(math.radians(lat)))
    return lon - dlon, lat - dlat, lon + dlon, lat + dlat


def _contains(ring, lat, lon):
    inside = False
    for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
        if (lat < y1) != (lat < y2) and lon < (lat - y1) * (x2 - x1) / (y2 - y1) + x1:
            inside = not inside
    return inside


class FishingDataService:
    name = "fishingdata"

    def __init__(self):
        self.backend = None

    def attach(self, backend):
        self.mapdata = backend.services["mapdata"]
        self._host_stats = dict((path, handler) for method, path, handler in self.mapdata.routes()
                                if method == "GET")["/api/ocean/{layer}/stats"]
        self._habitat_stats = self.mapdata.host_handler(self.habitat_stats)

    def reset(self):
        pass

    def configure(self, settings):
        pass

    def routes(self):
        # Listed before the map-data host: habitat statistics of the assistant's species
        # are answered here, every other layer's there.
        return [
            ("GET", "/api/pelora/species/point-summary", self.point_summary),
            ("GET", "/api/ocean/{layer}/stats", self.stats),
        ]

    def control_routes(self):
        return []

    # -- habitat statistics --------------------------------------------------------

    def stats(self, request):
        layer = request.params["layer"]
        if layer.startswith("fish-habitat-") and layer[len("fish-habitat-"):] in SPECIES:
            return self._habitat_stats(request)
        return self._host_stats(request)

    def habitat_stats(self, request):
        species = request.params["layer"][len("fish-habitat-"):]
        q = request.query
        try:
            west, south, east, north = (float(v) for v in q.get("bbox", "").split(","))
        except ValueError:
            return json_answer(400, {"detail": "bbox must be four numbers: west,south,east,north"})
        day = (q.get("time") or self.mapdata.anchor_day().isoformat())[:10]
        rows = SurfaceGrid(_linspace(west, east, STATS_CELLS), _linspace(south, north, STATS_CELLS), day).habitat(species)
        values = sorted(v for row in rows for v in row if v is not None)
        out = {"count": len(values), "date": day, "min": None, "max": None, "mean": None, "p2": None, "p50": None,
               "p75": None, "p98": None, "histogram": {"edges": HISTOGRAM_EDGES, "counts": [0] * 10}}
        if values:
            def pct(p):
                return round(values[min(len(values) - 1, int(p / 100 * (len(values) - 1) + 0.5))], 3)
            counts = [0] * 10
            for v in values:
                counts[min(9, int(v // 10))] += 1
            out.update({"min": round(values[0], 3), "max": round(values[-1], 3),
                        "mean": round(sum(values) / len(values), 3), "p2": pct(2), "p50": pct(50), "p75": pct(75),
                        "p98": pct(98), "histogram": {"edges": HISTOGRAM_EDGES, "counts": counts}})
        return json_answer(200, out)

    # -- point summary -------------------------------------------------------------

    def point_summary(self, request):
        user, refused = self.backend.services["account"].authenticate(request)
        if refused:
            return refused
        q = request.query
        try:
            lat, lon = float(q["lat"]), float(q["lon"])
            nearby_km = float(q.get("maxNearbyKm") or DEFAULT_NEARBY_KM)
            day = datetime.date.fromisoformat((q.get("time") or "")[:10] or self.mapdata.anchor_day().isoformat())
        except (KeyError, ValueError):
            return error(400, "validation_failed", "lat and lon are required numbers; time is YYYY-MM-DD")
        if not (-90 <= lat <= 90 and -180 <= lon <= 180):
            return error(400, "validation_failed", "lat or lon out of range")
        wanted = [s for s in (q.get("speciesIds") or "").split(",") if s] or list(SPECIES)
        nearby = closure_features(day, _box_around(lat, lon, nearby_km))
        here = [f["properties"] for f in nearby
                if f["properties"]["status"] == "active" and f["geometry"]["type"] == "Polygon"
                and _contains(f["geometry"]["coordinates"][0], lat, lon)]
        point = SurfaceGrid([lon], [lat], day.isoformat())
        west, south, east, north = _box_around(lat, lon, nearby_km)
        around = SurfaceGrid(_linspace(west, east, SEARCH_CELLS), _linspace(south, north, SEARCH_CELLS),
                             day.isoformat())
        species = [_species_item(s, point, around, day.isoformat(), nearby_km, here) for s in wanted if s in SPECIES]
        answer = {
            "lat": lat, "lon": lon, "time": day.isoformat(),
            "summary": _summary(species, here),
            "closures": {"active": [f["properties"] for f in nearby if f["properties"]["status"] == "active"],
                         "upcoming": [f["properties"] for f in nearby if f["properties"]["status"] == "upcoming"]},
            "species": species,
        }
        if q.get("includeEnvironment") == "true":
            answer["environment"] = {"items": _environment(lat, lon, day.isoformat())}
        return result(answer)



def _species_item(species, point, around, day, nearby_km, closures_here):
    names, _, lives = SPECIES[species]
    score = point.habitat(species)[0][0]
    coast_km = point.grid.sea[0][0]
    available = coast_km is not None and (lives == "any" or (lives == "offshore" and coast_km >= 40)
                                          or (lives == "coastal" and coast_km <= 150))
    protected = any(species in c["protected_species_ids"] for c in closures_here)
    hotspot = _nearest_high(species, point, around, day, nearby_km)
    if score is None:
        verdict = "no_data"
    elif protected:
        verdict = "closed"
    else:
        verdict = {"high": "good", "medium": "fair", "low": "poor"}[_score_class(score)]
    item = {
        "species_id": species, "name_vi": names[0], "name_en": names[1], "name_th": names[2],
        "available_in_region": available, "protected_by_active_closure": protected,
        "can_fish_now": bool(score is not None and available and not protected and score >= 50),
        "verdict": verdict, "confidence_pct": None if score is None else round(40 + 0.5 * score),
        "habitat": None, "probability": None, "nearest_hotspot": hotspot,
    }
    if score is not None:
        item["habitat"] = {"matched": hotspot is not None, "resolved_date": day, "score": round(score, 1),
                           "class": _score_class(score)}
        if hotspot is not None:
            item["habitat"].update({k: hotspot[k] for k in ("distance_km", "core", "depth_m", "sst_c")})
            item["habitat"]["class"] = hotspot["class"]
            item["habitat"]["score"] = hotspot["score"]
            item["habitat"].update(_conditions_at(hotspot["core"]["lat"], hotspot["core"]["lon"], day))
        level = _score_class(score)
        item["probability"] = {"matched": level != "low", "label": f"{level} suitability", "level": level,
                               "distance_km": 0.0, "score_mean": round(score, 1)}
    return item


def _nearest_high(species, point, around, day, nearby_km):
    """The high-habitat cell nearest to the point within the search radius, else None."""
    lat, lon, lats, lons = point.lats[0], point.lons[0], around.lats, around.lons
    rows = around.habitat(species)
    best = None
    for i, row in enumerate(rows):
        for j, score in enumerate(row):
            if score is None or score < HIGH_SCORE:
                continue
            km = _distance_km(lat, lon, lats[i], lons[j])
            if km <= nearby_km and (best is None or km < best[0]):
                best = (km, score, lats[i], lons[j], around.temps[i][j])
    if best is None:
        return None
    km, score, cell_lat, cell_lon, temp = best
    return {"distance_km": round(km, 1), "score": round(score, 1), "class": _score_class(score),
            "core": {"lat": round(cell_lat, 5), "lon": round(cell_lon, 5)},
            "depth_m": round(-ocean_layers.values("ocean-depth", [cell_lon], [cell_lat])[0][0], 0),
            "sst_c": _round(temp, 2), "resolved_date": day}


def _conditions_at(lat, lon, day):
    values = {layer: ocean_layers.values(layer, [lon], [lat], day, 0)[0][0]
              for layer in ("ocean-chlorophyll", "ocean-salinity", "ocean-currents")}
    return {"chl_mg_m3": _round(values["ocean-chlorophyll"], 3), "salinity_psu": _round(values["ocean-salinity"], 2),
            "current_speed_ms": _round(values["ocean-currents"], 2)}


def _environment(lat, lon, day):
    items = []
    for layer, unit in ENVIRONMENT:
        value = ocean_layers.values(layer, [lon], [lat], day, 0)[0][0]
        if value is not None and layer == "ocean-depth":
            value = -value  # metres below sea level
        items.append({"layer_id": layer, "success": value is not None, "value": _round(value, 3), "unit": unit,
                      "detected_date": day if layer != "ocean-depth" else None})
    items.append({"layer_id": "ocean-wave", "success": False, "value": None, "unit": "m", "detected_date": None,
                  "message": "No wave model on this server."})
    return items


def _summary(species, closures_here):
    ranked = sorted((s for s in species if s["can_fish_now"] and s["habitat"]),
                    key=lambda s: -s["habitat"]["score"])[:3]
    out = {"recommended_species_ids": [s["species_id"] for s in ranked]}
    if ranked:
        best = ranked[0]
        score = best["habitat"]["score"]
        out.update({"headline_vi": f"Phù hợp nhất: {best['name_vi']} (môi trường sống {score:.0f}/100)",
                    "headline_en": f"Best here: {best['name_en']} (habitat {score:.0f}/100)",
                    "headline_th": f"เหมาะที่สุด: {best['name_th']} (แหล่งที่อยู่ {score:.0f}/100)"})
    else:
        out.update({"headline_vi": "Chưa thấy loài nào phù hợp tại điểm này",
                    "headline_en": "No species finds good habitat at this point",
                    "headline_th": "ยังไม่พบชนิดที่เหมาะสมที่จุดนี้"})
    for lang in ("vi", "en", "th"):
        out[f"closure_warning_{lang}"] = None
    if closures_here:
        c = closures_here[0]
        out.update({"closure_warning_vi": f"Điểm này nằm trong {c['name_vi']} đến {c['window_end']}",
                    "closure_warning_en": f"This point lies inside {c['name_en']} until {c['window_end']}",
                    "closure_warning_th": f"จุดนี้อยู่ใน{c['name_th']} ถึง {c['window_end']}"})
    return out

