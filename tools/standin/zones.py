"""Saved fishing zones on the account: list, create, read and archive, as the signed-in
user. Each account keeps at most two active zones (the backend's "Max 2 active zones
per account"); an archived zone leaves the listing.

A zone is drawn as "coordinates", a list of {"lng", "lat"} points; the first point
may be repeated at the end. The answer's zone carries the derived members the map and
the assistant read: areaKm2, centroidLat, centroidLon, polygonGeoJson, updatedAt.
"""

import datetime
import math
import threading

from web import Answer, error, result

MAX_ACTIVE_ZONES = 2
MAX_AREA_KM2 = 250_000.0
EARTH_RADIUS_KM = 6371.0088


def _now_text():
    stamp = datetime.datetime.now(tz=datetime.timezone.utc)
    return stamp.strftime("%Y-%m-%dT%H:%M:%S.") + f"{stamp.microsecond // 1000:03d}Z"


def _points(coordinates):
    """[(lng, lat), ...] without a closing repeat, or None when a point is not valid."""
    points = []
    for item in coordinates:
        if not isinstance(item, dict):
            return None
        lng, lat = item.get("lng"), item.get("lat")
        if isinstance(lng, bool) or isinstance(lat, bool):
            return None
        if not isinstance(lng, (int, float)) or not isinstance(lat, (int, float)):
            return None
        if not (-180.0 <= lng <= 180.0 and -90.0 <= lat <= 90.0):
            return None
        points.append((float(lng), float(lat)))
    if len(points) > 1 and points[0] == points[-1]:
        points.pop()
    return points


def _area_km2(points):
    """Shoelace area on an equirectangular projection around the mean latitude:
    close enough for zones a boat can fish."""
    mean_lat = math.radians(sum(lat for _, lat in points) / len(points))
    xy = [(math.radians(lng) * math.cos(mean_lat) * EARTH_RADIUS_KM, math.radians(lat) * EARTH_RADIUS_KM)
          for lng, lat in points]
    twice = sum(x1 * y2 - x2 * y1 for (x1, y1), (x2, y2) in zip(xy, xy[1:] + xy[:1]))
    return abs(twice) / 2.0


class ZonesService:
    name = "zones"

    def __init__(self):
        self.backend = None  # set by the backend: the account service signs requests in
        self._lock = threading.Lock()
        self.reset()

    def reset(self):
        with self._lock:
            self.zones = {}  # id -> zone record with its owner
            self._next_id = 0

    def configure(self, settings):
        pass

    def routes(self):
        return [
            ("GET", "/api/v1/fishing-zones", self.list),
            ("POST", "/api/v1/fishing-zones", self.create),
            ("GET", "/api/v1/fishing-zones/{id}", self.read),
            ("DELETE", "/api/v1/fishing-zones/{id}", self.archive),
        ]

    def control_routes(self):
        return []

    def _user(self, request):
        return self.backend.services["account"].authenticate(request)

    @staticmethod
    def _public(zone):
        return {key: value for key, value in zone.items() if key not in ("owner", "archived")}

    def list(self, request):
        user, refused = self._user(request)
        if refused:
            return refused
        with self._lock:
            mine = [self._public(z) for z in self.zones.values() if z["owner"] == user["id"] and not z["archived"]]
        return result(mine)

    def _with_own_zone(self, request, act):
        """act(zone) under the lock for the caller's active zone named in the path;
        401 when nobody is signed in, 404 for anyone else's or an archived zone."""
        user, refused = self._user(request)
        if refused:
            return refused
        with self._lock:
            zone = self.zones.get(request.params["id"])
            if zone is None or zone["owner"] != user["id"] or zone["archived"]:
                return error(404, "zone_not_found", "Zone not found.")
            return act(zone)

    def read(self, request):
        return self._with_own_zone(
            request, lambda zone: result({key: zone[key] for key in ("id", "name", "polygonGeoJson")}))

    def create(self, request):
        user, refused = self._user(request)
        if refused:
            return refused
        if user["mustChangePassword"]:
            return error(403, "password_change_required", "Change the password first.")
        body = request.json if isinstance(request.json, dict) else {}
        coordinates = body.get("coordinates")
        if not isinstance(coordinates, list):
            return error(400, "polygon_invalid_coordinates", "coordinates must be a list of {lng, lat} points.")
        points = _points(coordinates)
        if points is None:
            return error(400, "polygon_invalid_coordinates", "Every point needs a longitude and a latitude.")
        if len(points) < 3:
            return error(400, "polygon_too_few_points", "A zone needs at least 3 points.")
        area = _area_km2(points)
        if area > MAX_AREA_KM2:
            return error(400, "polygon_too_large", "The zone is too large.")
        name = body.get("name") if isinstance(body.get("name"), str) else ""
        metadata = body.get("metadata") if isinstance(body.get("metadata"), dict) else {}
        ring = [[lng, lat] for lng, lat in points] + [[points[0][0], points[0][1]]]
        with self._lock:
            active = [z for z in self.zones.values() if z["owner"] == user["id"] and not z["archived"]]
            if len(active) >= MAX_ACTIVE_ZONES:
                return error(409, "zone_limit_reached", "Max 2 active zones per account")
            self._next_id += 1
            zone = {
                "id": f"zone_{self._next_id:04d}",
                "name": name or f"Vùng {self._next_id}",
                "areaKm2": round(area, 3),
                "centroidLat": round(sum(lat for _, lat in points) / len(points), 6),
                "centroidLon": round(sum(lng for lng, _ in points) / len(points), 6),
                "metadata": metadata,
                "updatedAt": _now_text(),
                "latestSummary": None,
                "autoSummary": body.get("autoSummary") is True,
                "polygonGeoJson": {"type": "Polygon", "coordinates": [ring]},
                "coordinates": [{"lng": lng, "lat": lat} for lng, lat in points],
                "owner": user["id"],
                "archived": False,
            }
            self.zones[zone["id"]] = zone
            return result(self._public(zone), status=201)

    def archive(self, request):
        def archive(zone):
            zone["archived"] = True
            return Answer(204)
        return self._with_own_zone(request, archive)
