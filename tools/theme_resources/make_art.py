#!/usr/bin/python3
"""Draws the embedded SVG icons and PNG images under theme/resources/.

Not part of the build: run by hand when the artwork changes, then commit the results.
Needs python3 and python3-fonttools (the wordmarks are outlined from the embedded fonts).

    make_art.py <theme/resources>

SVG icons are monochrome documents whose colours sit in fill and stroke attributes of the root's
children and grandchildren, where the framework's icon recolouring rewrites them.
"""

import math
import os
import struct
import sys
import zlib

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

SVG_NS = 'xmlns="http://www.w3.org/2000/svg"'


def svg_sized(w, h, body):
    return f'<svg {SVG_NS} width="{w}" height="{h}" viewBox="0 0 {w} {h}" fill="none">\n{body}</svg>\n'


def svg_viewbox(w, h, body):
    return f'<svg {SVG_NS} viewBox="0 0 {w} {h}" fill="none">\n{body}</svg>\n'


def stroke(d, colour="white", width=1.5):
    return (f'  <path d="{d}" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>\n')


def fill(d, colour="white", evenodd=False):
    rule = ' fill-rule="evenodd" clip-rule="evenodd"' if evenodd else ""
    return f'  <path{rule} d="{d}" fill="{colour}"/>\n'


def fmt(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def gear_path(cx, cy, teeth, r_outer, r_inner, r_hole, tooth_share=0.45):
    """A gear outline with a round hole (even-odd)."""
    pts = []
    step = 2 * math.pi / teeth
    half_top = step * tooth_share / 2
    half_base = step * (tooth_share + 0.15) / 2
    for i in range(teeth):
        a = i * step - math.pi / 2
        for ang, r in ((a - half_base, r_inner), (a - half_top, r_outer),
                       (a + half_top, r_outer), (a + half_base, r_inner)):
            pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    d = "M" + " L".join(fmt(x) + " " + fmt(y) for x, y in pts) + " Z"
    d += (f" M{fmt(cx)} {fmt(cy - r_hole)} A{fmt(r_hole)} {fmt(r_hole)} 0 1 0 {fmt(cx)} "
          f"{fmt(cy + r_hole)} A{fmt(r_hole)} {fmt(r_hole)} 0 1 0 {fmt(cx)} {fmt(cy - r_hole)} Z")
    return d


def wordmark(font_path, text, x, baseline, cap_height, tracking):
    """Outlines text with the font; returns (path data, right edge)."""
    font = TTFont(font_path)
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    cap = font["OS/2"].sCapHeight or font["head"].unitsPerEm * 0.7
    scale = cap_height / cap
    pen = SVGPathPen(glyph_set, ntos=fmt)
    cursor = x
    for ch in text:
        name = cmap[ord(ch)]
        glyph_set[name].draw(TransformPen(pen, (scale, 0, 0, -scale, cursor, baseline)))
        cursor += glyph_set[name].width * scale + tracking
    return pen.getCommands(), cursor - tracking


def write_svgs(res, fonts):
    demi = os.path.join(fonts, "Termina-Demi.ttf")
    svgs = {}

    # Theme icons.
    svgs["heart"] = svg_viewbox(11, 10, fill(
        "M5.5 9.4 L1.3 5.3 A2.6 2.6 0 0 1 5.5 1.9 A2.6 2.6 0 0 1 9.7 5.3 Z"))
    svgs["eye"] = svg_viewbox(11, 8, fill(
        "M0.5 4 C2 1.5 3.8 0.5 5.5 0.5 C7.2 0.5 9 1.5 10.5 4 C9 6.5 7.2 7.5 5.5 7.5 "
        "C3.8 7.5 2 6.5 0.5 4 Z M5.5 2.1 A1.9 1.9 0 1 0 5.5 5.9 A1.9 1.9 0 1 0 5.5 2.1 Z",
        evenodd=True))
    svgs["lock-closed"] = svg_viewbox(8, 9, fill(
        "M1.8 4 V2.7 A2.2 2.2 0 0 1 6.2 2.7 V4 H7 A1 1 0 0 1 8 5 V8 A1 1 0 0 1 7 9 H1 "
        "A1 1 0 0 1 0 8 V5 A1 1 0 0 1 1 4 Z M2.9 4 H5.1 V2.7 A1.1 1.1 0 0 0 2.9 2.7 Z",
        evenodd=True))
    svgs["lock-open"] = svg_viewbox(8, 9, fill(
        "M1.8 4 V2.7 A2.2 2.2 0 0 1 6.1 2.1 L5 2.5 A1.1 1.1 0 0 0 2.9 2.7 V4 H7 "
        "A1 1 0 0 1 8 5 V8 A1 1 0 0 1 7 9 H1 A1 1 0 0 1 0 8 V5 A1 1 0 0 1 1 4 Z", evenodd=True))
    svgs["document"] = svg_sized(12, 14,
        '  <g clip-path="url(#clip)">\n'
        '    <path fill-rule="evenodd" clip-rule="evenodd" d="M1.2 0 H7.8 L12 4.2 V12.8 '
        'A1.2 1.2 0 0 1 10.8 14 H1.2 A1.2 1.2 0 0 1 0 12.8 V1.2 A1.2 1.2 0 0 1 1.2 0 Z '
        'M7.2 1.2 V4.8 H10.8 Z" fill="white"/>\n'
        '  </g>\n'
        '  <defs>\n    <clipPath id="clip">\n      <rect width="12" height="14" fill="white"/>\n'
        '    </clipPath>\n  </defs>\n')
    svgs["gear-knob"] = svg_viewbox(32, 32,
        f'  <path fill-rule="evenodd" clip-rule="evenodd" d="{gear_path(16, 16, 12, 15.5, 13, 9)}"'
        ' fill="url(#gearFill)"/>\n'
        '  <defs>\n    <linearGradient id="gearFill" x1="16" y1="0.5" x2="16" y2="31.5" '
        'gradientUnits="userSpaceOnUse">\n      <stop stop-color="#A3AEC2"/>\n'
        '      <stop offset="1" stop-color="#4E5766"/>\n    </linearGradient>\n  </defs>\n')
    svgs["check-shadow"] = svg_sized(16, 14,
        '  <g filter="url(#shadow)">\n'
        '    <path d="M3 7.2 L6.3 10.3 L13 3.5" stroke="white" stroke-width="1.8" '
        'stroke-linecap="round" stroke-linejoin="round"/>\n  </g>\n'
        '  <defs>\n    <filter id="shadow" x="0" y="0" width="16" height="14" '
        'filterUnits="userSpaceOnUse" color-interpolation-filters="sRGB">\n'
        '      <feDropShadow dx="0" dy="1" stdDeviation="0.8" flood-color="#000000" '
        'flood-opacity="0.35"/>\n    </filter>\n  </defs>\n')
    svgs["tab-left"] = svg_sized(107, 22,
        '  <path d="M11 0.5 H96.2 L106.2 21.5 H11 A10.5 10.5 0 0 1 11 0.5 Z" fill="#4E5766" '
        'stroke="#6C788C"/>\n')
    svgs["tab-right"] = svg_sized(107, 22,
        '  <path d="M0.8 21.5 L10.8 0.5 H96 A10.5 10.5 0 0 1 96 21.5 Z" fill="#8D7AFF" '
        'stroke="#655CEA"/>\n')
    svgs["map-pin"] = svg_sized(9, 13, fill(
        "M4.5 0 A4.5 4.5 0 0 1 9 4.5 C9 7.8 4.5 13 4.5 13 C4.5 13 0 7.8 0 4.5 A4.5 4.5 0 0 1 "
        "4.5 0 Z M4.5 2.7 A1.8 1.8 0 1 0 4.5 6.3 A1.8 1.8 0 1 0 4.5 2.7 Z", evenodd=True))
    svgs["cloud"] = svg_sized(17, 10, fill(
        "M4.2 10 H13.2 A3.8 3.8 0 0 0 13.6 2.4 A4.8 4.8 0 0 0 4.5 3.2 A3.4 3.4 0 0 0 4.2 10 Z"))
    svgs["chevron-down-filled"] = svg_sized(11, 7, fill(
        "M1.1 0 H9.9 A0.8 0.8 0 0 1 10.5 1.3 L6.1 6.5 A0.8 0.8 0 0 1 4.9 6.5 L0.5 1.3 "
        "A0.8 0.8 0 0 1 1.1 0 Z", "#E4E4EB"))
    svgs["chevron-left-small"] = svg_sized(8, 11, stroke("M6 1 L1.5 5.5 L6 10", "#E4E4EB", 1.5))
    svgs["chevron-right-small"] = svg_sized(8, 11, stroke("M2 1 L6.5 5.5 L2 10", "#E4E4EB", 1.5))
    svgs["chevron-down-thin"] = svg_sized(11, 6, stroke("M0.5 0.5 L5.5 5.5 L10.5 0.5", "#B3A4FF", 0.75))
    svgs["chevron-left-20"] = svg_sized(20, 20, stroke("M12 5 L7 10 L12 15", "#6C788C"))
    svgs["chevron-right-20"] = svg_sized(20, 20, stroke("M8 5 L13 10 L8 15", "#6C788C"))
    svgs["chevron-left-narrow"] = svg_sized(6, 10, stroke("M5 1 L1 5 L5 9", "#A3AEC2", 1.2))
    svgs["chevron-right-narrow"] = svg_sized(6, 10, stroke("M1 1 L5 5 L1 9", "#A3AEC2", 1.2))
    svgs["folder"] = svg_sized(24, 24, fill(
        "M2 5 A2 2 0 0 1 4 3 H9 L11 5 H20 A2 2 0 0 1 22 7 V19 A2 2 0 0 1 20 21 H4 A2 2 0 0 1 "
        "2 19 Z", "#8D7AFF"))
    svgs["close"] = svg_sized(20, 20, stroke("M5 5 L15 15 M15 5 L5 15", "white", 1.5))

    maker, right = wordmark(demi, "CORVANE", 8, 23, 14, 3)
    svgs["maker-wordmark"] = svg_sized(210, 33,
        '  <mask id="fade" mask-type="luminance" maskUnits="userSpaceOnUse" x="0" y="0" '
        'width="210" height="33">\n'
        '    <rect width="210" height="33" fill="url(#fadeRamp)"/>\n  </mask>\n'
        f'  <g mask="url(#fade)">\n    <path d="{maker}" fill="white"/>\n  </g>\n'
        '  <defs>\n    <linearGradient id="fadeRamp" x1="0" y1="0" x2="210" y2="0" '
        'gradientUnits="userSpaceOnUse">\n      <stop stop-color="white"/>\n'
        '      <stop offset="1" stop-color="white" stop-opacity="0.4"/>\n'
        '    </linearGradient>\n  </defs>\n')
    product, _ = wordmark(demi, "TARVEX", 6, 31, 20, 6)
    svgs["product-wordmark"] = svg_sized(192, 42, f'  <path d="{product}" fill="#A3AEC2"/>\n')

    # Product view.
    logo_text, _ = wordmark(demi, "CORVANE", 23, 14, 8, 1.2)
    svgs["logo"] = svg_sized(82, 20,
        '  <path fill-rule="evenodd" clip-rule="evenodd" d="M16.4 6.1 A7 7 0 1 0 16.4 13.9 '
        'L14.6 12.8 A4.9 4.9 0 1 1 14.6 7.2 Z" fill="#E4E4EB"/>\n'
        '  <path d="M10 7.6 A2.4 2.4 0 1 0 10 12.4 A2.4 2.4 0 1 0 10 7.6 Z" fill="white"/>\n'
        f'  <path d="{logo_text}" fill="white"/>\n')
    svgs["settings"] = svg_sized(16, 16,
        f'  <path fill-rule="evenodd" clip-rule="evenodd" d="{gear_path(8, 8, 8, 7.6, 5.9, 3.3, 0.5)}"'
        ' fill="#E4E4EB"/>\n'
        '  <path d="M8 6.3 A1.7 1.7 0 1 0 8 9.7 A1.7 1.7 0 1 0 8 6.3 Z" fill="white"/>\n')

    # Notices: one white-filled path each on a transparent canvas.
    def warning(cx, top, height, corner, side=None):
        side = side or height * 2 / math.sqrt(3)
        ax, ay = cx, top
        bx, by = cx - side / 2, top + height
        c_x = cx + side / 2
        bar_w = height * 0.09
        bar_top, bar_bottom = top + height * 0.33, top + height * 0.68
        dot_r = height * 0.055
        dot_y = top + height * 0.81
        return (f"M{fmt(ax - corner * 0.5)} {fmt(ay + corner * 0.87)} "
                f"Q{fmt(ax)} {fmt(ay)} {fmt(ax + corner * 0.5)} {fmt(ay + corner * 0.87)} "
                f"L{fmt(c_x - corner * 0.5)} {fmt(by - corner * 0.87)} "
                f"Q{fmt(c_x)} {fmt(by)} {fmt(c_x - corner)} {fmt(by)} "
                f"L{fmt(bx + corner)} {fmt(by)} "
                f"Q{fmt(bx)} {fmt(by)} {fmt(bx + corner * 0.5)} {fmt(by - corner * 0.87)} Z "
                f"M{fmt(cx - bar_w / 2)} {fmt(bar_top)} H{fmt(cx + bar_w / 2)} "
                f"L{fmt(cx + bar_w * 0.35)} {fmt(bar_bottom)} H{fmt(cx - bar_w * 0.35)} Z "
                f"M{fmt(cx)} {fmt(dot_y - dot_r)} A{fmt(dot_r)} {fmt(dot_r)} 0 1 0 {fmt(cx)} "
                f"{fmt(dot_y + dot_r)} A{fmt(dot_r)} {fmt(dot_r)} 0 1 0 {fmt(cx)} {fmt(dot_y - dot_r)} Z")

    def bell(cx, top, height):
        s = height / 61.0
        def p(x, y):
            return f"{fmt(cx + x * s)} {fmt(top + y * s)}"
        return (f"M{p(0, 0)} C{p(3, 0)} {p(4.5, 2)} {p(4.5, 4.5)} C{p(13, 6.5)} {p(19, 14)} {p(19, 25)} "
                f"V{fmt(top + 38 * s)} L{p(25, 47)} V{fmt(top + 50 * s)} H{fmt(cx - 25 * s)} "
                f"V{fmt(top + 47 * s)} L{p(-19, 38)} V{fmt(top + 25 * s)} "
                f"C{p(-19, 14)} {p(-13, 6.5)} {p(-4.5, 4.5)} C{p(-4.5, 2)} {p(-3, 0)} {p(0, 0)} Z "
                f"M{p(-7.5, 53)} H{fmt(cx + 7.5 * s)} C{p(7.5, 57.5)} {p(4, 61)} {p(0, 61)} "
                f"C{p(-4, 61)} {p(-7.5, 57.5)} {p(-7.5, 53)} Z")

    svgs["notice-warning"] = svg_sized(330, 70, fill(warning(165, 5, 60, 6), evenodd=True))
    svgs["notice-bell"] = svg_sized(330, 70, fill(bell(165, 4.5, 61), evenodd=True))
    svgs["notice-warning-small"] = svg_sized(48, 45, fill(warning(24, 0.5, 44, 4.5, 47), evenodd=True))
    svgs["notice-bell-small"] = svg_sized(38, 45, fill(bell(19, 0, 45), evenodd=True))
    svgs["notice-paper-plane"] = svg_sized(330, 70, fill(
        "M193 8 L137 31 L156 39 L185 16 L161 43 L162 62 L172 48 L184 56 Z"))

    # Shape icons: white strokes, y grows downwards.
    svgs["pointer"] = svg_viewbox(15, 19, fill(
        "M1.5 1 V15.8 L5.2 12.4 L8 18 L10.6 16.8 L7.9 11.4 H13 Z"))
    shapes = [
        ("shape-line", 13, 2, False, "M1 1 H12"),
        ("shape-rise", 15, 15, True, "M1.5 13.5 L13.5 1.5"),
        ("shape-fall", 14, 14, False, "M1 1 L13 13"),
        ("shape-step-down", 14, 14, False, "M1 3 H7 V11 H13"),
        ("shape-step-up", 14, 14, False, "M1 11 H7 V3 H13"),
        ("shape-curve-down", 17, 13, False, "M1 2 H6 C10 2 12 6 16 11"),
        ("shape-curve-down-mirrored", 17, 13, False, "M16 2 H11 C7 2 5 6 1 11"),
        ("shape-sine", 19, 15, False, "M1 7.5 C3 0.5 7.5 0.5 9.5 7.5 C11.5 14.5 16 14.5 18 7.5"),
        ("shape-sine-mirrored", 19, 15, False, "M18 7.5 C16 0.5 11.5 0.5 9.5 7.5 C7.5 14.5 3 14.5 1 7.5"),
        ("shape-smooth-step-up", 14, 14, False, "M1 11 H4 C7 11 7 3 10 3 H13"),
        ("shape-smooth-step-down", 14, 14, False, "M1 3 H4 C7 3 7 11 10 11 H13"),
        ("shape-peak", 14, 11, False, "M1 10 L7 1 L13 10"),
        ("shape-trough", 14, 12, False, "M1 1 L7 11 L13 1"),
        ("shape-bell-peak", 17, 14, True, "M1 13 C5 13 6 1 8.5 1 C11 1 12 13 16 13"),
        ("shape-bell-trough", 17, 15, True, "M1 1 C5 1 6 14 8.5 14 C11 14 12 1 16 1"),
        ("shape-long-curve-down", 17, 13, True, "M1 2 H3 C9 2 13 6 16 12"),
        ("shape-long-curve-down-mirrored", 18, 13, True, "M17 2 H15 C9 2 5 6 2 12"),
        ("shape-rise-fall", 18, 12, False, "M1 11 C2 3 5 1 7 1 C10 1 13 6 17 11"),
        ("shape-rise-fall-mirrored", 18, 12, True, "M17 11 C16 3 13 1 11 1 C8 1 5 6 1 11"),
    ]
    for name, w, h, viewbox_only, d in shapes:
        svgs[name] = (svg_viewbox if viewbox_only else svg_sized)(w, h, stroke(d))

    svgs["chevrons-up"] = svg_sized(8, 9, fill(
        "M4 0 L8 3.6 L6.9 4.6 L4 2 L1.1 4.6 L0 3.6 Z M4 4.4 L8 8 L6.9 9 L4 6.4 L1.1 9 L0 8 Z",
        "#D9D9D9"))
    svgs["slash-clipped"] = svg_sized(10, 10,
        '  <g clip-path="url(#clip)">\n'
        '    <path d="M1 9 L9 1" stroke="#F2F2F5" stroke-width="1.2" stroke-linecap="round"/>\n'
        '  </g>\n  <defs>\n    <clipPath id="clip">\n      <rect width="10" height="10" fill="white"/>\n'
        '    </clipPath>\n  </defs>\n')

    os.makedirs(os.path.join(res, "icons"), exist_ok=True)
    for name, text in svgs.items():
        with open(os.path.join(res, "icons", name + ".svg"), "w", newline="\n") as f:
            f.write(text)


# --- PNG ---------------------------------------------------------------------------------------

def write_png(path, width, height, rows, channels):
    """rows: one bytes object per row (RGB or RGBA, 8 bits); every row filtered with Up."""
    raw = bytearray()
    previous = bytes(width * channels)
    for row in rows:
        raw.append(2)
        raw.extend(bytes((a - b) & 0xFF for a, b in zip(row, previous)) if row != previous
                   else bytes(len(row)))
        previous = row
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 6 if channels == 4 else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def rounded_rect_distance(px, py, x, y, w, h, r):
    qx = abs(px - (x + w / 2)) - (w / 2 - r)
    qy = abs(py - (y + h / 2)) - (h / 2 - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


class FlattenPen:
    """Collects a glyph outline as closed polygons, curves flattened into short lines."""

    def __init__(self, transform):
        self.transform, self.polygons, self.current = transform, [], []

    def _pt(self, p):
        a, b, c, d, e, f = self.transform
        return (a * p[0] + c * p[1] + e, b * p[0] + d * p[1] + f)

    def moveTo(self, p):
        self.current = [self._pt(p)]

    def lineTo(self, p):
        self.current.append(self._pt(p))

    def qCurveTo(self, *points):
        # TrueType quadratic spline with implied on-curve points between off-curve ones.
        start = self.current[-1]
        pts = [self._pt(p) for p in points]
        for i in range(len(pts) - 1):
            control = pts[i]
            end = pts[i + 1] if i == len(pts) - 2 else ((pts[i][0] + pts[i + 1][0]) / 2, (pts[i][1] + pts[i + 1][1]) / 2)
            for k in range(1, 9):
                t = k / 8
                self.current.append(((1 - t) ** 2 * start[0] + 2 * (1 - t) * t * control[0] + t * t * end[0],
                                     (1 - t) ** 2 * start[1] + 2 * (1 - t) * t * control[1] + t * t * end[1]))
            start = end

    def curveTo(self, *points):
        raise NotImplementedError("the embedded fonts have quadratic outlines")

    def closePath(self):
        if len(self.current) > 2:
            self.polygons.append(self.current)
        self.current = []

    endPath = closePath

    def addComponent(self, name, transform):
        raise NotImplementedError


def text_coverage(font_path, text, x, baseline, cap_height, tracking):
    """Anti-aliased coverage (0..1) of outlined text, keyed by pixel (x, y)."""
    font = TTFont(font_path)
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    scale = cap_height / font["OS/2"].sCapHeight
    polygons = []
    cursor = x
    for ch in text:
        pen = FlattenPen((scale, 0, 0, -scale, cursor, baseline))
        glyph = glyph_set[cmap[ord(ch)]]
        glyph.draw(pen)
        polygons += pen.polygons
        cursor += glyph.width * scale + tracking
    edges = [(p[i], p[(i + 1) % len(p)]) for p in polygons for i in range(len(p))]
    y0 = int(min(min(a[1], b[1]) for a, b in edges))
    y1 = int(max(max(a[1], b[1]) for a, b in edges)) + 1
    coverage = {}
    samples = 4
    for y in range(y0, y1):
        for sy in range(samples):
            yy = y + (sy + 0.5) / samples
            crossings = []
            for (ax, ay), (bx, by) in edges:
                if (ay <= yy < by) or (by <= yy < ay):
                    crossings.append((ax + (yy - ay) * (bx - ax) / (by - ay), 1 if by > ay else -1))
            crossings.sort()
            winding = 0
            for i, (cx, direction) in enumerate(crossings[:-1]):
                winding += direction
                if winding != 0:
                    left, right = cx, crossings[i + 1][0]
                    for px in range(int(left), int(right) + 1):
                        for sx in range(samples):
                            xx = px + (sx + 0.5) / samples
                            if left <= xx < right:
                                coverage[(px, y)] = coverage.get((px, y), 0.0) + 1.0 / (samples * samples)
    return coverage


def product_view_rows(font_path):
    """The product view's picture at twice the view's logical size of 400 x 432."""
    width, height = 800, 864
    top, bottom = (0x2b, 0x30, 0x38), (0x1c, 0x20, 0x25)
    header = (0x20, 0x24, 0x2a)
    hairline = (0x39, 0x40, 0x4a)
    well = (0x27, 0x2c, 0x33)           # the pad's own colour: its resting dots vanish in it
    pad = (100, 162, 600, 600, 48)      # (50, 81, 300, 300) logical, corner 24
    slider = (198, 786, 424, 48, 24)    # the dry/wet slider's area below the pad
    # The product's name in the header, left of where the logo and settings buttons sit.
    name = text_coverage(font_path, "TARVEX", 28, 41, 18, 7)
    name_colour = (0xa3, 0xae, 0xc2)
    rows = []
    for y in range(height):
        base = mix(top, bottom, y / (height - 1))
        if y < 64:
            base = header
        elif y < 66:
            base = hairline
        row = bytearray()
        for x in range(width):
            c = base
            px, py = x + 0.5, y + 0.5
            if 120 <= y < 800:
                d = rounded_rect_distance(px, py, *pad)
                if d > 0:
                    shade = max(0.0, 1.0 - d / 28.0) ** 2 * 0.55
                    c = mix(c, (0x12, 0x15, 0x18), shade)
                ring = max(0.0, min(1.0, 1.5 - abs(d + 1.0)))
                inside = max(0.0, min(1.0, 0.5 - d))
                c = mix(c, well, inside)
                c = mix(c, hairline, ring)
            if (x, y) in name:
                c = mix(c, name_colour, min(1.0, name[(x, y)]))
            if 770 <= y < 850:
                d = rounded_rect_distance(px, py, *slider)
                inside = max(0.0, min(1.0, 0.5 - d))
                c = mix(c, (0x22, 0x26, 0x2c), inside * 0.8)
            row.extend(c)
        rows.append(bytes(row))
    return width, height, rows


def glow_rows(size, colour):
    """A soft round glow, opaque in the middle and transparent at the edge."""
    rows = []
    centre = size / 2
    for y in range(size):
        row = bytearray()
        dy = (y + 0.5 - centre) / centre
        for x in range(size):
            dx = (x + 0.5 - centre) / centre
            t = max(0.0, 1.0 - math.hypot(dx, dy))
            row.extend((*colour, int(round(255 * t * t))))
        rows.append(bytes(row))
    return rows


def ramp_rows(size, top, bottom):
    """A vertical ramp between two RGBA colours."""
    return [bytes(mix(top, bottom, y / (size - 1))) * size for y in range(size)]


def write_pngs(res):
    os.makedirs(os.path.join(res, "images"), exist_ok=True)
    w, h, rows = product_view_rows(os.path.join(res, "fonts", "Termina-Demi.ttf"))
    write_png(os.path.join(res, "images", "product-view.png"), w, h, rows, 3)
    write_png(os.path.join(res, "images", "glow-1000.png"), 1000, 1000,
              glow_rows(1000, (0x8d, 0x7a, 0xff)), 4)
    write_png(os.path.join(res, "images", "ramp-3000.png"), 3000, 3000,
              ramp_rows(3000, (0x27, 0x2c, 0x33, 0xff), (0x12, 0x15, 0x18, 0x00)), 4)


if __name__ == "__main__":
    resources = sys.argv[1]
    write_svgs(resources, os.path.join(resources, "fonts"))
    write_pngs(resources)
