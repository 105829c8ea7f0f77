#!/usr/bin/env python3
"""Time to make a 512 × 512 value tile in the stand-in map-data host (not cached).

    python3 bench/mapdata_tile_bench.py

Prints `name value unit` lines: the median and worst of a set of tiles over the South
China Sea and the Gulf of Thailand, per layer. PELORA_BENCH_SHORT=1: one tile per layer,
for a run that shows the bench still works.
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "standin"))

import coastline  # noqa: E402
import ocean_tiles  # noqa: E402

TILES = [(5, 25, 14), (6, 51, 29), (7, 103, 59), (8, 207, 118), (6, 50, 30), (4, 12, 7)]
LAYERS = [("ocean-temp-depth", "value", 30), ("ocean-temp-depth", "gradient", 0), ("ocean-currents", "value", 0),
          ("ocean-chlorophyll", "value", None), ("fish-habitat-ca_ngu_dai_duong", "value", 0)]


def main():
    tiles = TILES[:1] if os.environ.get("PELORA_BENCH_SHORT") == "1" else TILES
    coastline.coast()  # made once per process, at the first request
    ocean_tiles.value_tile("ocean-depth", 5, 25, 14, 512)  # so is the table of pixel runs
    for layer, field, depth in LAYERS:
        times = []
        for z, x, y in tiles:
            start = time.perf_counter()
            ocean_tiles.value_tile(layer, z, x, y, 512, "2025-06-01", depth, field)
            times.append((time.perf_counter() - start) * 1000)
        name = f"value_tile_512_{layer}_{field}".replace("-", "_")
        print(f"{name}_median {statistics.median(times):.1f} ms")
        print(f"{name}_max {max(times):.1f} ms")


if __name__ == "__main__":
    main()
