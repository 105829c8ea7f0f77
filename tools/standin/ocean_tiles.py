"""Value tiles and Terrarium depth tiles as PNG, with a cache of recent tiles.

A value tile codes one field per pixel: q = round((quantity - min) / (max - min) · 65535)
in red (high byte) and green (low byte), blue 0, alpha 255 for data and 0 for none.
Data pixels are always fully opaque, so a reader that premultiplies alpha still reads
the codes right. Fields are evaluated on at most 128 × 128 points per tile and each
point fills a square of pixels: a 512-pixel tile costs 16 384 evaluations.
"""

import math
import struct
import threading
import zlib
from collections import OrderedDict

import ocean_layers

MAX_SAMPLES = 128
CACHE_TILES = 256
NO_DATA = b"\x00\x00\x00\x00"
_PIXELS = [bytes((q >> 8, q & 255, 0, 255)) for q in range(65536)]


def tile_lons(z, x, n):
    scale = 360.0 / (n * 2 ** z)
    return [(x * n + j + 0.5) * scale - 180.0 for j in range(n)]


def tile_lats(z, y, n):
    scale = 2 ** z * n
    return [math.degrees(math.atan(math.sinh(math.pi * (1 - 2 * (y * n + i + 0.5) / scale)))) for i in range(n)]


def png(width, height, scanlines):
    """An RGBA PNG from scanlines: a filter byte, then width × 4 bytes."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(scanlines)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 3)) + chunk(b"IEND", b"")


_BLOCKS = {1: _PIXELS}


def _pixel_runs(block):
    """Each code's pixel repeated block times (made once per block size)."""
    runs = _BLOCKS.get(block)
    if runs is None:
        runs = _BLOCKS[block] = [p * block for p in _PIXELS]
    return runs


def _scanlines(rows, block):
    """Rows of pixel runs to scanlines (filter byte included), each repeated block times."""
    lines = []
    for row in rows:
        lines.extend([b"\x00" + b"".join(row)] * block)
    return lines


def _samples(size):
    n = min(size, MAX_SAMPLES)
    while size % n:
        n -= 1
    return n, size // n


def value_tile(layer_id, z, x, y, size=512, time=None, depth=None, field="value"):
    spec = ocean_layers.BY_ID[layer_id]
    n, block = _samples(size)
    rows = ocean_layers.values(layer_id, tile_lons(z, x, n), tile_lats(z, y, n), time, depth, field)
    enc = ocean_layers.encoding_of(spec, field)
    lo, span = enc["min"], enc["max"] - enc["min"]
    log = field != "gradient" and spec.get("transfer") == "log10"
    if log:
        rows = [[None if v is None else math.log10(v if v > 1e-12 else 1e-12) for v in row] for row in rows]
    runs, none = _pixel_runs(block), NO_DATA * block
    scale = 65535.0 / span
    pixels = [
        [none if v is None else runs[0 if v <= lo else 65535 if (q := (v - lo) * scale) >= 65535 else int(q + 0.5)]
         for v in row]
        for row in rows
    ]
    return png(size, size, _scanlines(pixels, block))


def _spans(size, block):
    """For each pixel, the two samples it lies between and its weight on the second:
    samples sit at the centres of the blocks, pixels beyond the outer centres take the
    nearest sample."""
    n = size // block
    out = []
    for p in range(size):
        t = min(max((p + 0.5) / block - 0.5, 0.0), n - 1.0)
        a = int(t)
        b = min(a + 1, n - 1)
        out.append((a, b, t - a))
    return out


def terrarium_tile(z, x, y, size=512):
    """Elevation tiles: (R·256 + G + B/256) - 32768 metres; the sea floor below zero.

    Unlike value tiles, elevations are interpolated between the samples: hill shading
    shows every step of a blocky surface as a stripe.
    """
    n, block = _samples(size)
    rows = ocean_layers.values("ocean-depth", tile_lons(z, x, n), tile_lats(z, y, n))
    heights = [[20.0 if d is None else -d for d in row] for row in rows]
    spans = _spans(size, block)
    across = [[r[a] + (r[b] - r[a]) * f for a, b, f in spans] for r in heights]
    lines = []
    for a, b, f in spans:
        top, bottom = across[a], across[b]
        line = bytearray(1 + size * 4)
        k = 1
        for h0, h1 in zip(top, bottom):
            code = 32768.0 + h0 + (h1 - h0) * f
            whole = int(code)
            line[k] = whole >> 8
            line[k + 1] = whole & 255
            line[k + 2] = int((code - whole) * 256)
            line[k + 3] = 255
            k += 4
        lines.append(bytes(line))
    return png(size, size, lines)


class TileCache:
    """The last tiles made, by request; the map asks for the same tiles again and again."""

    def __init__(self, limit=CACHE_TILES):
        self._lock = threading.Lock()
        self._tiles = OrderedDict()
        self._limit = limit

    def get(self, key, make):
        with self._lock:
            tile = self._tiles.get(key)
            if tile is not None:
                self._tiles.move_to_end(key)
                return tile
        tile = make()
        with self._lock:
            self._tiles[key] = tile
            while len(self._tiles) > self._limit:
                self._tiles.popitem(last=False)
        return tile

    def clear(self):
        with self._lock:
            self._tiles.clear()
