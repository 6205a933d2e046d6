#!/usr/bin/python3
"""Makes the nine embedded font files under theme/resources/fonts/ from Debian's font packages.

Not part of the build: run by hand when the font choice changes, then commit the results.
Needs python3-fonttools and the unpacked Debian packages fonts-inter, fonts-manrope,
fonts-karmilla and fonts-umeplus (apt-get download <package> && dpkg -x <package>.deb <root>).

    make_fonts.py <root that holds usr/share/fonts> <theme/resources/fonts>

Every output is a TrueType file (sfnt version 0x00010000) whose name table carries the family and
style that the theme expects, as typographic family and subfamily (name IDs 16 and 17) and as the
legacy family, subfamily, full and PostScript names.
"""

import os
import sys

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.subset import Options, Subsetter
from fontTools.ttLib import TTFont, newTable

# Latin, punctuation, arrows, symbols and the private-use icons: what the interface draws.
TEXT_RANGES = [(0x0020, 0x024F), (0x02B0, 0x036F), (0x1E00, 0x1EFF), (0x2000, 0x20CF),
               (0x2100, 0x23FF), (0x2460, 0x27FF), (0x2B00, 0x2BFF), (0xE000, 0xF8FF),
               (0xFB00, 0xFB06), (0xFFFD, 0xFFFD)]


def cff_to_truetype(font):
    """Replaces CFF outlines with quadratic TrueType outlines (error at most one font unit)."""
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    font["loca"] = newTable("loca")
    glyf = font["glyf"] = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
        glyf[name] = pen.glyph()
    del font["CFF "]
    glyf.compile(font)
    maxp = font["maxp"] = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs",
                  "maxInstructionDefs", "maxStackElements", "maxSizeOfInstructions",
                  "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order
    font.sfntVersion = "\x00\x01\x00\x00"


def subset(font, unicodes, features="*"):
    options = Options()
    options.layout_features = [features] if features == "*" else list(features)
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = True
    options.hinting = True
    subsetter = Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)


def rename(font, family, style, weight, note):
    """Sets the family and style names; other names (copyright, licence) are kept."""
    legacy_style = style if style in ("Regular", "Bold") else "Regular"
    legacy_family = family if style in ("Regular", "Bold") else family + " " + style
    full = family + " " + style
    names = {1: legacy_family, 2: legacy_style, 3: full + "; Tarvex theme", 4: full,
             6: (family + "-" + style).replace(" ", ""), 16: family, 17: style}
    table = font["name"]
    for name_id in (1, 2, 3, 4, 6, 16, 17, 21, 22, 25):
        table.removeNames(nameID=name_id)
    for name_id, text in names.items():
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)
    table.removeNames(nameID=10)
    table.setName(note, 10, 3, 1, 0x409)
    font["OS/2"].usWeightClass = weight
    font["OS/2"].fsSelection &= ~(1 << 8)  # no WWS names: readers take IDs 16 and 17


def ranges(pairs):
    return [c for lo, hi in pairs for c in range(lo, hi + 1)]


def main(root, out_dir):
    fonts = root + "/usr/share/fonts"
    inter = fonts + "/opentype/inter/Inter-%s.otf"
    manrope = fonts + "/truetype/manrope/Manrope-%s.ttf"
    jobs = [
        ("Inter-Regular.ttf", inter % "Regular", "Inter", "Regular", 400, TEXT_RANGES),
        ("Inter-Medium.ttf", inter % "Medium", "Inter", "Medium", 500, TEXT_RANGES),
        ("Inter-SemiBold.ttf", inter % "SemiBold", "Inter", "SemiBold", 600, TEXT_RANGES),
        ("Inter-Bold.ttf", inter % "Bold", "Inter", "Bold", 700, TEXT_RANGES),
        ("Termina-Demi.ttf", manrope % "SemiBold", "Termina", "Demi", 600, TEXT_RANGES),
        ("Termina-Medium.ttf", manrope % "Medium", "Termina", "Medium", 500, TEXT_RANGES),
        ("TerminaTest-Regular.ttf", manrope % "Regular", "Termina Test", "Regular", 400, None),
        ("RoundedMplus1c-Medium.ttf", fonts + "/truetype/umeplus/umeplus-p-gothic.ttf",
         "Rounded Mplus 1c", "Medium", 500, [(0x0020, 0x007E), (0x00A0, 0x00FF), (0x266D, 0x266F)]),
        ("Shapiro-95SuperExtd.ttf", fonts + "/truetype/karmilla/Karmilla-Regular.ttf",
         "Shapiro", "95 Super Extd", 335, TEXT_RANGES),
    ]
    for out_name, source, family, style, weight, wanted in jobs:
        font = TTFont(source)
        if font.sfntVersion == "OTTO":
            cff_to_truetype(font)
        note = "Made for the Tarvex theme from " + os.path.basename(source) + \
               " (subset, renamed). See LICENSES.md."
        if wanted is None:
            # 67 glyphs: .notdef, space, A-Z, a-z, 0-9, full stop, comma, hyphen; kerning only.
            chars = [0x20, 0x2C, 0x2D, 0x2E] + list(range(0x30, 0x3A)) + \
                    list(range(0x41, 0x5B)) + list(range(0x61, 0x7B))
            subset(font, chars, features=["kern"])
        else:
            cmap = font.getBestCmap()
            subset(font, [c for c in ranges(wanted) if c in cmap])
        rename(font, family, style, weight, note)
        font.save(os.path.join(out_dir, out_name))
        print(out_name, os.path.getsize(os.path.join(out_dir, out_name)),
              len(TTFont(os.path.join(out_dir, out_name)).getGlyphOrder()), "glyphs")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
