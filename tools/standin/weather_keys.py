"""The backend's weather engine credentials, read by the page through the authenticated
proxy.

    GET /api/v1/xweather/mapsgl-credentials (signed in)
        {"result": {"client_id": "", "client_secret": ""}}: by default the stand-in holds
        no weather account, so the page finds the credential not configured and never
        starts the weather engine, which would ask a host outside this machine. A test
        that serves the weather service's point data here (weather_data.py) sets keys
        with {"weatherKeys": {"client_id": ..., "client_secret": ...}} on the config
        endpoint; the weather data service accepts exactly those.
"""

import threading

from web import result


class WeatherKeysService:
    name = "weather_keys"

    def __init__(self):
        self._lock = threading.Lock()
        self.reset()

    def reset(self):
        with self._lock:
            self.keys = {"client_id": "", "client_secret": ""}

    def configure(self, settings):
        keys = settings.get("weatherKeys")
        if not isinstance(keys, dict):
            return
        with self._lock:
            self.keys = {name: str(keys.get(name, "")) for name in ("client_id", "client_secret")}

    def current(self):
        with self._lock:
            return dict(self.keys)

    def routes(self):
        return [("GET", "/api/v1/xweather/mapsgl-credentials", self.credentials)]

    def control_routes(self):
        return []

    def credentials(self, request):
        _, refused = self.backend.services["account"].authenticate(request)
        if refused:
            return refused
        return result(self.current())
