"""The account centre's endpoints and the announcements, as the page uses them."""

import http.client
import json
import unittest

from served import ServedTestCase  # puts the stand-in on the import path

import server  # noqa: E402


class AccountCentre(ServedTestCase):
    def call(self, method, path, body=None, token=None):
        connection = http.client.HTTPConnection(server.LOOPBACK, self.httpd.server_address[1], timeout=10)
        headers = {"Content-Type": "application/json"}
        if token:
            headers["Authorization"] = "Bearer " + token
        connection.request(method, path, body=None if body is None else json.dumps(body), headers=headers)
        response = connection.getresponse()
        answer = json.loads(response.read() or b"null")
        connection.close()
        return response.status, answer

    def sign_in(self, device, os_name):
        status, answer = self.call("POST", "/api/v1/auth/login", {
            "login": "captain", "password": "sea-breeze-42", "device_name": device, "device_os": os_name})
        self.assertEqual(status, 200)
        return answer["result"]["accessToken"]

    def test_profile_changes_only_the_sent_members(self):
        token = self.sign_in("Wheelhouse PC", "Debian 12")
        status, answer = self.call("PUT", "/api/v1/me/profile", {"name": " Nguyễn Văn Bình ", "phone": None}, token)
        self.assertEqual(status, 200)
        profile = self.call("GET", "/api/v1/me/profile", token=token)[1]["result"]
        self.assertEqual(answer["result"], profile)
        self.assertEqual((profile["name"], profile["phone"]), ("Nguyễn Văn Bình", None))
        self.assertEqual((profile["vessel_name"], profile["country"]), ("Hải Âu 27", "VN"))
        self.assertEqual(self.call("GET", "/api/v1/me", token=token)[1]["result"]["fullname"], "Nguyễn Văn Bình")

    def test_profile_refuses_long_texts_and_an_empty_name(self):
        token = self.sign_in("Wheelhouse PC", "Debian 12")
        for body in ({"home_port": "x" * 121}, {"name": "  "}, {"phone": 12}):
            status, answer = self.call("PUT", "/api/v1/me/profile", body, token)
            self.assertEqual((status, answer["errorCode"]), (400, "validation_failed"), body)
        self.assertEqual(self.call("GET", "/api/v1/me/profile")[0], 401)

    def test_sessions_name_the_current_one_and_end_another(self):
        phone = self.sign_in("Galaxy A54", "Android 14")
        token = self.sign_in("Wheelhouse PC", "Debian 12")
        sessions = self.call("GET", "/api/v1/me/sessions", token=token)[1]["result"]["items"]
        current = {s["device_name"]: s["current"] for s in sessions}
        self.assertEqual(current, {"Galaxy A54": False, "Wheelhouse PC": True})
        other = next(s["id"] for s in sessions if not s["current"])
        mine = next(s["id"] for s in sessions if s["current"])
        self.assertEqual(self.call("DELETE", f"/api/v1/me/sessions/{mine}", token=token)[0], 400)
        self.assertEqual(self.call("DELETE", f"/api/v1/me/sessions/{other}", token=token)[0], 200)
        self.assertEqual(self.call("GET", "/api/v1/me/profile", token=phone)[0], 401)
        self.assertEqual(self.call("DELETE", f"/api/v1/me/sessions/{other}", token=token)[0], 404)
        left = self.call("GET", "/api/v1/me/sessions", token=token)[1]["result"]["items"]
        self.assertEqual([s["device_name"] for s in left], ["Wheelhouse PC"])

    def test_announcements_as_set_and_a_failing_status(self):
        items = [{"id": 7, "level": "warning", "title_vi": "Bão số 3"}]
        self.call("POST", "/__standin/announcements", {"items": items})
        self.assertEqual(self.call("GET", "/api/v1/announcements?client=desktop")[1], {"result": items})
        self.assertEqual(self.call("GET", "/api/v1/announcements")[0], 400)
        self.call("POST", "/__standin/announcements", {"status": 503})
        self.assertEqual(self.call("GET", "/api/v1/announcements?client=desktop")[0], 503)


if __name__ == "__main__":
    unittest.main()
