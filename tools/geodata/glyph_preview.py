#!/usr/bin/python3
"""Draws labels beside anchor dots from the glyph PBFs, laid out as the map library
lays out point labels (24-px em, baseline 17 px below the line's offset, glyph boxes
placed by their `left`/`top` metrics), so the vertical placement can be looked at
without the map. Usage: glyph_preview.py GLYPH_DIR OUT.png
"""

import sys
from pathlib import Path

import numpy as np
from PIL import Image

EM = 24
SHAPING_OFFSET = -17
LINE_HEIGHT = 1.2 * EM
BASELINE_OFFSET = 7  # the map library's assumed distance from the line's top to the baseline
BORDER = 3


def read_varint(data, pos):
    value = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, pos


def fields(data):
    pos = 0
    while pos < len(data):
        key, pos = read_varint(data, pos)
        number, kind = key >> 3, key & 7
        if kind == 0:
            value, pos = read_varint(data, pos)
        else:
            length, pos = read_varint(data, pos)
            value, pos = data[pos:pos + length], pos + length
        yield number, value


def load_glyphs(glyph_dir):
    glyphs = {}
    for path in Path(glyph_dir).glob("*.pbf"):
        for _, stack in fields(path.read_bytes()):
            for number, glyph in fields(stack):
                if number != 3:
                    continue
                g = {"bitmap": b""}
                for n, v in fields(glyph):
                    key = {1: "id", 2: "bitmap", 3: "width", 4: "height", 5: "left", 6: "top",
                           7: "advance"}[n]
                    g[key] = v if n not in (5, 6) else (v >> 1) ^ -(v & 1)
                glyphs[g["id"]] = g
    return glyphs


def draw_label(canvas, glyphs, text, anchor_xy, anchor, size, scale, radial=0.6):
    """Adds one label's coverage to `canvas` (a float array), as the shader would."""
    font_scale = size / EM
    k = font_scale * scale  # canvas pixels per layout unit
    advance_total = sum(glyphs[ord(c)]["advance"] for c in text if ord(c) in glyphs)
    h_align = {"left": 0, "right": 1}.get(anchor, 0.5)
    v_align = {"top": 0, "bottom": 1}.get(anchor, 0.5)
    shift_x = -h_align * advance_total
    shift_y = -v_align * LINE_HEIGHT + 0.5 * LINE_HEIGHT
    off_x = {"left": radial * EM, "right": -radial * EM}.get(anchor, 0)
    off_y = {"top": radial * EM - BASELINE_OFFSET, "bottom": -radial * EM + BASELINE_OFFSET}.get(anchor, 0)
    gamma = 0.105 / font_scale
    x = 0.0
    for c in text:
        g = glyphs.get(ord(c))
        if g is None:
            continue
        if g["width"] > 0:
            w, h = g["width"] + 2 * BORDER, g["height"] + 2 * BORDER
            sdf = np.frombuffer(g["bitmap"], dtype=np.uint8).reshape(h, w) / 255.0
            gx = x + shift_x + off_x + g["left"] - BORDER
            gy = SHAPING_OFFSET + shift_y + off_y - g["top"] - BORDER
            px0, py0 = anchor_xy[0] + gx * k, anchor_xy[1] + gy * k
            # Sample the field bilinearly at every canvas pixel the glyph box covers.
            ys, xs = np.mgrid[int(py0):int(py0 + h * k) + 1, int(px0):int(px0 + w * k) + 1]
            u = (xs + 0.5 - px0) / k - 0.5
            v = (ys + 0.5 - py0) / k - 0.5
            u0 = np.clip(np.floor(u).astype(int), 0, w - 1)
            v0 = np.clip(np.floor(v).astype(int), 0, h - 1)
            u1, v1 = np.clip(u0 + 1, 0, w - 1), np.clip(v0 + 1, 0, h - 1)
            fu, fv = np.clip(u - u0, 0, 1), np.clip(v - v0, 0, 1)
            d = (sdf[v0, u0] * (1 - fu) * (1 - fv) + sdf[v0, u1] * fu * (1 - fv)
                 + sdf[v1, u0] * (1 - fu) * fv + sdf[v1, u1] * fu * fv)
            t = np.clip((d - (0.75 - gamma)) / (2 * gamma), 0, 1)
            alpha = t * t * (3 - 2 * t)
            ok = (ys >= 0) & (ys < canvas.shape[0]) & (xs >= 0) & (xs < canvas.shape[1])
            canvas[ys[ok], xs[ok]] = np.maximum(canvas[ys[ok], xs[ok]], alpha[ok])
        x += g["advance"]


def main(glyph_dir, out):
    glyphs = load_glyphs(glyph_dir)
    scale = 3
    size = 14
    rows = [
        ("left", ["Hà Nội", "Đà Nẵng", "Hải Phòng", "Quy Nhơn"]),
        ("right", ["กรุงเทพมหานคร", "เกาะสมุย", "Bangkok", "Côn Đảo"]),
        ("top", ["Phú Quốc", "Thổ Châu", "ภูเก็ต", "Manila → 12°"]),
        ("bottom", ["Nha Trang", "Vũng Tàu", "สงขลา", "Hạ Long"]),
    ]
    width, height = 1400, 900
    canvas = np.zeros((height, width))
    dots = []
    for r, (anchor, labels) in enumerate(rows):
        for c, text in enumerate(labels):
            ax = 180 + c * 320 + (200 if anchor == "right" else 0)
            ay = 110 + r * 210
            draw_label(canvas, glyphs, text, (ax, ay), anchor, size, scale)
            dots.append((ax, ay))
    img = np.zeros((height, width, 3))
    img[:] = (12, 12, 12)
    img[::1, :] = img  # background
    for _, ay in dots:
        img[ay, :, :] = (60, 60, 90)  # a guide through each anchor
    text_colour = np.array((220, 220, 220))
    img = img * (1 - canvas[..., None]) + text_colour * canvas[..., None]
    yy, xx = np.mgrid[0:height, 0:width]
    for ax, ay in dots:
        img[(xx - ax) ** 2 + (yy - ay) ** 2 <= 16] = (245, 196, 81)
    Image.fromarray(img.astype(np.uint8)).save(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
