"""Control endpoints under /__standin/, for tests only: reset everything, script
failures, change settings, and read the log of the API requests received.

The log holds tokens and passwords of the test accounts. Tests call these endpoints
from their own code, which sends no Origin header; a browser sends one with every
request a web page makes across origins, so such a request is refused before it
reaches an endpoint (and its answer carries no CORS headers either, cors.py)."""

import threading

from web import error, json_answer, result


class RequestLog:
    def __init__(self):
        self._lock = threading.Lock()
        self._entries = []

    def add(self, request):
        with self._lock:
            self._entries.append(request.log_entry())

    def reset(self):
        with self._lock:
            self._entries = []

    def entries(self, path=None):
        with self._lock:
            return [e for e in self._entries if path is None or e["path"] == path]


def web_page_refusal(request):
    """The refusal of a control request a web page sent, or None for a test's own."""
    if "origin" not in request.headers:
        return None
    return error(403, "forbidden", "The stand-in's control endpoints answer no web page.")


class Control:
    def __init__(self, backend):
        self.backend = backend

    def routes(self):
        return [
            ("POST", "/__standin/reset", self.reset),
            ("POST", "/__standin/scenario", self.scenario),
            ("DELETE", "/__standin/scenario", self.clear_scenario),
            ("POST", "/__standin/config", self.config),
            ("GET", "/__standin/requests", self.requests),
        ]

    def reset(self, request):
        self.backend.reset()
        return result({"ok": True})

    def scenario(self, request):
        body = request.json
        rules = body.get("rules") if isinstance(body, dict) else None
        if not isinstance(rules, list) or not all(isinstance(r, dict) for r in rules):
            return error(400, "validation_failed", 'expected {"rules": [ {...}, ... ]}')
        self.backend.scenarios.add(rules)
        return result({"ok": True})

    def clear_scenario(self, request):
        self.backend.scenarios.reset()
        return result({"ok": True})

    def config(self, request):
        if not isinstance(request.json, dict):
            return error(400, "validation_failed", "expected a JSON object of settings")
        for service in self.backend.services.values():
            service.configure(request.json)
        return result({"ok": True})

    def requests(self, request):
        entries = self.backend.log.entries(request.query.get("path"))
        if request.query.get("brief"):
            # Without the bodies: a benchmark's requests of many MiB each are counted, not read.
            entries = [{k: v for k, v in e.items() if k not in ("body", "json")} for e in entries]
        return json_answer(200, entries)
