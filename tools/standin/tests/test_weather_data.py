"""The weather service's point data: only the keys the credentials path hands out, the
service's answer form, and "no data" for a place off the chart."""

import http.client
import json
import unittest

from served import ServedTestCase  # puts the stand-in on the import path

import server  # noqa: E402

KEYS = {"client_id": "standin-id", "client_secret": "standin-secret"}
QUERY = "client_id=standin-id&client_secret=standin-secret"


class WeatherData(ServedTestCase):
    def call(self, method, target, value=None):
        connection = http.client.HTTPConnection(server.LOOPBACK, self.httpd.server_address[1], timeout=30)
        body = json.dumps(value) if value is not None else None
        connection.request(method, target, body=body, headers={"Content-Type": "application/json"})
        response = connection.getresponse()
        answer = json.loads(response.read() or b"null")
        connection.close()
        return response.status, answer

    def test_refuses_keys_it_did_not_hand_out(self):
        # Without keys set, none are good, not even empty ones.
        status, body = self.call("GET", "/weather-data/conditions?p=10,108&client_id=&client_secret=")
        self.assertEqual((status, body["error"]["code"]), (401, "invalid_client"))
        self.call("POST", "/__standin/config", {"weatherKeys": KEYS})
        status, body = self.call("GET", "/weather-data/conditions?p=10,108&client_id=standin-id&client_secret=x")
        self.assertEqual((status, body["success"]), (401, False))

    def test_answers_each_section_in_the_service_form(self):
        self.call("POST", "/__standin/config", {"weatherKeys": KEYS})
        for path, member in [
            ("/weather-data/alerts/within?p=10.5,108.2&radius=50mi&limit=10&", ("details", "name")),
            ("/weather-data/threats?p=10.5,108.2&radius=50mi&", ("periods", 0, "storms", 0, "phrase", "long")),
            ("/weather-data/impacts?p=10.5,108.2&activity=general&minseverity=1&", ("periods", 0, "impacts")),
            ("/weather-data/conditions?p=10.5,108.2&", ("periods", 0, "tempC")),
            ("/weather-data/forecasts?p=10.5,108.2&filter=3hr&limit=7&", ("periods", 6, "dateTimeISO")),
        ]:
            status, body = self.call("GET", path + QUERY)
            self.assertEqual((status, body["success"], body["error"]), (200, True, None), path)
            node = body["response"][0]
            for key in member:
                node = node[key]
            self.assertTrue(node, path)

    def test_a_place_off_the_chart_has_no_data(self):
        self.call("POST", "/__standin/config", {"weatherKeys": KEYS})
        status, body = self.call("GET", "/weather-data/alerts/within?p=48.8,2.3&" + QUERY)
        self.assertEqual((status, body["success"], body["error"]["code"], body["response"]), (200, True, "warn_no_data", []))
        _, keys = self.call("GET", "/__standin/requests?path=/weather-data/alerts/within")
        self.assertEqual(len(keys), 1)

    def test_answers_a_fault_of_one_section_until_told_otherwise(self):
        self.call("POST", "/__standin/config", {"weatherKeys": KEYS})
        status, _ = self.call("POST", "/__standin/weather-data/faults", {"nowhere": {"status": 500}})
        self.assertEqual(status, 400)
        self.call("POST", "/__standin/weather-data/faults", {"alerts": {"status": 502, "body": {"message": "Bad gateway"}}})
        status, body = self.call("GET", "/weather-data/alerts/within?p=10.5,108.2&" + QUERY)
        self.assertEqual((status, body), (502, {"message": "Bad gateway"}))
        status, body = self.call("GET", "/weather-data/threats?p=10.5,108.2&" + QUERY)
        self.assertEqual((status, body["success"]), (200, True))
        self.call("POST", "/__standin/weather-data/faults", {})
        status, body = self.call("GET", "/weather-data/alerts/within?p=10.5,108.2&" + QUERY)
        self.assertEqual((status, body["success"]), (200, True))


if __name__ == "__main__":
    unittest.main()
