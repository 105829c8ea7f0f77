"""The backend's weather engine credentials, read by the page through the authenticated
proxy.

    GET /api/v1/xweather/mapsgl-credentials (signed in)
        {"result": {"client_id": "", "client_secret": ""}}: the stand-in holds no weather
        account, so the page finds the credential not configured and never starts the
        weather engine, which would ask a host outside this machine.
"""

from web import result


class WeatherKeysService:
    name = "weather_keys"

    def reset(self):
        pass

    def configure(self, settings):
        pass

    def routes(self):
        return [("GET", "/api/v1/xweather/mapsgl-credentials", self.credentials)]

    def control_routes(self):
        return []

    def credentials(self, request):
        _, refused = self.backend.services["account"].authenticate(request)
        if refused:
            return refused
        return result({"client_id": "", "client_secret": ""})
