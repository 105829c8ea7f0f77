#!/usr/bin/env python3
"""A stand-in for the maker's backend, for tests: serves the backend's endpoints on
127.0.0.1 only, over plain HTTP and/or TLS with a test certificate.

    python3 tools/standin/server.py --port 0 [--tls-port 0 --tls-cert C --tls-key K]

Prints one JSON line with the ports it listens on ({"http": 40123, "https": 40124}),
then serves until SIGTERM or SIGINT (or, with --exit-on-stdin-eof, until its standard
input closes, so that it never outlives a test that crashed).

Each service is one module with a class offering routes(), control_routes(), reset()
and configure(settings); add a module to SERVICES to serve more of the backend.
"""

import argparse
import json
import os
import select
import signal
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from account import AccountService
from announcements import AnnouncementsService
from ai_gateway import AiGatewayService
from control import Control, RequestLog, web_page_refusal
from closures import ClosuresService
from cors import CONTROL_PREFIX, cors_headers, preflight
from fishing_data import FishingDataService
from maker import MakerHostsService
from mapdata import MapDataService
from scenarios import Scenarios
from style import StyleService
from update import UpdateService
from web import Answer, Request, Router, error
from weather_data import WeatherDataService
from weather_keys import WeatherKeysService
from zones import ZonesService

SERVICES = [
    AccountService,
    ZonesService,
    MakerHostsService,
    AiGatewayService,
    StyleService,
    FishingDataService,  # before the map-data host: it answers some of its statistics
    MapDataService,
    ClosuresService,
    UpdateService,
    AnnouncementsService,
    WeatherKeysService,
    WeatherDataService,
]
LOOPBACK = "127.0.0.1"
STREAM_HANG_SECONDS = 600


class Backend:
    def __init__(self):
        self.services = {cls.name: cls() for cls in SERVICES}
        for service in self.services.values():
            service.backend = self  # services that need the signed-in user ask the account
            if hasattr(service, "attach"):  # a service that calls other services
                service.attach(self)
        self.scenarios = Scenarios()
        self.log = RequestLog()
        self.control = Control(self)
        self.api = Router()
        self.control_router = Router()
        for service in self.services.values():
            for method, path, handler in service.routes():
                self.api.add(method, path, handler)
            for method, path, handler in service.control_routes():
                self.control_router.add(method, path, handler)
        for method, path, handler in self.control.routes():
            self.control_router.add(method, path, handler)

    def reset(self):
        self.scenarios.reset()
        self.log.reset()
        for service in self.services.values():
            service.reset()

    def handle(self, request):
        answer = preflight(request)
        if answer is not None:
            return answer
        if request.path.startswith(CONTROL_PREFIX):
            return web_page_refusal(request) or self._route(self.control_router, request)
        self.log.add(request)
        rule = self.scenarios.take(request)
        if rule is not None:
            if rule.delay_ms:
                time.sleep(rule.delay_ms / 1000.0)
            scripted = rule.answer()
            if scripted is not None:
                return scripted
        return self._route(self.api, request)

    @staticmethod
    def _route(router, request):
        handler, params = router.find(request)
        if handler is None:
            return error(404, "not_found", "No such endpoint.")
        if handler == "method":
            return error(405, "method_not_allowed", "Method not allowed.")
        request.params = params
        return handler(request)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    backend = None  # set by serve()

    def setup(self):
        if isinstance(self.request, ssl.SSLSocket):
            self.request.settimeout(10)
            self.request.do_handshake()
        super().setup()

    def _serve(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        request = Request(self.command, self.path, self.headers, body)
        try:
            answer = self.backend.handle(request)
        except Exception as exc:  # a stand-in bug must show as a 500, not a hang
            answer = error(500, "standin_failure", f"{type(exc).__name__}: {exc}")
        if answer.drop:
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        if answer.stream is not None:
            self._send_stream(answer)
            return
        self.send_response(answer.status)
        if answer.content_type:
            self.send_header("Content-Type", answer.content_type)
        for name, value in {**cors_headers(self.headers, self.path), **answer.headers}.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(answer.body) + (1 if answer.truncate else 0)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(answer.body)
        if answer.truncate:
            self.wfile.flush()
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def _send_stream(self, answer):
        self.send_response(answer.status)
        if answer.content_type:
            self.send_header("Content-Type", answer.content_type)
        for name, value in {**cors_headers(self.headers, self.path), **answer.headers}.items():
            self.send_header(name, value)
        self.send_header("Cache-Control", "no-cache")
        chunked = answer.length is None
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(answer.length))
        self.end_headers()
        for step in answer.stream:
            if step[0] == "chunk" and step[1]:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(step[1]), step[1]) if chunked else step[1])
            elif step[0] == "sleep":
                if self._client_gone_within(step[1]):
                    break
            elif step[0] == "hang":
                self._client_gone_within(STREAM_HANG_SECONDS)
                break
            elif step[0] == "close":
                break
        else:
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
            return
        self.close_connection = True
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def _client_gone_within(self, seconds):
        """Waits up to `seconds`; True as soon as the client closed its end."""
        end = time.monotonic() + seconds
        while (left := end - time.monotonic()) > 0:
            readable, _, _ = select.select([self.connection], [], [], min(left, 0.05))
            if readable:
                try:
                    if not self.connection.recv(1, socket.MSG_PEEK):
                        return True
                except ValueError:  # TLS sockets cannot peek: only the time tells
                    time.sleep(min(left, 0.05))
                except OSError:
                    return True
        return False

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = do_HEAD = do_OPTIONS = _serve

    def handle_one_request(self):
        try:
            super().handle_one_request()
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, TimeoutError):
            self.close_connection = True  # the client gave up (a test's time limit)

    def log_message(self, format, *args):  # the request log is the tests' record
        pass


class Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # broken connections are part of the tests


class StopRequest:
    """Whether the stand-in has been asked to stop: by SIGTERM or SIGINT, or by its standard
    input closing. Python runs a signal handler in the main thread between two of its steps,
    which may be inside `wait` below while that thread holds the event's lock: a handler that
    set the event would wait for that lock, held by the very thread it interrupted, forever
    (a stand-in that never stopped and a test run stuck in its teardown). So a signal only
    sets a flag, which takes no lock, and the timed wait reads it."""

    def __init__(self):
        self.signalled = False
        self.stdin_closed = threading.Event()

    def on_signal(self, *_):
        self.signalled = True

    def install(self):
        signal.signal(signal.SIGTERM, self.on_signal)
        signal.signal(signal.SIGINT, self.on_signal)

    def watch_stdin(self):
        threading.Thread(target=self._wait_for_stdin_eof, daemon=True).start()

    def _wait_for_stdin_eof(self):
        # Unbuffered: a buffered reader's lock held by this thread would upset shutdown.
        while os.read(0, 4096):
            pass
        self.stdin_closed.set()

    def wait(self):
        # A timed wait: the kernel may hand a signal to a serving thread, and Python runs the
        # handler only when the main thread wakes, which an untimed wait might never do.
        while not self.signalled and not self.stdin_closed.wait(0.2):
            pass


def serve(args):
    backend = Backend()
    Handler.backend = backend
    servers = {}
    if args.port is not None:
        servers["http"] = Server((LOOPBACK, args.port), Handler)
    if args.tls_port is not None:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        tls = Server((LOOPBACK, args.tls_port), Handler)
        tls.socket = context.wrap_socket(tls.socket, server_side=True, do_handshake_on_connect=False)
        servers["https"] = tls
    if not servers:
        sys.exit("nothing to serve: give --port and/or --tls-port")

    stop = StopRequest()
    for server in servers.values():
        threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True).start()
    stop.install()
    if args.exit_on_stdin_eof:
        stop.watch_stdin()

    print(json.dumps({name: server.server_address[1] for name, server in servers.items()}), flush=True)
    stop.wait()
    for server in servers.values():
        server.shutdown()
        server.server_close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, help="plain HTTP port on 127.0.0.1 (0: any free port)")
    parser.add_argument("--tls-port", type=int, help="TLS port on 127.0.0.1 (0: any free port)")
    parser.add_argument("--tls-cert", help="PEM certificate chain for the TLS port")
    parser.add_argument("--tls-key", help="PEM private key for the TLS port")
    parser.add_argument("--exit-on-stdin-eof", action="store_true", help="stop when standard input closes")
    args = parser.parse_args()
    if args.tls_port is not None and not (args.tls_cert and args.tls_key):
        parser.error("--tls-port needs --tls-cert and --tls-key")
    serve(args)


if __name__ == "__main__":
    main()
