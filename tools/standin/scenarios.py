"""Scripted answers: the tests' way to make the stand-in misbehave on purpose.

A rule names the requests it applies to (method and exact path, or a path prefix) and
how often (times, default 1; null for every matching request). It may delay the answer
(delayMs), replace it (status with json, body text or bodyBase64, contentType, headers) or drop the
connection without answering (drop), or break off after the status and the body (truncate:
true promises one byte more in Content-Length; "chunked" sends the body as a chunk and
closes before the last one). A rule with only a delay lets the real handler
answer afterwards. Rules apply in the order they were added; the first match wins.
"""

import base64
import json
import threading

from web import Answer


class Rule:
    def __init__(self, spec):
        self.method = spec.get("method")
        self.path = spec.get("path")
        self.path_prefix = spec.get("pathPrefix")
        self.times = spec.get("times", 1)
        self.status = spec.get("status")
        self.delay_ms = spec.get("delayMs", 0)
        self.drop = bool(spec.get("drop", False))
        self.truncate = spec.get("truncate", False)
        self.headers = spec.get("headers", {})
        if "bodyBase64" in spec:  # bytes that are not text, such as invalid UTF-8
            self.body = base64.b64decode(spec["bodyBase64"])
            self.content_type = spec.get("contentType", "application/octet-stream")
        elif "json" in spec:
            self.body = json.dumps(spec["json"], ensure_ascii=False).encode("utf-8")
            self.content_type = spec.get("contentType", "application/json")
        else:
            self.body = spec.get("body", "").encode("utf-8")
            self.content_type = spec.get("contentType", "text/plain; charset=utf-8" if self.body else None)

    def matches(self, request):
        if self.method and self.method != request.method:
            return False
        if self.path is not None and self.path != request.path:
            return False
        if self.path_prefix is not None and not request.path.startswith(self.path_prefix):
            return False
        return True

    def answer(self):
        if self.drop:
            return Answer(0, drop=True)
        if self.status is None:
            return None
        if self.truncate == "chunked":
            return Answer(self.status, b"", self.content_type, self.headers, stream=[("chunk", self.body), ("close",)])
        return Answer(self.status, self.body, self.content_type, self.headers, truncate=bool(self.truncate))


class Scenarios:
    def __init__(self):
        self._lock = threading.Lock()
        self._rules = []

    def reset(self):
        with self._lock:
            self._rules = []

    def add(self, specs):
        with self._lock:
            self._rules.extend(Rule(spec) for spec in specs)

    def take(self, request):
        """The rule that applies to this request, counting it as used; None if none."""
        with self._lock:
            for rule in self._rules:
                if rule.matches(request):
                    if rule.times is not None:
                        rule.times -= 1
                        if rule.times <= 0:
                            self._rules.remove(rule)
                    return rule
        return None
