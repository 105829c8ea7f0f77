"""Hosts of the maker's domain other than the backend, as the general proxy reaches
them over TLS: a few generic answers under /maker/ for the proxy's tests, and the
administrator sign-in of the general API.

  ANY  /maker/echo           the request as received: method, path, query, headers, body, json
  GET  /maker/text           a short UTF-8 text
  GET  /maker/png            a 1x1 PNG picture
  GET  /maker/bytes/{count}  that many bytes (application/octet-stream, ASCII "a"s)
  GET  /maker/redirect?to=U  302 to U
  GET  /maker/slow?ms=N      answers after N milliseconds
  POST /api/v2/auth/admin/login  {usr, pwd}: admin / harbour-master signs in
"""

import base64
import struct
import time
import zlib

from web import Answer, json_answer

MAX_BYTES = 64 * 1024 * 1024
ADMIN_USER = "admin"
ADMIN_PASSWORD = "harbour-master"
ERROR_OK = 1000
ERROR_CREDENTIALS = 1001


def _png_1x1():
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)  # 1x1, 8-bit RGB
    pixels = zlib.compress(b"\x00\x1f\x6f\xa8")  # filter byte, then a sea blue
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b"")


PNG = _png_1x1()


class MakerHostsService:
    name = "maker"

    def __init__(self):
        self.backend = None

    def reset(self):
        pass

    def configure(self, settings):
        pass

    def routes(self):
        echo = [(method, "/maker/echo", self.echo) for method in ("GET", "POST", "PUT", "PATCH", "DELETE")]
        return echo + [
            ("GET", "/maker/text", self.text),
            ("GET", "/maker/png", self.png),
            ("GET", "/maker/bytes/{count}", self.bytes),
            ("GET", "/maker/redirect", self.redirect),
            ("GET", "/maker/slow", self.slow),
            ("POST", "/api/v2/auth/admin/login", self.admin_login),
        ]

    def control_routes(self):
        return []

    def echo(self, request):
        return json_answer(200, request.log_entry())

    def text(self, request):
        return Answer(200, "Xin chào, ngư dân! 🐟", "text/plain; charset=utf-8")

    def png(self, request):
        return Answer(200, PNG, "image/png")

    def bytes(self, request):
        try:
            count = int(request.params["count"])
        except ValueError:
            count = -1
        if not 0 <= count <= MAX_BYTES:
            return json_answer(400, {"detail": f"count must be 0 to {MAX_BYTES}"})
        return Answer(200, b"a" * count, "application/octet-stream")

    def redirect(self, request):
        return Answer(302, "", None, {"Location": request.query.get("to", "/maker/echo")})

    def slow(self, request):
        time.sleep(min(int(request.query.get("ms", "1000") or 0), 60_000) / 1000.0)
        return json_answer(200, {"slow": True})

    def admin_login(self, request):
        body = request.json if isinstance(request.json, dict) else {}
        if body.get("usr") == ADMIN_USER and body.get("pwd") == ADMIN_PASSWORD:
            token = base64.urlsafe_b64encode(b"admin-" + str(time.time()).encode()).decode()
            return json_answer(200, {"errorCode": ERROR_OK, "message": "OK", "data": {"token": token}})
        return json_answer(200, {"errorCode": ERROR_CREDENTIALS, "message": "Sai tên đăng nhập hoặc mật khẩu"})
