#!/usr/bin/python3
"""Writes the knob picture: 480 x 480, 8-bit RGBA, a round, shaded metal knob
face on a transparent ground. Drawn four times larger and reduced with a box
filter, so every edge is anti-aliased.

Deterministic: the same bytes on every run, so the committed file can be
checked against a fresh one.

    make_knob.py <output.png>
"""
import math
import sys

from PIL import Image, ImageDraw

SIZE = 480
SUPERSAMPLE = 4


def grey(level, alpha=255):
    v = max(0, min(255, int(round(level))))
    return (v, v, v, alpha)


def lit(angle_degrees):
    """Light from the upper left: 1 facing it, 0 facing away."""
    return 0.5 + 0.5 * math.cos(math.radians(angle_degrees - 225.0))


def draw_knob(size):
    picture = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(picture)
    centre = size / 2.0

    def disc(radius):
        return [centre - radius, centre - radius, centre + radius, centre + radius]

    outer = size * 0.49
    bevel = size * 0.43
    face = size * 0.40

    # Soft dark skirt that separates the knob from any panel colour.
    for step in range(24):
        r = outer - step * size * 0.0008
        draw.ellipse(disc(r), fill=grey(18 + step, 255))

    # Bevel ring: bright where it faces the light, dark opposite.
    for tenth in range(3600):
        a = tenth / 10.0
        draw.pieslice(disc(outer * 0.965), a, a + 0.2, fill=grey(60 + 150 * lit(a)))

    # Chamfer between bevel and face, lit the other way round.
    for tenth in range(3600):
        a = tenth / 10.0
        draw.pieslice(disc(bevel), a, a + 0.2, fill=grey(70 + 110 * (1.0 - lit(a))))

    # Brushed face: the conical sheen of spun metal, two bright lobes.
    for tenth in range(3600):
        a = tenth / 10.0
        sheen = math.cos(math.radians(2.0 * (a - 225.0)))
        level = 150 + 45 * sheen + 25 * (lit(a) - 0.5)
        draw.pieslice(disc(face), a, a + 0.2, fill=grey(level))

    # Fine concentric grooves of the spinning, faint enough to stay texture.
    grooves = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    groove_draw = ImageDraw.Draw(grooves)
    groove = face * 0.985
    while groove > face * 0.08:
        groove_draw.ellipse(disc(groove), outline=(0, 0, 0, 22), width=SUPERSAMPLE)
        groove -= face * 0.09
    picture.alpha_composite(grooves)

    # Thin dark line around the face.
    draw.ellipse(disc(face), outline=grey(40), width=2 * SUPERSAMPLE)
    return picture


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    big = draw_knob(SIZE * SUPERSAMPLE)
    knob = big.reduce(SUPERSAMPLE)
    knob.save(sys.argv[1], format="PNG", optimize=False, compress_level=9)


if __name__ == "__main__":
    main()
