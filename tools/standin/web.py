"""Requests, answers and routing for the stand-in backend.

Nothing here knows a service: a service module hands the router its routes as
(method, path, handler) triples, where a path segment written "{name}" matches any one
segment and reaches the handler as request.params["name"].
"""

import json
from urllib.parse import parse_qs, urlsplit


class Request:
    def __init__(self, method, target, headers, body):
        parts = urlsplit(target)
        self.method = method
        self.target = target
        self.path = parts.path
        self.query_text = parts.query
        self.query = {k: v[-1] for k, v in parse_qs(parts.query, keep_blank_values=True).items()}
        self.headers = {k.lower(): v for k, v in headers.items()}
        self.body = body  # bytes
        self.params = {}
        try:
            self.json = json.loads(body.decode("utf-8")) if body else None
        except (UnicodeDecodeError, ValueError):
            self.json = None

    def bearer_token(self):
        value = self.headers.get("authorization", "")
        return value[len("Bearer "):] if value.startswith("Bearer ") else None

    def log_entry(self):
        return {
            "method": self.method,
            "target": self.target,  # as on the request line, encoding untouched
            "path": self.path,
            "query": self.query_text,
            "headers": self.headers,
            "body": self.body.decode("utf-8", errors="replace"),
            "bodyBytes": len(self.body),
            "json": self.json,
        }


class Answer:
    def __init__(self, status, body=b"", content_type=None, headers=None, drop=False, truncate=False, stream=None, length=None):
        self.status = status
        self.body = body if isinstance(body, bytes) else body.encode("utf-8")
        self.content_type = content_type
        self.headers = dict(headers or {})
        self.drop = drop  # close the connection without answering
        self.truncate = truncate  # promise one byte more than the body, then close
        # A body sent piece by piece instead of `body`: an iterable of steps
        # ("chunk", bytes), ("sleep", seconds), ("hang",) to stay silent until the
        # client goes, ("close",) to close without ending the body. Chunked, unless
        # `length` gives the Content-Length to promise.
        self.stream = stream
        self.length = length


def json_answer(status, value):
    return Answer(status, json.dumps(value, ensure_ascii=False), "application/json")


def result(value, status=200):
    return json_answer(status, {"result": value})


def error(status, code, message, details=None):
    body = {"errorCode": code, "message": message}
    if details is not None:
        body["details"] = details
    return json_answer(status, body)


class Router:
    def __init__(self):
        self._routes = []

    def add(self, method, path, handler):
        self._routes.append((method, path.strip("/").split("/"), handler))

    def find(self, request):
        """The handler and path parameters for a request; (None, None) when no route
        matches, ("method", None) when the path exists with other methods only."""
        segments = request.path.strip("/").split("/")
        path_known = False
        for method, pattern, handler in self._routes:
            params = _match(pattern, segments)
            if params is None:
                continue
            path_known = True
            if method == request.method:
                return handler, params
        return ("method" if path_known else None), None


def _match(pattern, segments):
    if len(pattern) != len(segments):
        return None
    params = {}
    for want, got in zip(pattern, segments):
        if want.startswith("{") and want.endswith("}"):
            params[want[1:-1]] = got
        elif want != got:
            return None
    return params
