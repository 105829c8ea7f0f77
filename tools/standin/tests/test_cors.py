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

    def test_a_plain_options_request_reaches_the_services(self):
        response, _ = self.request("OPTIONS", "/maker/text", {"Origin": "pelora://localhost"})
        self.assertEqual(response.status, 405)


if __name__ == "__main__":
    unittest.main()
