"""Cross-origin answers: the page fetches some of the maker's services itself (the
map-data host, announcements, the online style) rather than through the native
proxies, from its own origin (pelora://localhost in the application, the development
server or a test page on this computer). Only those origins are answered: a web page
from anywhere else, open in a browser on the same machine, must not read what the
stand-in holds. Preflights are answered here without reaching a service or the request
log; the control endpoints answer no web page at all (see control.py)."""

import re

from web import Answer

APP_ORIGIN = "pelora://localhost"
# http(s) on a loopback host, any port; nothing may follow the port.
LOOPBACK_ORIGIN = re.compile(r"https?://(localhost|127(\.[0-9]{1,3}){3}|\[::1\])(:[0-9]{1,5})?")
CONTROL_PREFIX = "/__standin/"
ALLOWED_METHODS = "GET, POST, PUT, PATCH, DELETE, OPTIONS"
EXPOSED_HEADERS = "Content-Type, Content-Length, Retry-After"


def allowed_origin(origin):
    return origin == APP_ORIGIN or LOOPBACK_ORIGIN.fullmatch(origin or "") is not None


def cors_headers(headers, path):
    """The headers that let `headers`' origin read the answer to `path`, or none."""
    origin = headers.get("Origin")
    if not origin or path.startswith(CONTROL_PREFIX) or not allowed_origin(origin):
        return {}
    return {"Access-Control-Allow-Origin": origin, "Vary": "Origin", "Access-Control-Expose-Headers": EXPOSED_HEADERS}


def preflight(request):
    """The answer to a CORS preflight, or None for any other request. A preflight of
    another origin, or for a control endpoint, is refused: the browser then sends
    nothing."""
    if request.method != "OPTIONS" or "access-control-request-method" not in request.headers:
        return None
    origin = request.headers.get("origin")
    if request.path.startswith(CONTROL_PREFIX) or not allowed_origin(origin):
        return Answer(403, b"", None)
    asked = request.headers.get("access-control-request-headers", "")
    headers = {"Access-Control-Allow-Methods": ALLOWED_METHODS, "Access-Control-Max-Age": "600"}
    if asked:
        headers["Access-Control-Allow-Headers"] = asked
    return Answer(204, b"", None, headers)
