"""The weather service's point data, under /weather-data (the application's
PELORA_WEATHER_API_URL points there), in the service's request and answer forms:

    GET /weather-data/alerts/within?p=LAT,LON&radius=50mi&limit=10&client_id=…&client_secret=…
    GET /weather-data/threats?p=…&radius=50mi&…
    GET /weather-data/impacts?p=…&activity=general&minseverity=1&…
    GET /weather-data/conditions?p=…&…
    GET /weather-data/forecasts?p=…&filter=3hr&limit=7&…

Every answer is {"success", "error", "response"}. Keys other than those the credentials
path hands out (weather_keys.py) are refused with the error code "invalid_client"; a
place off the chart's region answers "warn_no_data" with an empty response, as the
service does for a place with nothing to report. The values are the stand-in's own,
timed from the moment of the request, so a test sees live-looking alerts and periods.

A test makes sections fail as a bad link would, section by section (the route's last
path part: alerts, threats, impacts, conditions, forecasts):

    POST /__standin/weather-data/faults {"alerts": {"status": 502, "body": {"message": "…"}},
                                         "threats": {"stallMs": 30000}}

The body replaces every earlier fault; {} ends them.
"""

import threading
import time
from datetime import datetime, timedelta, timezone

from web import json_answer, result

PREFIX = "/weather-data"
HOUR = 3600
ICT = timezone(timedelta(hours=7))
# The chart's region: a point outside it has nothing to report here.
REGION = {"south": -5.0, "north": 25.0, "west": 95.0, "east": 125.0}


def _answer(response, error=None):
    return json_answer(200, {"success": error is None or error["code"].startswith("warn"), "error": error, "response": response})


def _iso(epoch):
    return datetime.fromtimestamp(epoch, ICT).isoformat()


def _point(request):
    try:
        lat, lon = (float(part) for part in request.query.get("p", "").split(","))
    except ValueError:
        return None
    return lat, lon


def _three_hours(epoch):
    return epoch - epoch % (3 * HOUR)


class WeatherDataService:
    name = "weather_data"
    SECTIONS = ("alerts", "threats", "impacts", "conditions", "forecasts")

    def __init__(self):
        self._lock = threading.Lock()
        self.reset()

    def reset(self):
        with self._lock:
            self.faults = {}

    def configure(self, settings):
        pass

    def routes(self):
        return [
            ("GET", PREFIX + "/alerts/within", lambda r: self._serve(r, "alerts", self.alerts)),
            ("GET", PREFIX + "/threats", lambda r: self._serve(r, "threats", self.threats)),
            ("GET", PREFIX + "/impacts", lambda r: self._serve(r, "impacts", self.impacts)),
            ("GET", PREFIX + "/conditions", lambda r: self._serve(r, "conditions", self.conditions)),
            ("GET", PREFIX + "/forecasts", lambda r: self._serve(r, "forecasts", self.forecasts)),
        ]

    def control_routes(self):
        return [("POST", "/__standin/weather-data/faults", self.set_faults)]

    def set_faults(self, request):
        body = request.json if isinstance(request.json, dict) else {}
        faults = {}
        for section, fault in body.items():
            if section not in self.SECTIONS or not isinstance(fault, dict):
                return json_answer(400, {"detail": "faults are {section: {status, body} or {stallMs}} for " + ", ".join(self.SECTIONS)})
            faults[section] = fault
        with self._lock:
            self.faults = faults
        return result({"ok": True})

    def _serve(self, request, section, build):
        with self._lock:
            fault = self.faults.get(section)
        if fault and fault.get("stallMs"):
            time.sleep(fault["stallMs"] / 1000.0)
        if fault and "status" in fault:
            return json_answer(int(fault["status"]), fault.get("body"))
        keys = self.backend.services["weather_keys"].current()
        given = (request.query.get("client_id", ""), request.query.get("client_secret", ""))
        if not keys["client_id"] or given != (keys["client_id"], keys["client_secret"]):
            return json_answer(401, {"success": False, "error": {"code": "invalid_client", "description": "Invalid client credentials."}, "response": []})
        point = _point(request)
        if point is None:
            return _answer([], {"code": "invalid_location", "description": "The requested location was not valid."})
        lat, lon = point
        if not (REGION["south"] <= lat <= REGION["north"] and REGION["west"] <= lon <= REGION["east"]):
            return _answer([], {"code": "warn_no_data", "description": "No data available"})
        return _answer(build(lat, lon, int(time.time())))

    @staticmethod
    def _place(lat, lon):
        return {"loc": {"lat": lat, "long": lon}, "profile": {"tz": "Asia/Ho_Chi_Minh"}}

    def alerts(self, lat, lon, now):
        return [
            {
                **self._place(lat, lon),
                "details": {"type": "GL.W", "name": "GALE WARNING"},
                "timestamps": {"begins": now - 2 * HOUR, "expires": now + 10 * HOUR},
            },
            {
                **self._place(lat, lon),
                "details": {"type": "SC.Y", "name": "SMALL CRAFT ADVISORY"},
                "timestamps": {"begins": now + 12 * HOUR, "expires": now + 36 * HOUR},
            },
        ]

    def threats(self, lat, lon, now):
        return [
            {
                **self._place(lat, lon),
                "periods": [
                    {
                        "timestamp": now,
                        "storms": [{"phrase": {"long": "Thunderstorms 30 miles SW of this point, moving NE at 15 mph"}}],
                    }
                ],
            }
        ]

    def impacts(self, lat, lon, now):
        return [
            {
                **self._place(lat, lon),
                "periods": [
                    {
                        "timestamp": now,
                        "impacts": [{"phrase": {"long": "Strong gusts and rough seas: small boats at risk"}, "severity": 3}],
                    }
                ],
            }
        ]

    def conditions(self, lat, lon, now):
        hour = now - now % HOUR
        return [
            {
                **self._place(lat, lon),
                "periods": [
                    {
                        "timestamp": hour,
                        "dateTimeISO": _iso(hour),
                        "tempC": 27.4,
                        "tempF": 81.3,
                        "weatherPrimary": "Mostly Cloudy",
                        "windSpeedKPH": 33,
                        "windSpeedMPH": 20.5,
                        "windGustKPH": 52,
                        "windGustMPH": 32.3,
                        "dewpointC": 23,
                        "humidity": 77,
                        "pressureMB": 1008,
                        "visibilityKM": 9.5,
                        "sky": 80,
                        "precipMM": 0.4,
                    }
                ],
            }
        ]

    def forecasts(self, lat, lon, now):
        start = _three_hours(now) + 3 * HOUR
        weather = ["Mostly Cloudy", "Showers", "Thunderstorms", "Showers", "Cloudy", "Partly Cloudy", "Mostly Sunny"]
        periods = []
        for i, primary in enumerate(weather):
            at = start + i * 3 * HOUR
            wind = 28 + 6 * (i % 3)
            periods.append(
                {
                    "timestamp": at,
                    "dateTimeISO": _iso(at),
                    "tempC": 26 + (i % 4),
                    "weatherPrimary": primary,
                    "windSpeedMinKPH": wind - 9,
                    "windSpeedMaxKPH": wind,
                    "windGustKPH": wind + 15,
                    "precipMM": [0.2, 3.1, 8.4, 2.2, 0, 0, 0][i],
                }
            )
        return [{**self._place(lat, lon), "periods": periods}]
