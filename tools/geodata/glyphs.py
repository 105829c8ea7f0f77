#!/usr/bin/python3
"""Usage: glyphs.py GLYPH_DIR LICENCE_FILE [FIRST_CODE_POINT_OF_ONE_RANGE]

Writes the map's glyph ranges ("Noto Sans Regular") as signed-distance-field PBFs.

Each glyph is rendered four times larger than the 24 px the map library lays text out
at, its signed distance to the outline is measured on that fine grid and sampled back
to 24 px cells. The encoding is the one the map library expects of glyph PBFs: a
3-cell border around the ink box, the outline at value 192, 8 cells of distance
between full and empty.
"""

import sys
from pathlib import Path

import freetype
import numpy as np
from scipy.ndimage import distance_transform_edt

FONT_DIR = Path("/usr/share/fonts/truetype/noto")
# The first font holding a code point draws it; Thai and the symbol ranges fall back.
FONTS = ["NotoSans-Regular.ttf", "NotoSansThai-Regular.ttf", "NotoSansMath-Regular.ttf",
         "NotoSansSymbols-Regular.ttf"]
STACK_NAME = "Noto Sans Regular"
RANGES = [0, 256, 768, 3584, 7680, 8192, 8448, 8704]

EM = 24         # the map library's layout size of one em
SCALE = 4       # rendering is this much finer than the layout grid
BORDER = 3      # cells of distance field around the ink box
RADIUS = 8      # cells of distance from full to empty
CUTOFF = 0.25   # the outline sits at 1 - CUTOFF of full scale


def open_faces():
    faces = []
    for name in FONTS:
        face = freetype.Face(str(FONT_DIR / name))
        face.set_pixel_sizes(0, EM * SCALE)
        faces.append(face)
    return faces


def ascender_cells(face):
    # The map library puts the baseline of its 24-px line 17 px below the line's top
    # offset; glyph tops are measured from the font's ascender, as glyph servers do.
    return round(face.ascender * EM / face.units_per_EM)


def render(face, code_point):
    face.load_char(chr(code_point), freetype.FT_LOAD_RENDER | freetype.FT_LOAD_NO_HINTING)
    slot = face.glyph
    bitmap = slot.bitmap
    rows, width = bitmap.rows, bitmap.width
    advance = round(slot.linearHoriAdvance / 65536 / SCALE)
    if rows == 0 or width == 0:
        return None, advance
    ink = np.array(bitmap.buffer, dtype=np.uint8).reshape(rows, bitmap.pitch)[:, :width]
    return (ink, slot.bitmap_left, slot.bitmap_top), advance


def signed_distance_cells(ink, left_fine, top_fine):
    """The glyph's distance field on the 24-px grid, with its metrics."""
    rows, width = ink.shape
    left = left_fine // SCALE
    right = -(-(left_fine + width) // SCALE)
    top = -(-top_fine // SCALE)
    bottom = (top_fine - rows) // SCALE
    cells_w = right - left + 2 * BORDER
    cells_h = top - bottom + 2 * BORDER
    canvas = np.zeros((cells_h * SCALE, cells_w * SCALE), dtype=bool)
    x0 = left_fine - (left - BORDER) * SCALE
    y0 = (top + BORDER) * SCALE - top_fine
    canvas[y0:y0 + rows, x0:x0 + width] = ink >= 128
    outside = distance_transform_edt(~canvas)
    inside = distance_transform_edt(canvas)
    # Distances between pixel centres overshoot the outline by half a fine pixel.
    fine = np.where(canvas, -(inside - 0.5), outside - 0.5) / SCALE
    cells = fine.reshape(cells_h, SCALE, cells_w, SCALE).mean(axis=(1, 3))
    values = np.clip(np.rint(255 - 255 * (cells / RADIUS + CUTOFF)), 0, 255).astype(np.uint8)
    return values, left, top, right - left, top - bottom


def varint(value):
    out = bytearray()
    while value >= 0x80:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


def zigzag(value):
    return (value << 1) ^ (value >> 63)


def field_varint(number, value):
    return varint(number << 3) + varint(value)


def field_bytes(number, data):
    return varint((number << 3) | 2) + varint(len(data)) + data


def encode_glyph(code_point, bitmap, width, height, left, top, advance):
    out = field_varint(1, code_point)
    if bitmap is not None:
        out += field_bytes(2, bitmap.tobytes())
    out += field_varint(3, width) + field_varint(4, height)
    out += field_varint(5, zigzag(left)) + field_varint(6, zigzag(top))
    out += field_varint(7, advance)
    return out


def build_range(faces, start):
    glyphs = b""
    for code_point in range(start, start + 256):
        if code_point < 0x20 or 0x7F <= code_point < 0xA0:
            continue  # control characters are never drawn
        face = next((f for f in faces if f.get_char_index(code_point)), None)
        if face is None:
            continue
        rendered, advance = render(face, code_point)
        ascender = ascender_cells(faces[0])
        if rendered is None:
            glyphs += field_bytes(3, encode_glyph(code_point, None, 0, 0, 0, -ascender, advance))
            continue
        values, left, top, width, height = signed_distance_cells(*rendered)
        glyphs += field_bytes(
            3, encode_glyph(code_point, values, width, height, left, top - ascender, advance))
    name = f"{start}-{start + 255}"
    stack = field_bytes(1, STACK_NAME.encode()) + field_bytes(2, name.encode()) + glyphs
    return name, field_bytes(1, stack)


def licence_text(copyright_file=Path("/usr/share/doc/fonts-noto-core/copyright")):
    """The font's copyright lines and the SIL Open Font License, from Debian's record."""
    lines = copyright_file.read_text(encoding="utf-8").splitlines()
    start = lines.index("License: OFL-1.1", lines.index("Files: *")) + 1
    # The licence's own paragraph is the last one that starts with its name.
    text_at = len(lines) - 1 - lines[::-1].index("License: OFL-1.1")
    body = []
    for line in lines[text_at + 1:]:
        if not line.startswith(" "):
            break
        body.append("" if line == " ." else line[1:])
    holders = [line.strip() for line in lines[lines.index("Files: *") + 2:start] if line.startswith("  ")]
    head = ["Noto Sans, Noto Sans Thai, Noto Sans Math, Noto Sans Symbols", ""]
    head += [f"Copyright {holder}" for holder in holders]
    head += ["", "This Font Software is licensed under the SIL Open Font License, Version 1.1.", ""]
    return "\n".join(head + body) + "\n"


def main(out_dir, licence_path, only=None):
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    Path(licence_path).write_text(licence_text(), encoding="utf-8")
    faces = open_faces()
    for start in RANGES:
        if only is not None and start != only:
            continue
        name, data = build_range(faces, start)
        (out / f"{name}.pbf").write_bytes(data)
        print(f"glyphs {name}: {len(data)} bytes")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else None)
