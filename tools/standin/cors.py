"""Cross-origin answers: the page fetches some of the maker's services itself (the
map-data host, announcements) rather than through the native proxies, from its own
origin (pelora://localhost in the application, the development server, a test page),
so every answer allows the asking origin, and preflights are answered here without
reaching a service or the request log."""

from web import Answer

ALLOWED_METHODS = "GET, POST, PUT, PATCH, DELETE, OPTIONS"
EXPOSED_HEADERS = "Content-Type, Content-Length, Retry-After"


def cors_headers(headers):
    origin = headers.get("Origin")
    if not origin:
        return {}
    return {"Access-Control-Allow-Origin": origin, "Vary": "Origin", "Access-Control-Expose-Headers": EXPOSED_HEADERS}


def preflight(request):
    """The answer to a CORS preflight, or None for any other request."""
    if request.method != "OPTIONS" or "access-control-request-method" not in request.headers:
        return None
    asked = request.headers.get("access-control-request-headers", "")
    headers = {"Access-Control-Allow-Methods": ALLOWED_METHODS, "Access-Control-Max-Age": "600"}
    if asked:
        headers["Access-Control-Allow-Headers"] = asked
    return Answer(204, b"", None, headers)
