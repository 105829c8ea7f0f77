"""Control endpoints under /__standin/, for tests only: reset everything, script
failures, change settings, and read the log of the API requests received."""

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


class Control:
    def __init__(self, backend):
        self.backend = backend

    def routes(self):
        return [
            ("POST", "/__standin/reset", self.reset),
            ("POST", "/__standin/scenario", self.scenario),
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

    def config(self, request):
        if not isinstance(request.json, dict):
            return error(400, "validation_failed", "expected a JSON object of settings")
        for service in self.backend.services.values():
            service.configure(request.json)
        return result({"ok": True})

    def requests(self, request):
        return json_answer(200, self.backend.log.entries(request.query.get("path")))
