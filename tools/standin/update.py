"""The update service: the release document offered to a running version, and the
update packages themselves, sent in pieces the way a test asks for.

    GET /api/desktop/updates/{target}/{arch}/{version}?bundle_type=..&channel=..
        200 with the release document the test set, unchanged (the client compares the
        versions itself), or 204 when none is set.
    GET /downloads/{name}
        the package the test set under that name.
"""

import base64
import threading

from web import Answer, error, json_answer, result


class UpdateService:
    name = "update"

    def __init__(self):
        self._lock = threading.Lock()
        self.reset()

    def reset(self):
        with self._lock:
            self.document = None
            self.packages = {}

    def configure(self, settings):
        pass

    def routes(self):
        return [
            ("GET", "/api/desktop/updates/{target}/{arch}/{version}", self.release),
            ("GET", "/downloads/{name}", self.download),
        ]

    def control_routes(self):
        return [
            ("POST", "/__standin/update/release", self.set_release),
            ("POST", "/__standin/update/package", self.set_package),
        ]

    # -- the service ---------------------------------------------------------------

    def release(self, request):
        with self._lock:
            document = self.document
        if document is None:
            return Answer(204)
        return json_answer(200, document)

    def download(self, request):
        with self._lock:
            package = self.packages.get(request.params["name"])
        if package is None:
            return error(404, "not_found", "No such package.")
        body = package["body"]
        length = None if package["lengthless"] else len(body)
        return Answer(200, content_type="application/octet-stream", stream=_pieces(package), length=length)

    # -- control -------------------------------------------------------------------

    def set_release(self, request):
        """{"document": {...} | null}: what the release endpoint answers."""
        body = request.json if isinstance(request.json, dict) else {}
        with self._lock:
            self.document = body.get("document")
        return result({"ok": True})

    def set_package(self, request):
        """{"name", "bodyBase64", "chunkSize"? (65536), "chunkDelayMs"? (0),
        "lengthless"? (false: with Content-Length; true: chunked without one),
        "stallAfter"? (bytes sent before a pause), "stallMs"? (the pause)}"""
        body = request.json
        if not isinstance(body, dict) or not isinstance(body.get("name"), str) or "bodyBase64" not in body:
            return error(400, "validation_failed", 'expected {"name": ..., "bodyBase64": ...}')
        package = {
            "body": base64.b64decode(body["bodyBase64"]),
            "chunk_size": max(1, int(body.get("chunkSize", 65536))),
            "chunk_delay": float(body.get("chunkDelayMs", 0)) / 1000.0,
            "lengthless": bool(body.get("lengthless", False)),
            "stall_after": body.get("stallAfter"),
            "stall": float(body.get("stallMs", 0)) / 1000.0,
        }
        with self._lock:
            self.packages[body["name"]] = package
        return result({"ok": True})


def _pieces(package):
    """The body in pieces of chunkSize bytes, cut also where the stall begins."""
    body = package["body"]
    stall_at = package["stall_after"]
    cuts = set(range(0, len(body), package["chunk_size"]))
    if stall_at is not None and 0 <= stall_at < len(body):
        cuts.add(stall_at)
    starts = sorted(cuts)
    for start, end in zip(starts, starts[1:] + [len(body)]):
        if start == stall_at:
            yield ("sleep", package["stall"])
        elif start and package["chunk_delay"]:
            yield ("sleep", package["chunk_delay"])
        yield ("chunk", body[start:end])
