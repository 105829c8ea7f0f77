"""The online basemap style service: one dark style in the OpenMapTiles schema, with
its vector tiles read from the page's offline archive and its glyphs from the page's
glyph ranges, so the page's basemap switcher can be driven by starting and stopping
the stand-in."""

import gzip
import json
import os
import struct

from web import Answer, json_answer

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
GEODATA = os.path.join(ROOT, "frontend", "geodata")


def _varint(data, pos):
    value = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        value |= (byte & 0x7F) << shift
        if byte < 0x80:
            return value, pos
        shift += 7


def _directory(raw):
    data = gzip.decompress(raw)
    count, pos = _varint(data, 0)
    entries = [[0, 0, 0, 0] for _ in range(count)]  # tile id, offset, length, run length
    last = 0
    for entry in entries:
        delta, pos = _varint(data, pos)
        last += delta
        entry[0] = last
    for entry in entries:
        entry[3], pos = _varint(data, pos)
    for entry in entries:
        entry[2], pos = _varint(data, pos)
    for i, entry in enumerate(entries):
        value, pos = _varint(data, pos)
        if value == 0 and i > 0:
            entry[1] = entries[i - 1][1] + entries[i - 1][2]
        else:
            entry[1] = value - 1
    return entries


def tile_id(z, x, y):
    acc = ((1 << (2 * z)) - 1) // 3
    d = 0
    s = 1 << (z - 1) if z > 0 else 0
    while s > 0:
        rx = 1 if x & s else 0
        ry = 1 if y & s else 0
        d += s * s * ((3 * rx) ^ ry)
        if ry == 0:
            if rx == 1:
                x, y = s - 1 - x, s - 1 - y
            x, y = y, x
        s //= 2
    return acc + d


class Archive:
    """A PMTiles v3 archive (gzip directories and tiles) held in memory."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        if self.data[:7] != b"PMTiles" or self.data[7] != 3:
            raise ValueError("not a PMTiles v3 archive")
        fields = struct.unpack_from("<8Q", self.data, 8)
        self.root = (fields[0], fields[1])
        self.leaves = fields[4]
        self.tiles = fields[6]
        self.min_zoom, self.max_zoom = self.data[100], self.data[101]

    def tile(self, z, x, y):
        wanted = tile_id(z, x, y)
        offset, length = self.root
        for _ in range(4):
            entries = _directory(self.data[offset : offset + length])
            low, high, found = 0, len(entries) - 1, None
            while low <= high:
                mid = (low + high) // 2
                if entries[mid][0] <= wanted:
                    found, low = entries[mid], mid + 1
                else:
                    high = mid - 1
            if found is None:
                return None
            if found[3] == 0:
                offset, length = self.leaves + found[1], found[2]
                continue
            if wanted < found[0] + found[3]:
                start = self.tiles + found[1]
                return gzip.decompress(self.data[start : start + found[2]])
            return None
        return None


class StyleService:
    name = "style"

    def __init__(self):
        self.archive = None

    def reset(self):
        pass

    def configure(self, settings):
        pass

    def routes(self):
        return [
            ("GET", "/styles/dark/style.json", self.style),
            ("GET", "/tiles/{z}/{x}/{y}", self.tile),
            ("GET", "/fonts/{stack}/{range}", self.glyphs),
        ]

    def control_routes(self):
        return []

    def style(self, request):
        base = "http://" + request.headers.get("host", "127.0.0.1")
        document = {
            "version": 8,
            "name": "Stand-in dark",
            "glyphs": base + "/fonts/{fontstack}/{range}.pbf",
            "sources": {
                "openmaptiles": {
                    "type": "vector",
                    "tiles": [base + "/tiles/{z}/{x}/{y}.pbf"],
                    "minzoom": 4,
                    "maxzoom": 10,
                    "attribution": "&copy; OpenStreetMap contributors",
                }
            },
            "layers": [
                {"id": "background", "type": "background", "paint": {"background-color": "rgb(24,26,32)"}},
                {
                    "id": "water",
                    "type": "fill",
                    "source": "openmaptiles",
                    "source-layer": "water",
                    "paint": {"fill-color": "rgb(14,22,38)"},
                },
                {
                    "id": "boundary-land",
                    "type": "line",
                    "source": "openmaptiles",
                    "source-layer": "boundary",
                    "paint": {"line-color": "rgb(90,90,100)", "line-width": 1},
                },
                {
                    "id": "water-name",
                    "type": "symbol",
                    "source": "openmaptiles",
                    "source-layer": "water",
                    "layout": {"text-field": "SEA", "text-font": ["Noto Sans Bold", "Open Sans Bold"]},
                },
            ],
        }
        return json_answer(200, document)

    def tile(self, request):
        if self.archive is None:
            self.archive = Archive(os.path.join(GEODATA, "offline-basemap.pmtiles"))
        try:
            z, x = int(request.params["z"]), int(request.params["x"])
            y = int(request.params["y"].removesuffix(".pbf"))
        except ValueError:
            return Answer(400, b"", "text/plain")
        data = self.archive.tile(z, x, y) if 0 <= z <= 30 else None
        return Answer(200, data or b"", "application/x-protobuf")

    def glyphs(self, request):
        name = request.params["range"].removesuffix(".pbf")
        path = os.path.join(GEODATA, "glyphs", os.path.basename(name) + ".pbf")
        if not os.path.isfile(path):
            return Answer(404, b"", "text/plain")
        with open(path, "rb") as f:
            return Answer(200, f.read(), "application/x-protobuf")
