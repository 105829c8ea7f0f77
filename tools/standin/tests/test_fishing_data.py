"""The closures and the assistant's fishing data: states that follow the day, the box
filter, and habitat statistics beside the map-data host's own."""

import http.client
import json
import unittest

from served import ServedTestCase  # puts the stand-in on the import path

import server  # noqa: E402


class FishingData(ServedTestCase):
    def get(self, target, headers=None):
        connection = http.client.HTTPConnection(server.LOOPBACK, self.httpd.server_address[1], timeout=30)
        connection.request("GET", target, headers=headers or {})
        response = connection.getresponse()
        body = json.loads(response.read() or b"null")
        connection.close()
        return response.status, body

    def post(self, target, value):
        connection = http.client.HTTPConnection(server.LOOPBACK, self.httpd.server_address[1], timeout=30)
        connection.request("POST", target, body=json.dumps(value), headers={"Content-Type": "application/json"})
        response = connection.getresponse()
        response.read()
        connection.close()
        self.assertEqual(response.status, 200)

    def statuses(self, target):
        status, body = self.get(target)
        self.assertEqual(status, 200)
        return {f["properties"]["id"]: f["properties"]["status"] for f in body["features"]}

    def test_closure_states_follow_the_day(self):
        self.assertEqual(self.statuses("/api/pelora/closures?status=all&date=2026-04-20&include_reference=true"), {
            "vn-bt-spawning": "active", "vn-bachlongvi-nursery": "active", "vn-condao-squid": "inactive",
            "th-gulf-central": "active", "th-andaman-spawning": "active", "vn-honcau-mpa": "protected",
            "th-trat-center": "active", "vn-kiengiang-coastal": "inactive"})
        # Late July: the Con Dao squid season starts within 60 days; the protected area is
        # a reference outline the assistant's lookups do not ask for.
        self.assertEqual(self.statuses("/api/pelora/closures?status=active%2Cupcoming%2Cprotected&date=2026-07-20"),
                         {"vn-condao-squid": "upcoming"})
        status, body = self.get("/api/pelora/closures?status=upcoming&date=2026-07-20")
        props = body["features"][0]["properties"]
        self.assertEqual((props["window_start"], props["days_until_start"], props["days_remaining"]),
                         ("2026-09-01", 43, None))
        self.assertEqual(body["disclaimer"]["th"][:4], "ข้อม")

    def test_closures_carry_every_member_form_the_chart_reads(self):
        status, body = self.get("/api/pelora/closures?status=all&date=2027-01-10&include_reference=true")
        by_id = {f["properties"]["id"]: f for f in body["features"]}
        centre = by_id["th-trat-center"]
        self.assertEqual((centre["geometry"]["type"], centre["properties"]["precision"]), ("Point", "official_center"))
        coastal = by_id["vn-kiengiang-coastal"]["properties"]
        self.assertEqual((coastal["status"], coastal["window_end"], coastal["coastline_derived"]),
                         ("active", "2027-02-28", "true"))
        self.assertTrue(coastal["legal_source_url"].startswith("ftp://"))
        self.assertIsInstance(json.loads(coastal["legal_amendment_urls"]), list)
        self.assertEqual({f["properties"]["precision"] for f in body["features"]},
                         {"legal_vertices", "approximate", "official_center"})

    def test_extra_closures_are_served_on_every_day(self):
        extra = {"type": "Feature", "geometry": {"type": "Point", "coordinates": [100, 10]},
                 "properties": {"id": "x", "status": "active", "name_en": "<b>x</b>"}}
        self.post("/__standin/closures/extra", {"features": [extra]})
        status, body = self.get("/api/pelora/closures?date=2031-03-03")
        self.assertEqual(body["features"][-1], extra)
        self.post("/__standin/closures/extra", {"features": []})
        status, body = self.get("/api/pelora/closures?date=2031-03-03")
        self.assertNotIn("x", [f["properties"]["id"] for f in body["features"]])

    def test_closures_in_a_box(self):
        self.assertEqual(self.statuses("/api/pelora/closures?status=all&date=2026-04-20&bbox=108%2C10%2C109%2C11"),
                         {"vn-bt-spawning": "active"})
        status, body = self.get("/api/pelora/closures?bbox=1,2,3")
        self.assertEqual(status, 400)

    def test_point_summary_needs_a_signed_in_user(self):
        status, _ = self.get("/api/pelora/species/point-summary?lat=10.6&lon=108.5")
        self.assertEqual(status, 401)

    def test_habitat_statistics_of_the_assistants_species_and_the_hosts_own(self):
        box = "bbox=108.0000%2C10.0000%2C109.0000%2C11.0000&time=2026-04-20"
        status, habitat = self.get("/api/ocean/fish-habitat-ca_thu/stats?" + box)
        self.assertEqual(status, 200)
        self.assertEqual(sum(habitat["histogram"]["counts"]), habitat["count"])
        self.assertLessEqual(habitat["p50"], habitat["p75"])
        self.assertEqual(habitat["date"], "2026-04-20")
        status, currents = self.get("/api/ocean/ocean-currents/stats?" + box)
        self.assertEqual(status, 200)
        self.assertLessEqual(currents["min"], currents["mean"])
        self.assertEqual(self.get("/api/ocean/fish-habitat-nobody/stats?" + box)[0], 404)
        self.assertEqual([e["target"] for e in self.backend.log.entries()][0],
                         "/api/ocean/fish-habitat-ca_thu/stats?" + box)


if __name__ == "__main__":
    unittest.main()
