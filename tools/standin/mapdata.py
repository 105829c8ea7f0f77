"""The map-data host: ocean catalog, value and depth tiles, statistics, point values,
contour lines, sample grids and depth profiles under /api/ocean; species habitats and
zone summaries (fishing closures are closures.py's, served through host_handler); and,
on the backend's side, the short-lived data token the page sends to this host.

The page calls this host directly from its own origin with an Authorization header;
the server's CORS layer (cors.py) answers preflights and allows the origin. Failures answer
{"detail": ...}. Tokens are only checked after {"requireToken": true} in the settings.
"""

import datetime
import json
import math
import secrets
import threading
import time

import ocean_layers
import ocean_tiles
from coastline import KM_PER_DEGREE
from ocean_fields import SPECIES, Grid, day_number
from web import Answer, result

TOKEN_PATH = "/api/v1/map-data/token"


def detail(status, text):
    return Answer(status, json.dumps({"detail": text}, ensure_ascii=False), "application/json")


def ok_json(value):
    return Answer(200, json.dumps(value, ensure_ascii=False, allow_nan=False), "application/json")


class BadRequest(ValueError):
    pass


def _number(query, name, default=None, low=-math.inf, high=math.inf):
    text = query.get(name, "")
    if text == "":
        if default is None:
            raise BadRequest(f"{name} is required")
        return default
    try:
        value = float(text)
    except ValueError:
        raise BadRequest(f"{name} must be a number") from None
    if not (low <= value <= high) or not math.isfinite(value):
        raise BadRequest(f"{name} is out of range")
    return value


def _bbox(query, required=True):
    text = query.get("bbox", "")
    if not text:
        if required:
            raise BadRequest("bbox is required")
        return None
    try:
        west, south, east, north = (float(p) for p in text.split(","))
    except ValueError:
        raise BadRequest("bbox must be four numbers: west,south,east,north") from None
    if not (-180 <= west < east <= 180 and -90 <= south < north <= 90):
        raise BadRequest("bbox is not a box")
    return west, south, east, north


def _field(query):
    field = query.get("field") or "value"
    if field not in ("value", "gradient"):
        raise BadRequest("field must be value or gradient")
    return field


def _linspace(lo, hi, n):
    return [lo + (hi - lo) * (k + 0.5) / n for k in range(n)]


def _round(value, decimals=4):
    return None if value is None else round(value, decimals)


def _trickled(answer, pieces, every_ms):
    """The answer with its body sent in `pieces` parts, `every_ms` apart, the first one
    after the first pause; its length is promised up front."""
    body = answer.body
    size = -(-len(body) // pieces) or 1
    steps = []
    for start in range(0, len(body), size):
        steps += [("sleep", every_ms / 1000.0), ("chunk", body[start:start + size])]
    return Answer(answer.status, content_type=answer.content_type, headers=answer.headers,
                  stream=steps, length=len(body))


class MapDataService:
    name = "mapdata"

    def __init__(self):
        self._lock = threading.Lock()
        self.tiles = ocean_tiles.TileCache()
        self.backend = None  # set by the backend: the account service signs requests in
        self.kinds = {handler.__name__ for _, _, handler in self._host_routes()}
        self.reset()

    def reset(self):
        with self._lock:
            self.settings = {"requireToken": False, "tokenTtlSeconds": 600, "anchorDate": None}
            self.mode, self.delay_ms = "up", 0
            self.kind_delays_ms = {}  # answer kind (the handler's name) -> extra delay
            self.kind_trickles = {}  # answer kind -> (pieces, ms between pieces)
            self.tokens = {}  # token -> expiry (epoch seconds)

    def configure(self, settings):
        with self._lock:
            for key in ("requireToken", "tokenTtlSeconds", "anchorDate"):
                if key in settings:
                    self.settings[key] = settings[key]

    # -- routes --------------------------------------------------------------------

    def _host_routes(self):
        return [
            ("GET", "/api/ocean/catalog", self.catalog),
            ("GET", "/api/ocean/point", self.point),
            ("GET", "/api/ocean/{layer}/values/{z}/{x}/{y}", self.value_tile),
            ("GET", "/api/ocean/ocean-depth/dem/{z}/{x}/{y}", self.dem_tile),
            ("GET", "/api/ocean/{layer}/stats", self.stats),
            ("GET", "/api/ocean/{layer}/contours", self.contours),
            ("GET", "/api/ocean/{layer}/samples", self.samples),
            ("GET", "/api/ocean/{layer}/profile", self.profile),
            ("GET", "/api/species/{species}", self.species),
            ("POST", "/api/mobile-marine/fishing-zones/summary", self.zone_summary),
        ]

    def routes(self):
        routes = [(method, path, self._host(handler)) for method, path, handler in self._host_routes()]
        routes.append(("GET", TOKEN_PATH, self.issue_token))
        return routes

    def control_routes(self):
        return [
            ("POST", "/__standin/mapdata/mode", self.set_mode),
            ("POST", "/__standin/mapdata/delays", self.set_delays),
            ("POST", "/__standin/mapdata/trickle", self.set_trickles),
        ]

    def host_handler(self, handler):
        """A handler of another module served as this host serves its own: the host's
        mode, delay and token rule apply to it."""
        return self._host(handler)

    def anchor_day(self):
        with self._lock:
            return self._anchor()

    def _host(self, handler):
        def serve(request):
            with self._lock:
                mode, delay_ms, require = self.mode, self.delay_ms, self.settings["requireToken"]
                delay_ms += self.kind_delays_ms.get(handler.__name__, 0)
                trickle = self.kind_trickles.get(handler.__name__)
            if delay_ms:
                time.sleep(delay_ms / 1000.0)
            if mode == "down":
                return Answer(0, drop=True)
            if mode == "unavailable":
                return detail(503, "The map-data service is temporarily unavailable.")
            if mode == "failing":
                return detail(500, "The map-data database is not answering.")
            if require and not self._token_valid(request.bearer_token()):
                return detail(401, "A valid data token is required.")
            try:
                answer = handler(request)
            except (BadRequest, ocean_layers.LayerError, ValueError) as exc:
                status = 404 if isinstance(exc, ocean_layers.LayerError) else 400
                return detail(status, str(exc))
            return _trickled(answer, *trickle) if trickle and answer.stream is None else answer
        return serve

    # -- control and token ---------------------------------------------------------

    def set_mode(self, request):
        body = request.json if isinstance(request.json, dict) else {}
        mode = body.get("mode", "up")
        if mode not in ("up", "down", "unavailable", "failing"):
            return detail(400, "mode must be up, down, unavailable or failing")
        with self._lock:
            self.mode, self.delay_ms = mode, int(body.get("delayMs", 0))
        return result({"ok": True})

    def set_delays(self, request):
        """Extra delays of single answer kinds, e.g. {"stats": 3000}: a slow link that
        hurts some answers more than others. The body replaces every earlier delay."""
        body = request.json if isinstance(request.json, dict) else {}
        delays = {}
        for kind, ms in body.items():
            if kind not in self.kinds:
                return detail(400, "unknown answer kind %s; known: %s" % (kind, ", ".join(sorted(self.kinds))))
            if isinstance(ms, bool) or not isinstance(ms, int) or not 0 <= ms <= 600000:
                return detail(400, "the delay of %s must be whole milliseconds, 0 to 600000" % kind)
            delays[kind] = ms
        with self._lock:
            self.kind_delays_ms = delays
        return result({"ok": True})

    def set_trickles(self, request):
        """Answers of single kinds sent slowly: {"stats": {"pieces": 40, "everyMs": 1000}}
        sends a statistics answer's head at once, then its body in 40 pieces a second apart
        (a satellite link that is slow, not dead). The body replaces every earlier setting."""
        body = request.json if isinstance(request.json, dict) else {}
        trickles = {}
        for kind, spec in body.items():
            if kind not in self.kinds:
                return detail(400, "unknown answer kind %s; known: %s" % (kind, ", ".join(sorted(self.kinds))))
            pieces = spec.get("pieces") if isinstance(spec, dict) else None
            every = spec.get("everyMs") if isinstance(spec, dict) else None
            if not all(isinstance(n, int) and not isinstance(n, bool) for n in (pieces, every)) \
                    or not 1 <= pieces <= 10000 or not 0 <= every <= 60000:
                return detail(400, "the trickle of %s needs pieces 1 to 10000 and everyMs 0 to 60000" % kind)
            trickles[kind] = (pieces, every)
        with self._lock:
            self.kind_trickles = trickles
        return result({"ok": True})

    def issue_token(self, request):
        user, failure = self.backend.services["account"].authenticate(request)
        if failure is not None:
            return failure
        with self._lock:
            ttl = int(self.settings["tokenTtlSeconds"])
            token = "md_" + secrets.token_urlsafe(24)
            now = time.time()
            self.tokens = {t: e for t, e in self.tokens.items() if e > now}
            self.tokens[token] = now + ttl
        expires = datetime.datetime.fromtimestamp(now + ttl, tz=datetime.timezone.utc)
        return result({"token": token, "expiresIn": ttl,
                       "expiresAt": expires.strftime("%Y-%m-%dT%H:%M:%S.") + f"{expires.microsecond // 1000:03d}Z"})

    def _token_valid(self, token):
        with self._lock:
            expiry = self.tokens.get(token) if token else None
            return expiry is not None and expiry > time.time()

    # -- ocean ---------------------------------------------------------------------

    def _anchor(self):
        text = self.settings.get("anchorDate")
        return datetime.date.fromisoformat(text) if text else datetime.datetime.now(datetime.timezone.utc).date()

    @staticmethod
    def _spec(layer_id):
        spec = ocean_layers.BY_ID.get(layer_id)
        if spec is None:
            raise ocean_layers.LayerError(f"Unknown layer {layer_id}")
        return spec

    @staticmethod
    def _time(query):
        text = query.get("time") or None
        if text is not None:
            try:
                datetime.date.fromisoformat(text[:10])
            except ValueError:
                raise BadRequest("time must be a YYYY-MM-DD day") from None
        return text

    def catalog(self, request):
        return ok_json(ocean_layers.catalog(self._anchor()))

    def value_tile(self, request):
        spec = self._spec(request.params["layer"])
        z, x, y = self._tile_address(request)
        q = request.query
        size = int(_number(q, "size", 512, 64, 1024))
        key = (spec["id"], z, x, y, size, self._time(q), _number(q, "depth", -1), _field(q))
        tile = self.tiles.get(key, lambda: ocean_tiles.value_tile(
            spec["id"], z, x, y, size, key[5], None if key[6] < 0 else key[6], key[7]))
        return Answer(200, tile, "image/png", {"Cache-Control": "max-age=300"})

    def dem_tile(self, request):
        z, x, y = self._tile_address(request)
        size = int(_number(request.query, "size", 512, 64, 1024))
        tile = self.tiles.get(("dem", z, x, y, size), lambda: ocean_tiles.terrarium_tile(z, x, y, size))
        return Answer(200, tile, "image/png", {"Cache-Control": "max-age=3600"})

    @staticmethod
    def _tile_address(request):
        p = request.params
        try:
            z, x = int(p["z"]), int(p["x"])
            y = int(p["y"][:-4]) if p["y"].endswith(".png") else None
        except ValueError:
            y = None
        if y is None or not (0 <= z <= 14 and 0 <= x < 2 ** z and 0 <= y < 2 ** z):
            raise BadRequest("bad tile address")
        return z, x, y

    def _area_values(self, spec, query, n=64):
        field = _field(query)
        box = _bbox(query, required=False)
        if box is not None:
            lons, lats = _linspace(box[0], box[2], n), _linspace(box[1], box[3], n)
            inside = None
        else:
            lat = _number(query, "lat", None, -90, 90)
            lon = _number(query, "lon", None, -180, 180)
            radius = _number(query, "radius_km", 10, 0.1, 1000)
            dlat = radius / KM_PER_DEGREE
            dlon = dlat / max(0.05, math.cos(math.radians(lat)))
            lons, lats = _linspace(lon - dlon, lon + dlon, 33), _linspace(lat - dlat, lat + dlat, 33)

            def inside(a, b):
                return ((a - lon) / dlon) ** 2 + ((b - lat) / dlat) ** 2 <= 1.0
        rows = ocean_layers.values(spec["id"], lons, lats, self._time(query), self._depth(spec, query), field)
        out = []
        for i, row in enumerate(rows):
            for j, v in enumerate(row):
                if v is not None and (inside is None or inside(lons[j], lats[i])):
                    out.append(v)
        return out

    @staticmethod
    def _depth(spec, query):
        depth = _number(query, "depth", -1)
        return None if depth < 0 else depth

    def stats(self, request):
        spec = self._spec(request.params["layer"])
        values = sorted(self._area_values(spec, request.query))
        day = (self._time(request.query) or "")[:10] or None
        empty = {"count": 0, "min": None, "max": None, "mean": None, "p2": None, "p50": None, "p75": None,
                 "p98": None, "date": day, "histogram": {"edges": [], "counts": []}}
        if not values:
            return ok_json(empty)

        def pct(p):
            return values[min(len(values) - 1, int(p / 100 * (len(values) - 1) + 0.5))]
        lo, hi = values[0], values[-1]
        bins = 24
        if spec.get("transfer") == "log10" and _field(request.query) == "value":
            a, b = math.log10(max(lo, 1e-12)), math.log10(max(hi, 1e-12))
            edges = [10 ** (a + (b - a) * k / bins) for k in range(bins + 1)]
        else:
            edges = [lo + (hi - lo) * k / bins for k in range(bins + 1)]
        counts = [0] * bins
        for v in values:
            k = 0
            while k < bins - 1 and v >= edges[k + 1]:
                k += 1
            counts[k] += 1
        return ok_json({"count": len(values), "min": _round(lo, 6), "max": _round(hi, 6),
                        "mean": _round(sum(values) / len(values), 6), "p2": _round(pct(2), 6),
                        "p50": _round(pct(50), 6), "p75": _round(pct(75), 6), "p98": _round(pct(98), 6), "date": day,
                        "histogram": {"edges": [_round(e, 6) for e in edges], "counts": counts}})

    def point(self, request):
        q = request.query
        lat = _number(q, "lat", None, -90, 90)
        lon = _number(q, "lon", None, -180, 180)
        ids = [i for i in (q.get("layers") or "").split(",") if i]
        if not ids:
            raise BadRequest("layers is required")
        when = self._time(q)
        asked_depth = _number(q, "depth", -1)
        out = {}
        for layer_id in ids:
            spec = self._spec(layer_id)
            depth = ocean_layers.nearest_depth(spec, None if asked_depth < 0 else asked_depth)
            layer_time = when if spec["timed"] else None
            value = ocean_layers.values(layer_id, [lon], [lat], layer_time, depth)[0][0]
            entry = {"value": _round(value, 4), "unit": spec["unit"], "date": layer_time[:10] if layer_time else None,
                     "depth": depth if len(spec["depths"]) > 1 else None}
            if spec["vector"]:
                uv = ocean_layers.flow([lon], [lat], layer_time, depth)[0][0]
                entry["speed"] = None if uv is None else _round(math.hypot(*uv), 4)
                entry["direction"] = None if uv is None else _round(_direction(*uv), 1)
            out[layer_id] = entry
        return ok_json({"lat": lat, "lon": lon, "time": when, "depth": None if asked_depth < 0 else asked_depth,
                        "values": out})

    def profile(self, request):
        spec = self._spec(request.params["layer"])
        if len(spec["depths"]) < 2:
            return detail(404, f"{spec['id']} has no depth levels")
        q = request.query
        lat = _number(q, "lat", None, -90, 90)
        lon = _number(q, "lon", None, -180, 180)
        when = self._time(q)
        values = [ocean_layers.values(spec["id"], [lon], [lat], when, d)[0][0] for d in spec["depths"]]
        return ok_json({"layer": spec["id"], "lat": lat, "lon": lon, "time": when, "depths": spec["depths"],
                        "values": [_round(v, 4) for v in values]})

    def contours(self, request):
        spec = self._spec(request.params["layer"])
        q = request.query
        box = _bbox(q)
        field = _field(q)
        n = 96
        lons, lats = _linspace(box[0], box[2], n), _linspace(box[1], box[3], n)
        rows = ocean_layers.values(spec["id"], lons, lats, self._time(q), self._depth(spec, q), field)
        found = sorted(v for row in rows for v in row if v is not None)
        if not found:
            return ok_json({"type": "FeatureCollection", "features": []})
        lo, hi = found[int(0.02 * (len(found) - 1))], found[int(0.98 * (len(found) - 1))]
        levels, step = _levels(q, lo, hi)
        smooth = int(_number(q, "smooth", 1, 0, 3))
        decimals = max(spec["decimals"], _step_decimals(step))
        cells = _cells(rows)
        features = []
        for level in levels:
            label = f"{level:.{decimals}f}"
            major = step is not None and _is_multiple(level, step * 5)
            for line in _isolines(cells, lons, lats, level):
                coordinates = [[round(x, 5), round(y, 5)] for x, y in _chaikin(line, smooth)]
                features.append({"type": "Feature", "geometry": {"type": "LineString", "coordinates": coordinates},
                                 "properties": {"label": label, "major": major, "value": level}})
        return ok_json({"type": "FeatureCollection", "features": features})

    def samples(self, request):
        spec = self._spec(request.params["layer"])
        q = request.query
        box = _bbox(q)
        zoom = _number(q, "zoom", 6, 0, 22)
        level = int(round(_number(q, "density", 3, 1, 5)))
        spacing = SAMPLE_SPACING[level - 1]  # pixels of a 512-pixel world at this zoom
        world = 512 * 2 ** zoom
        # Coarser where the box would hold too many points; the grid stays on the world's.
        while _grid_size(box, spacing, world) > MAX_SAMPLES:
            spacing *= 2
        lons, lats = _world_grid(box, spacing, world)
        when, depth = self._time(q), self._depth(spec, q)
        rows = ocean_layers.values(spec["id"], lons, lats, when, depth, _field(q)) if lons and lats else []
        flows = ocean_layers.flow(lons, lats, when, depth) if spec["vector"] and rows else None
        features = []
        for i, row in enumerate(rows):
            for j, v in enumerate(row):
                if v is None:
                    continue
                props = {"value": _round(v, 4), "label": f"{v:.{spec['decimals']}f}"}
                if flows is not None and flows[i][j] is not None:
                    u, w = flows[i][j]
                    props.update({"u": _round(u, 4), "v": _round(w, 4), "speed": _round(math.hypot(u, w), 4),
                                  "direction": _round(_direction(u, w), 1)})
                features.append({"type": "Feature", "properties": props,
                                 "geometry": {"type": "Point", "coordinates": [_round(lons[j], 5), _round(lats[i], 5)]}})
        return ok_json({"type": "FeatureCollection", "features": features, "spacing": spacing})

    # -- species, closures, zones --------------------------------------------------

    def species(self, request):
        species_id = request.params["species"]
        if species_id not in SPECIES:
            return detail(404, f"Unknown species {species_id}")
        q = request.query
        layer = q.get("layer") or "both"
        when = self._time(q)
        grid_id = f"fish-habitat-{species_id}"
        cells = []
        step = 0.5
        lons, lats = _linspace(102.0, 118.0, 32), _linspace(5.0, 21.0, 32)
        # Species without a catalogue grid are answered from the same model.
        rows = Grid(lons, lats, day_number(when)).habitat(species_id, 0)
        for i, row in enumerate(rows):
            for j, score in enumerate(row):
                if score is not None and score >= 75:
                    w, s = lons[j] - step / 2, lats[i] - step / 2
                    ring = [[w, s], [w + step, s], [w + step, s + step], [w, s + step], [w, s]]
                    cells.append((score, ring))
        habitat = [{"type": "Feature", "geometry": {"type": "Polygon", "coordinates": [ring]},
                    "properties": {"habitat_score": _round(score, 1)}} for score, ring in cells]
        best = sorted(cells, key=lambda c: -c[0])[:3]
        probability = [{"type": "Feature", "geometry": {"type": "Polygon", "coordinates": [ring]},
                        "properties": {"probability_rank": 3 - k}} for k, (_, ring) in enumerate(best)]
        layers = {}
        if layer in ("both", "habitat"):
            layers["habitat"] = {"geojson": {"type": "FeatureCollection", "features": habitat}}
        if layer in ("both", "probability"):
            layers["probability"] = {"geojson": {"type": "FeatureCollection", "features": probability}}
        grid = grid_id if grid_id in ocean_layers.BY_ID else None
        return ok_json({"result": {"speciesId": species_id, "time": when, "grid": grid, "layers": layers}})

    def zone_summary(self, request):
        body = request.json if isinstance(request.json, dict) else None
        zone = body.get("zone") if body else None
        ring = _zone_ring(zone)
        if ring is None:
            return detail(422, "zone needs coordinates or polygonGeoJson")
        lons = [p[0] for p in ring]
        lats = [p[1] for p in ring]
        box = f"{min(lons)},{min(lats)},{max(lons)},{max(lats)}"
        when = body.get("timestamp")
        summaries = []
        for layer_id in body.get("layerIds") or ["ocean-temp-depth", "ocean-chlorophyll", "ocean-currents"]:
            spec = ocean_layers.BY_ID.get(layer_id)
            if spec is None:
                summaries.append({"layerId": layer_id, "success": False, "message": f"Unknown layer {layer_id}"})
                continue
            query = {"bbox": box, "time": (when or "")[:10], "depth": str(body.get("depth", ""))}
            values = self._area_values(spec, query, 24)
            if not values:
                summaries.append({"layerId": layer_id, "success": False, "message": "No sea in this zone."})
                continue
            values.sort()
            summaries.append({"layerId": layer_id, "success": True, "unit": spec["unit"],
                              "detectedDate": (when or self._anchor().isoformat())[:10] if spec["timed"] else None,
                              "stats": {"min": _round(min(values)), "max": _round(max(values)),
                                        "mean": _round(sum(values) / len(values)),
                                        "p50": _round(values[len(values) // 2])}})
        now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
        return ok_json({"result": {"generatedAt": now, "areaKm2": zone.get("areaKm2"),
                                   "layerSummaries": summaries}})


def _direction(u, v):
    """Degrees the flow goes to, clockwise from north."""
    return math.degrees(math.atan2(u, v)) % 360.0


SAMPLE_SPACING = [64, 48, 36, 28, 20]  # pixels between samples by density 1…5
MAX_SAMPLES = 6400


def _mercator_y(lat):
    lat = max(-85.05112878, min(85.05112878, lat))
    return (1 - math.log(math.tan(math.pi / 4 + math.radians(lat) / 2)) / math.pi) / 2


def _grid_size(box, spacing, world):
    nx = (box[2] - box[0]) / 360 * world / spacing
    ny = (_mercator_y(box[1]) - _mercator_y(box[3])) * world / spacing
    return (nx + 1) * (ny + 1)


def _world_grid(box, spacing, world):
    """Cell centres of a grid of `spacing` pixels on the whole world, inside the box."""
    cell = spacing / world
    first, last = math.ceil((box[0] + 180) / 360 / cell - 0.5), math.floor((box[2] + 180) / 360 / cell - 0.5)
    lons = [((k + 0.5) * cell) * 360 - 180 for k in range(first, last + 1)]
    top, bottom = _mercator_y(box[3]), _mercator_y(box[1])
    first, last = math.ceil(top / cell - 0.5), math.floor(bottom / cell - 0.5)
    lats = [math.degrees(math.atan(math.sinh(math.pi * (1 - 2 * (k + 0.5) * cell)))) for k in range(first, last + 1)]
    return lons, lats


def _nice_step(raw):
    power = 10 ** math.floor(math.log10(raw))
    for m in (1, 2, 2.5, 5, 10):
        if raw <= m * power:
            return m * power
    return 10 * power


def _step_decimals(step):
    """Decimals that write every multiple of the step exactly (2.5 → 1, 0.25 → 2)."""
    if step is None:
        return 0
    return next((d for d in range(7) if _is_multiple(step, 10 ** -d)), 6)


def _is_multiple(value, step):
    k = value / step
    return abs(k - round(k)) < 1e-6


def _levels(query, lo, hi):
    """The levels asked for, else `count` levels at a round step across lo…hi; and the step."""
    text = query.get("levels") or ""
    if text:
        try:
            return [float(v) for v in text.split(",")][:64], None
        except ValueError:
            raise BadRequest("levels must be numbers") from None
    interval = _number(query, "interval", 0, 0, 1e9)
    if interval <= 0:
        count = int(_number(query, "count", 8, 1, 64))
        if hi <= lo:
            return [round(lo, 6)], None
        interval = _nice_step((hi - lo) / count)
    levels = []
    v = math.ceil(lo / interval) * interval
    while v <= hi and len(levels) < 64:
        levels.append(round(v, 6))
        v += interval
    return levels, interval


def _cells(rows):
    """The grid cells with data at all four corners: (j, i, corner values, low, high)."""
    out = []
    for i in range(len(rows) - 1):
        top, bottom = rows[i], rows[i + 1]
        for j in range(len(top) - 1):
            a, b, c, d = top[j], top[j + 1], bottom[j + 1], bottom[j]
            if a is None or b is None or c is None or d is None:
                continue
            out.append((j, i, (a, b, c, d), min(a, b, c, d), max(a, b, c, d)))
    return out


def _isolines(cells, lons, lats, level):
    """Marching squares, with the cell segments joined into lines."""
    segments = []
    for j, i, values, low, high in cells:
        if not (low < level <= high):
            continue
        corners = [(values[0], j, i), (values[1], j + 1, i), (values[2], j + 1, i + 1), (values[3], j, i + 1)]
        points = []
        for k in range(4):
            (a, ax, ay), (b, bx, by) = corners[k], corners[(k + 1) % 4]
            if (a < level) != (b < level):
                f = (level - a) / (b - a)
                # Keyed by the crossed edge, so neighbouring cells share the point.
                if (ax, ay) < (bx, by):
                    points.append(((ax, ay, bx, by), f))
                else:
                    points.append(((bx, by, ax, ay), 1 - f))
        if len(points) >= 2:
            segments.append(points[:2])
        if len(points) == 4:
            segments.append(points[2:])
    lines = []
    for chain in _join(segments):
        line = []
        for (ax, ay, bx, by), f in chain:
            x = lons[ax] + f * (lons[bx] - lons[ax])
            y = lats[ay] + f * (lats[by] - lats[ay])
            line.append((x, y))
        if len(line) >= 2:
            lines.append(line)
    return lines


def _join(segments):
    """Chains of edge crossings from two-point segments that share crossings."""
    ends = {}
    for k, (a, b) in enumerate(segments):
        ends.setdefault(a[0], []).append(k)
        ends.setdefault(b[0], []).append(k)
    used = [False] * len(segments)

    def other(k, edge):
        a, b = segments[k]
        return b if a[0] == edge else a

    def walk(start_edge, k, chain):
        edge = start_edge
        while True:
            used[k] = True
            nxt = other(k, edge)
            chain.append(nxt)
            edge = nxt[0]
            k = next((m for m in ends.get(edge, []) if not used[m]), None)
            if k is None:
                return chain

    chains = []
    # Open lines start at a crossing with one segment; closed rings anywhere after that.
    order = sorted(range(len(segments)), key=lambda k: min(len(ends[segments[k][0][0]]), len(ends[segments[k][1][0]])))
    for k in order:
        if used[k]:
            continue
        a, b = segments[k]
        start = a if len(ends[a[0]]) == 1 or len(ends[b[0]]) != 1 else b
        chains.append(walk(start[0], k, [start]))
    return chains


def _chaikin(line, passes):
    """Corner cutting; the ends of open lines stay where they are."""
    closed = len(line) > 3 and line[0] == line[-1]
    for _ in range(passes):
        if len(line) < 3:
            break
        out = [] if closed else [line[0]]
        for (x0, y0), (x1, y1) in zip(line, line[1:]):
            out.append((0.75 * x0 + 0.25 * x1, 0.75 * y0 + 0.25 * y1))
            out.append((0.25 * x0 + 0.75 * x1, 0.25 * y0 + 0.75 * y1))
        if closed:
            out.append(out[0])
        else:
            out.append(line[-1])
        line = out
    return line


def _zone_ring(zone):
    if not isinstance(zone, dict):
        return None
    coords = zone.get("coordinates")
    if isinstance(coords, list) and len(coords) >= 3:
        try:
            return [(float(p["lng"]), float(p["lat"])) for p in coords]
        except (KeyError, TypeError, ValueError):
            return None
    geo = zone.get("polygonGeoJson")
    if isinstance(geo, dict) and geo.get("type") == "Feature":
        geo = geo.get("geometry")
    if isinstance(geo, dict) and geo.get("type") == "Polygon":
        try:
            return [(float(p[0]), float(p[1])) for p in geo["coordinates"][0]]
        except (KeyError, IndexError, TypeError, ValueError):
            return None
    return None
