"""The stand-in's cross-origin answers, as a page fetching it directly needs them."""

import http.client
import json
import unittest

from served import ServedTestCase  # puts the stand-in on the import path

import server  # noqa: E402


class Cors(ServedTestCase):
    def request(self, method, path, headers):
        connection = http.client.HTTPConnection(server.LOOPBACK, self.httpd.server_address[1], timeout=10)
        connection.request(method, path, headers=headers)
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_preflight_allows_the_asked_headers_and_stays_out_of_the_log(self):
        response, body = self.request("OPTIONS", "/api/v1/announcements", {
            "Origin": "pelora://localhost",
            "Access-Control-Request-Method": "GET",
            "Access-Control-Request-Headers": "authorization, x-data-token",
        })
        self.assertEqual(response.status, 204)
        self.assertEqual(body, b"")
        self.assertEqual(response.getheader("Access-Control-Allow-Origin"), "pelora://localhost")
        self.assertEqual(response.getheader("Access-Control-Allow-Headers"), "authorization, x-data-token")
        self.assertIn("GET", response.getheader("Access-Control-Allow-Methods"))
        self.assertEqual(self.backend.log.entries(), [])

    def test_answers_allow_the_asking_origin_only_when_there_is_one(self):
        response, body = self.request("GET", "/maker/text", {"Origin": "http://127.0.0.1:1420"})
        self.assertEqual(response.status, 200)
        self.assertEqual(response.getheader("Access-Control-Allow-Origin"), "http://127.0.0.1:1420")
        self.assertEqual(response.getheader("Vary"), "Origin")
        refused, body = self.request("GET", "/api/v1/me", {"Origin": "pelora://localhost"})
        self.assertEqual(refused.status, 401)  # errors too, so the page can read them
        self.assertEqual(refused.getheader("Access-Control-Allow-Origin"), "pelora://localhost")
        self.assertEqual(json.loads(body)["errorCode"], "unauthorized")
        plain, _ = self.request("GET", "/maker/text", {})
        self.assertIsNone(plain.getheader("Access-Control-Allow-Origin"))

    def test_only_the_apps_own_and_loopback_origins_are_answered(self):
        for origin, allowed in [
            ("pelora://localhost", True),
            ("http://127.0.0.1:1420", True),
            ("http://localhost:5173", True),
            ("https://127.0.0.2", True),
            ("http://[::1]:8080", True),
            ("https://evil.example", False),
            ("http://127.0.0.1.evil.example", False),
            ("http://localhost.evil.example:1420", False),
            ("http://127.0.0.1:1420/x", False),
            ("pelora://localhost.evil.example", False),
            ("null", False),
        ]:
            with self.subTest(origin=origin):
                response, _ = self.request("GET", "/maker/text", {"Origin": origin})
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Access-Control-Allow-Origin"), origin if allowed else None)
                preflight, _ = self.request("OPTIONS", "/maker/text", {
                    "Origin": origin,
                    "Access-Control-Request-Method": "POST",
                })
                self.assertEqual(preflight.status, 204 if allowed else 403)
                self.assertEqual(preflight.getheader("Access-Control-Allow-Origin"), origin if allowed else None)

    def test_the_request_log_answers_no_web_page(self):
        self.request("POST", "/api/v1/auth/login", {"Content-Type": "application/json"})
        for origin in ["https://evil.example", "pelora://localhost", "http://127.0.0.1:1420"]:
            with self.subTest(origin=origin):
                refused, body = self.request("GET", "/__standin/requests", {"Origin": origin})
                self.assertEqual(refused.status, 403)
                self.assertIsNone(refused.getheader("Access-Control-Allow-Origin"))
                self.assertNotIn(b"/api/v1/auth/login", body)
                preflight, _ = self.request("OPTIONS", "/__standin/reset", {
                    "Origin": origin,
                    "Access-Control-Request-Method": "POST",
                })
                self.assertEqual(preflight.status, 403)
                self.assertIsNone(preflight.getheader("Access-Control-Allow-Origin"))
        # A test's own client sends no Origin.
        log, body = self.request("GET", "/__standin/requests", {})
        self.assertEqual(log.status, 200)
        self.assertEqual([entry["path"] for entry in json.loads(body)], ["/api/v1/auth/login"])

    def test_a_plain_options_request_reaches_the_services(self):
        response, _ = self.request("OPTIONS", "/maker/text", {"Origin": "pelora://localhost"})
        self.assertEqual(response.status, 405)


if __name__ == "__main__":
    unittest.main()
