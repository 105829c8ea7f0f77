"""Contour lines and sample grids of the map-data host: joined, smooth lines at round
levels, and samples on the world's pixel grid with the flow of currents."""

import json
import math
import os
import sys
import unittest
from unittest import mock
from types import SimpleNamespace

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import mapdata  # noqa: E402

DAY = "2025-06-01"


def ask(service, handler, layer, **query):
    answer = getattr(service, handler)(SimpleNamespace(params={"layer": layer},
                                                       query={k: str(v) for k, v in query.items()}))
    return json.loads(answer.body)


class ContourTest(unittest.TestCase):
    def test_lines_are_joined_and_smoothed_at_round_levels(self):
        service = mapdata.MapDataService()
        rough = ask(service, "contours", "ocean-temp-depth", bbox="104,4,118,20", count=12, smooth=0, time=DAY)
        smooth = ask(service, "contours", "ocean-temp-depth", bbox="104,4,118,20", count=12, smooth=2, time=DAY)
        self.assertGreater(len(rough["features"]), 3)
        self.assertGreater(max(len(f["geometry"]["coordinates"]) for f in rough["features"]), 40)
        self.assertGreater(sum(len(f["geometry"]["coordinates"]) for f in smooth["features"]),
                           2 * sum(len(f["geometry"]["coordinates"]) for f in rough["features"]))
        values = sorted({f["properties"]["value"] for f in rough["features"]})
        steps = {round(b - a, 6) for a, b in zip(values, values[1:])}
        self.assertEqual(len(steps), 1, values)
        step = steps.pop()
        self.assertIn(step / 10 ** math.floor(math.log10(step)), (1, 2, 2.5, 5))
        self.assertTrue(any(f["properties"]["major"] for f in rough["features"]))

    def test_levels_asked_for_are_kept(self):
        service = mapdata.MapDataService()
        answer = ask(service, "contours", "ocean-depth", bbox="104,4,118,20", levels="200,1000")
        self.assertEqual({f["properties"]["label"] for f in answer["features"]}, {"200", "1000"})


class SampleTest(unittest.TestCase):
    def test_samples_lie_on_the_world_grid_with_the_flow(self):
        service = mapdata.MapDataService()
        answer = ask(service, "samples", "ocean-currents", bbox="108,8,114,14", zoom=6, density=5, time=DAY)
        self.assertEqual(answer["spacing"], 20)
        cell = 20 / (512 * 2 ** 6) * 360
        for feature in answer["features"][:50]:
            lon = feature["geometry"]["coordinates"][0]
            k = (lon + 180) / cell - 0.5
            self.assertAlmostEqual(k, round(k), places=2)
            props = feature["properties"]
            self.assertAlmostEqual(math.hypot(props["u"], props["v"]), props["speed"], places=3)
        sparse = ask(service, "samples", "ocean-currents", bbox="108,8,114,14", zoom=6, density=1, time=DAY)
        self.assertEqual(sparse["spacing"], 64)
        self.assertLess(len(sparse["features"]), len(answer["features"]))

    def test_a_wide_box_thins_the_grid(self):
        service = mapdata.MapDataService()
        answer = ask(service, "samples", "ocean-temp-depth", bbox="99,0,120,25", zoom=8, density=5, time=DAY)
        self.assertLessEqual(len(answer["features"]), mapdata.MAX_SAMPLES)
        self.assertGreater(answer["spacing"], 20)


if __name__ == "__main__":
    unittest.main()


class SpeciesHabitatTest(unittest.TestCase):
    def ask(self, species, **query):
        service = mapdata.MapDataService()
        answer = service.species(SimpleNamespace(params={"species": species}, query=query))
        return answer.status, json.loads(answer.body)

    def test_rail_species_have_zones_and_only_some_a_catalogue_grid(self):
        catalog = {layer["id"] for layer in mapdata.ocean_layers.LAYERS}
        for species, grid in (("ca_thu", "fish-habitat-ca_thu"), ("muc", None)):
            status, body = self.ask(species, time=DAY)
            self.assertEqual(status, 200)
            result = body["result"]
            self.assertEqual(result["grid"], grid)
            self.assertEqual(f"fish-habitat-{species}" in catalog, grid is not None)
            habitat = result["layers"]["habitat"]["geojson"]["features"]
            ranks = [f["properties"]["probability_rank"] for f in result["layers"]["probability"]["geojson"]["features"]]
            self.assertTrue(habitat and all(f["properties"]["habitat_score"] >= 75 for f in habitat))
            self.assertEqual(ranks, [3, 2, 1])

    def test_unknown_species_is_not_found(self):
        self.assertEqual(self.ask("skipjack-tuna")[0], 404)


class DelayTest(unittest.TestCase):
    def test_one_answer_kind_is_delayed_and_unknown_kinds_are_refused(self):
        service = mapdata.MapDataService()
        request = SimpleNamespace(json={"stats": 3000}, params={"layer": "ocean-temp-depth"},
                                  query={"bbox": "104,4,118,20", "time": DAY, "lat": "10", "lon": "110",
                                         "layers": "ocean-temp-depth"})
        self.assertEqual(service.set_delays(request).status, 200)

        def slept(handler):
            with mock.patch.object(mapdata.time, "sleep") as sleep:
                self.assertEqual(service._host(handler)(request).status, 200)
            return [call.args[0] for call in sleep.call_args_list]

        self.assertEqual(slept(service.stats), [3.0])
        self.assertEqual(slept(service.point), [])
        request.json = {"statistics": 10}
        self.assertEqual(service.set_delays(request).status, 400)
        request.json = {"stats": -1}
        self.assertEqual(service.set_delays(request).status, 400)
        service.reset()
        self.assertEqual(slept(service.stats), [])


class TrickleTest(unittest.TestCase):
    def test_one_answer_kind_comes_in_pieces_and_bad_settings_are_refused(self):
        service = mapdata.MapDataService()
        request = SimpleNamespace(json={"stats": {"pieces": 4, "everyMs": 250}}, params={"layer": "ocean-temp-depth"},
                                  query={"bbox": "104,4,118,20", "time": DAY, "lat": "10", "lon": "110",
                                         "layers": "ocean-temp-depth"})
        self.assertEqual(service.set_trickles(request).status, 200)
        whole = service.stats(request).body
        answer = service._host(service.stats)(request)
        self.assertEqual(answer.length, len(whole))
        chunks = [step[1] for step in answer.stream if step[0] == "chunk"]
        self.assertEqual((len(chunks), b"".join(chunks)), (4, whole))
        self.assertEqual([step for step in answer.stream if step[0] == "sleep"], [("sleep", 0.25)] * 4)
        self.assertIsNone(service._host(service.point)(request).stream)
        for bad in ({"statistics": {"pieces": 2, "everyMs": 1}}, {"stats": {"pieces": 0, "everyMs": 1}},
                    {"stats": {"pieces": 2}}, {"stats": 5}):
            request.json = bad
            self.assertEqual(service.set_trickles(request).status, 400)
        service.reset()
        self.assertIsNone(service._host(service.stats)(request).stream)
