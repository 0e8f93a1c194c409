#!/usr/bin/python3
"""Writes the panel picture: 802 x 462, 8-bit RGB, a stylised drum kit
(bass drum, two rack toms, floor tom, snare, hi-hat, crash and ride) on a
dark ground. The panel shows it at a third of its size and a third of its
opacity, so the shapes are bold and the heads and cymbals bright. Drawn
three times larger and reduced with a box filter, so every edge is
anti-aliased.

Deterministic: the same bytes on every run, so the committed file can be
checked against a fresh one.

    make_picture_drums.py <output.png>
"""
import math
import sys

from PIL import Image, ImageDraw

WIDTH, HEIGHT = 802, 462
S = 3  # supersampling factor

GROUND_TOP = (30, 38, 54)
GROUND_BOTTOM = (12, 15, 22)
FLOOR = (8, 10, 14)
SHELL = (178, 38, 46)
SHELL_LIGHT = (226, 86, 92)
SHELL_DARK = (104, 18, 26)
HEAD = (240, 232, 210)
HEAD_SHADE = (206, 196, 172)
CHROME = (204, 208, 214)
CHROME_DARK = (118, 124, 134)
BRONZE = (214, 164, 62)
BRONZE_LIGHT = (246, 212, 116)
BRONZE_DARK = (150, 108, 34)
STAND = (160, 166, 176)


def mix(a, b, f):
    return tuple(int(round(x + (y - x) * f)) for x, y in zip(a, b))


def sc(*values):
    return [v * S for v in values]


class Painter:
    def __init__(self):
        self.image = Image.new("RGB", (WIDTH * S, HEIGHT * S), GROUND_BOTTOM)
        self.draw = ImageDraw.Draw(self.image)

    def ground(self):
        for y in range(HEIGHT * S):
            f = y / (HEIGHT * S - 1)
            colour = tuple(int(round(a + (b - a) * f)) for a, b in zip(GROUND_TOP, GROUND_BOTTOM))
            self.draw.line([(0, y), (WIDTH * S, y)], fill=colour)
        self.ellipse(401, 418, 370, 34, FLOOR)

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=1):
        self.draw.ellipse(sc(cx - rx, cy - ry, cx + rx, cy + ry), fill=fill, outline=outline, width=width * S)

    def line(self, points, colour, width):
        self.draw.line([(x * S, y * S) for x, y in points], fill=colour, width=width * S, joint="curve")
        for x, y in (points[0], points[-1]):
            r = width / 2.0
            self.draw.ellipse(sc(x - r, y - r, x + r, y + r), fill=colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.draw.rectangle(sc(x0, y0, x1, y1), fill=colour)

    def tripod(self, x, top, bottom, spread, width=4):
        self.line([(x, top), (x, bottom - 18)], STAND, width)
        for dx in (-spread, 0, spread):
            self.line([(x, bottom - 18), (x + dx, bottom)], STAND, width - 1)

    def shell(self, cx, top, bottom, rx, ry):
        """The shell's side, shaded across its width so that it reads round."""
        mask = Image.new("L", self.image.size, 0)
        shape = ImageDraw.Draw(mask)
        shape.rectangle(sc(cx - rx, top, cx + rx, bottom), fill=255)
        shape.ellipse(sc(cx - rx, bottom - ry, cx + rx, bottom + ry), fill=255)
        bands = Image.new("RGB", self.image.size, SHELL)
        paint = ImageDraw.Draw(bands)
        x0, x1 = int((cx - rx) * S), int((cx + rx) * S) + 1
        for x in range(x0, x1):
            f = (x - x0) / float(x1 - x0)
            light = math.cos((f - 0.32) * math.pi * 1.1)
            if light >= 0:
                colour = mix(SHELL, SHELL_LIGHT, light ** 3)
            else:
                colour = mix(SHELL, SHELL_DARK, min(1.0, -light * 1.4))
            paint.line([(x, int((top - ry) * S)), (x, int((bottom + ry) * S))], fill=colour)
        self.image.paste(bands, (0, 0), mask)

    def cylinder(self, cx, top, rx, ry, depth, lugs=6):
        """A drum seen from slightly above: shell, lugs, hoops and head."""
        bottom = top + depth
        self.shell(cx, top, bottom, rx, ry)
        self.ellipse(cx, bottom, rx, ry, None, CHROME_DARK, 3)
        for i in range(lugs):
            angle = math.pi * (i + 0.5) / lugs
            lx = cx - rx * math.cos(angle)
            self.rect(lx - 2, top + depth * 0.35, lx + 2, top + depth * 0.65, CHROME_DARK)
            self.rect(lx - 1, top + depth * 0.37, lx + 1, top + depth * 0.63, CHROME)
        self.ellipse(cx, top, rx, ry, HEAD)
        self.ellipse(cx + rx * 0.12, top + ry * 0.12, rx * 0.7, ry * 0.6, HEAD_SHADE)
        self.ellipse(cx, top, rx * 0.84, ry * 0.8, None, HEAD_SHADE, 2)
        self.ellipse(cx, top, rx, ry, None, CHROME, 5)

    def cymbal(self, cx, cy, rx, ry):
        self.ellipse(cx, cy + 3, rx, ry, BRONZE_DARK)
        self.ellipse(cx, cy, rx, ry, BRONZE)
        for k in range(1, 5):
            self.ellipse(cx, cy, rx * k / 5.0, ry * k / 5.0, None, BRONZE_DARK, 1)
        self.ellipse(cx - rx * 0.25, cy - ry * 0.2, rx * 0.45, ry * 0.35, None, BRONZE_LIGHT, 3)
        self.ellipse(cx, cy - 2, rx * 0.16, ry * 0.45, BRONZE_LIGHT)
        self.ellipse(cx, cy - 6, 3, 4, CHROME)

    def bass_drum(self, cx, cy, r):
        self.ellipse(cx, cy, r + 10, r + 10, SHELL_DARK)
        self.ellipse(cx, cy, r + 8, r + 8, CHROME, None)
        self.ellipse(cx, cy, r, r, HEAD)
        self.ellipse(cx + r * 0.1, cy + r * 0.1, r * 0.82, r * 0.82, HEAD_SHADE)
        self.ellipse(cx, cy, r * 0.78, r * 0.78, HEAD)
        # A ring on the front head, and the port below it.
        self.ellipse(cx, cy - r * 0.08, r * 0.42, r * 0.42, None, SHELL, 10)
        self.ellipse(cx, cy - r * 0.08, r * 0.16, r * 0.16, SHELL)
        self.ellipse(cx + r * 0.42, cy + r * 0.5, r * 0.12, r * 0.12, SHELL_DARK)
        for i in range(10):
            angle = 2 * math.pi * (i + 0.5) / 10
            x = cx + (r + 14) * math.cos(angle)
            y = cy + (r + 14) * math.sin(angle)
            self.ellipse(x, y, 6, 6, CHROME)
        self.ellipse(cx, cy, r + 8, r + 8, None, CHROME, 6)
        # Spurs.
        self.line([(cx - r * 0.75, cy + r * 0.55), (cx - r * 1.05, cy + r + 12)], CHROME, 4)
        self.line([(cx + r * 0.75, cy + r * 0.55), (cx + r * 1.05, cy + r + 12)], CHROME, 4)


def paint():
    p = Painter()
    p.ground()

    # Cymbal stands first, so that drums and cymbals lie over them.
    p.tripod(172, 96, 412, 44)
    p.line([(172, 96), (198, 74)], STAND, 4)
    p.tripod(640, 104, 412, 44)
    p.line([(640, 104), (612, 84)], STAND, 4)
    p.tripod(70, 150, 412, 36)

    # Hi-hat on the far left: two cymbals on one rod.
    p.line([(70, 150), (70, 128)], STAND, 3)
    p.cymbal(70, 162, 58, 11)
    p.cymbal(70, 148, 58, 11)

    # Crash and ride.
    p.cymbal(198, 70, 88, 18)
    p.cymbal(612, 80, 100, 20)

    # Snare on its stand.
    p.tripod(190, 270, 412, 40)
    p.cylinder(190, 236, 74, 19, 40, lugs=8)

    # Floor tom on its legs.
    for dx in (-56, 56):
        p.line([(628 + dx, 300), (628 + dx * 1.2, 412)], STAND, 4)
    p.cylinder(628, 232, 84, 22, 96, lugs=6)

    # Bass drum in the middle, rack toms on its mount.
    p.bass_drum(401, 292, 120)
    p.line([(401, 172), (401, 130)], STAND, 6)
    p.line([(401, 140), (338, 122)], STAND, 5)
    p.line([(401, 140), (466, 122)], STAND, 5)
    p.cylinder(330, 104, 62, 16, 64, lugs=6)
    p.cylinder(472, 104, 68, 17, 70, lugs=6)

    # Bass drum pedal.
    p.rect(384, 404, 418, 414, CHROME_DARK)
    p.line([(401, 404), (401, 372)], CHROME, 4)

    return p.image.reduce(S)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    paint().save(sys.argv[1], format="PNG", optimize=False, compress_level=9)


if __name__ == "__main__":
    main()
