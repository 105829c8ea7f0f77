"""The announcements the maker publishes to the desktop application.

    GET /api/v1/announcements?client=desktop
        {"result": [...]}: the items a test set, unchanged (the page reads them, skips
        the ones that have not started or have ended, and keeps the server's order).
    POST /__standin/announcements {"items": [...]} sets them; {"status": n} makes the
        endpoint answer that status instead (0: back to normal).
"""

import threading

from web import error, result


class AnnouncementsService:
    name = "announcements"

    def __init__(self):
        self._lock = threading.Lock()
        self.reset()

    def reset(self):
        with self._lock:
            self.items = []
            self.status = 0

    def configure(self, settings):
        pass

    def routes(self):
        return [("GET", "/api/v1/announcements", self.announcements)]

    def control_routes(self):
        return [("POST", "/__standin/announcements", self.set_announcements)]

    def announcements(self, request):
        if request.query.get("client") != "desktop":
            return error(400, "validation_failed", "Name the client.")
        with self._lock:
            if self.status:
                return error(self.status, "unavailable", "Announcements are not available.")
            return result(list(self.items))

    def set_announcements(self, request):
        body = request.json if isinstance(request.json, dict) else {}
        with self._lock:
            if "items" in body:
                if not isinstance(body["items"], list):
                    return error(400, "validation_failed", 'expected {"items": [...]}')
                self.items = body["items"]
            if "status" in body:
                self.status = int(body["status"] or 0)
        return result({"ok": True})
