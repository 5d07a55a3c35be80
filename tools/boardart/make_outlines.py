#!/usr/bin/python3
"""Draws the board's outline tiles into content/bundles/match3/Sprites/: the board's backdrop and rim
(Edges/), the grass cover (Grasslands/) and the cheese cover (Cheese/).

The board picks the tiles by name from the cells around each position (tools/board-templates/generate.py
writes their templates). A rim tile of the border covers its own cell square and the rim band beside it;
a grass or cheese tile covers one of the nine slots, 0.425 units apart, of its cell. Sprites are drawn at
100 pixels a unit. Needs the Debian package python3-pil.

    /usr/bin/python3 tools/boardart/make_outlines.py [--out DIR]
"""
import argparse
import pathlib
import random
import sys

from PIL import Image, ImageDraw

from make_art import DEFAULT_OUT, SS, finish

CELL = 110  # one cell, 1.1 units
RIM = 24  # the rim band beyond a cell's edge; the cell's own sprite overlaps its inner third
SIDE = CELL + 2 * RIM
BACKDROP = (34, 44, 78, 215)
HOLE = (22, 28, 52, 235)
RIM_FILL = (250, 240, 220, 255)
RIM_LINE = (120, 72, 40, 255)
LINE = 6  # the rim's outer line, in pixels

# The board's border: which outside bands, outside corners and inside bands each tile draws.
BORDER = {
    "left": ("o_left",), "right": ("o_right",), "up": ("o_up",), "down": ("o_down",),
    "corner_out_down_left": ("c_down_left",), "corner_out_down_right": ("c_down_right",),
    "corner_out_up_left": ("c_up_left",), "corner_out_up_right": ("c_up_right",),
    "o": ("i_up", "i_down", "i_left", "i_right"),
    "corner_in_down_left": ("i_down", "i_left"), "corner_in_down_right": ("i_down", "i_right"),
    "corner_in_up_left": ("i_up", "i_left"), "corner_in_up_right": ("i_up", "i_right"),
    "u_down": ("i_down", "i_left", "i_right"), "u_up": ("i_up", "i_left", "i_right"),
    "u_left": ("i_up", "i_down", "i_left"), "u_right": ("i_up", "i_down", "i_right"),
}


def scaled(box):
    return tuple(v * SS for v in box)


def band(d, box, line_side):
    """A rim band with its dark line along `line_side` (the side away from the cells)."""
    x0, y0, x1, y1 = box
    d.rectangle(scaled(box), fill=RIM_FILL)
    line = {"left": (x0, y0, x0 + LINE, y1), "right": (x1 - LINE, y0, x1, y1),
            "up": (x0, y0, x1, y0 + LINE), "down": (x0, y1 - LINE, x1, y1)}[line_side]
    d.rectangle(scaled(line), fill=RIM_LINE)


def border_part(d, part):
    o, e = RIM, RIM + CELL
    outside = {"o_left": ((0, o, o, e), "left"), "o_right": ((e, o, SIDE, e), "right"),
               "o_up": ((o, 0, e, o), "up"), "o_down": ((o, e, e, SIDE), "down")}
    inside = {"i_left": ((o, o, o + RIM, e), "right"), "i_right": ((e - RIM, o, e, e), "left"),
              "i_up": ((o, o, e, o + RIM), "down"), "i_down": ((o, e - RIM, e, e), "up")}
    if part in outside:
        band(d, *outside[part])
    elif part in inside:
        band(d, *inside[part])
    else:
        # An outside corner: a quarter disc round the cell's corner.
        cx = o if "left" in part else e
        cy = o if "up" in part else e
        start = {"c_up_left": 180, "c_up_right": 270, "c_down_right": 0, "c_down_left": 90}[part]
        d.pieslice(scaled((cx - o, cy - o, cx + o, cy + o)), start, start + 90, fill=RIM_LINE)
        r = o - LINE
        d.pieslice(scaled((cx - r, cy - r, cx + r, cy + r)), start, start + 90, fill=RIM_FILL)


def border_tile(parts, fill=None):
    im = Image.new("RGBA", (SIDE * SS, SIDE * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    if fill:
        d.rectangle(scaled((RIM - 1, RIM - 1, RIM + CELL + 1, RIM + CELL + 1)), fill=fill)
    for part in parts:
        border_part(d, part)
    return finish(im)


# ---- grass and cheese: nine slots a cell ----

SLOT = 44  # pixels; the slots stand 42.5 apart, so neighbours overlap a little
REACH = 0.6375  # how far a cell's cover reaches from its centre, in units
FILLET_AT = 0.29  # where a concave corner's rounding ends, in units from the empty position's centre


class Cover:
    def __init__(self, fill, dots, line, outer_distance):
        self.fill, self.dots, self.line, self.outer_distance = fill, dots, line, outer_distance

    def texture(self, im, seed):
        """Speckles of the cover's second colour: blades of grass, or the pale spots of cheese."""
        d = ImageDraw.Draw(im)
        rng = random.Random(seed)
        w, h = im.size
        for _ in range(max(2, w * h // (SS * SS * 110))):
            x, y = rng.uniform(0, w), rng.uniform(0, h)
            r = rng.uniform(1.2, 2.4) * SS
            d.ellipse((x - r, y - r * 1.6, x + r, y + r * 1.6), fill=self.dots)


GRASS = Cover((112, 190, 72, 235), (150, 214, 98, 235), (52, 118, 40, 255), 0.39)
CHEESE = Cover((248, 204, 84, 245), (255, 228, 140, 245), (186, 120, 32, 255), 0.458)


def slot_tile(cover, name, lines=(), rounded=None):
    """One slot: the cover, lines along the given sides, or a rounded corner toward (dx, dy)."""
    s = SLOT * SS
    w = LINE * SS
    mask = Image.new("L", (s, s), 0)
    m = ImageDraw.Draw(mask)
    if rounded:
        # The corner is round about the slot's inner corner: the one toward the cell's centre.
        cx = 0 if rounded[0] > 0 else s
        cy = s if rounded[1] > 0 else 0
        m.ellipse((cx - s, cy - s, cx + s, cy + s), fill=255)
    else:
        m.rectangle((0, 0, s, s), fill=255)
    im = Image.new("RGBA", (s, s), cover.fill)
    cover.texture(im, name)
    d = ImageDraw.Draw(im)
    if rounded:
        d.ellipse((cx - s, cy - s, cx + s, cy + s), outline=cover.line, width=w)
    for side in lines:
        d.rectangle({"left": (0, 0, w, s), "right": (s - w, 0, s, s), "up": (0, 0, s, w),
                     "down": (0, s - w, s, s)}[side], fill=cover.line)
    out = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    out.paste(im, (0, 0), mask)
    return finish(out)


def fillet(cover, corner):
    """The rounding of a concave corner between two covered neighbours, `corner` being where they meet."""
    size = round((cover.outer_distance - FILLET_AT) * 2 * 100)
    s = size * SS
    # From the neighbours' cover edge, 1.1 - REACH from the centre, round to where the rounding ends.
    radius = (1.1 - REACH - FILLET_AT) * 100 * SS
    # The disc left uncovered is round the tile's corner that faces the empty position's centre.
    cx = s if corner[0] < 0 else 0
    cy = 0 if corner[1] < 0 else s
    im = Image.new("RGBA", (s, s), cover.fill)
    cover.texture(im, "fillet%d%d" % corner)
    d = ImageDraw.Draw(im)
    w = LINE * SS
    d.ellipse((cx - radius - w, cy - radius - w, cx + radius + w, cy + radius + w), fill=cover.line)
    d.ellipse((cx - radius, cy - radius, cx + radius, cy + radius), fill=(0, 0, 0, 0))
    return finish(im)


def corner_slot(cover, name, key, horizontal, vertical, dx, dy):
    if key.endswith("_in"):
        return slot_tile(cover, name, rounded=(dx, dy))
    if key.endswith("_line_h"):
        return slot_tile(cover, name, lines=(horizontal,))
    if key.endswith("_line_v"):
        return slot_tile(cover, name, lines=(vertical,))
    return slot_tile(cover, name)


def cover_tiles(folder, cover):
    out = {}
    corners = {"(0,0)": ("up", "left", -1, 1), "(0,2)": ("up", "right", 1, 1),
               "(2,0)": ("down", "left", -1, -1), "(2,2)": ("down", "right", 1, -1)}
    for corner, (horizontal, vertical, dx, dy) in corners.items():
        for suffix in ("", "_in", "_line_h", "_line_v"):
            key = corner + suffix
            out[f"{folder}/{key}.png"] = corner_slot(cover, folder + key, key, horizontal, vertical, dx, dy)
    for side, line in (("(0,1)", "up"), ("(1,0)", "left"), ("(1,2)", "right"), ("(2,1)", "down")):
        out[f"{folder}/{side}.png"] = slot_tile(cover, folder + side)
        out[f"{folder}/{side}_line.png"] = slot_tile(cover, folder + side + "_line", lines=(line,))
    out[f"{folder}/(1,1).png"] = slot_tile(cover, folder + "(1,1)")
    # out_1 (-d, -d), out_2 (d, d), out_3 (d, -d), out_4 (-d, d): x to the right, y up.
    for n, corner in ((1, (-1, -1)), (2, (1, 1)), (3, (1, -1)), (4, (-1, 1))):
        out[f"{folder}/out_{n}.png"] = fillet(cover, corner)
    return out


def ornament(n):
    """The holes of a cheese cell, one of three patterns."""
    s = 100 * SS
    im = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    holes = {1: [(0.3, 0.3, 0.16), (0.68, 0.58, 0.12), (0.36, 0.74, 0.08)],
             2: [(0.62, 0.3, 0.14), (0.3, 0.62, 0.15), (0.72, 0.76, 0.07)],
             3: [(0.5, 0.46, 0.18), (0.24, 0.22, 0.07), (0.78, 0.74, 0.09)]}[n]
    for x, y, r in holes:
        d.ellipse((s * (x - r), s * (y - r), s * (x + r), s * (y + r)), fill=(214, 156, 44, 255))
        d.ellipse((s * (x - r * 0.8), s * (y - r * 0.7), s * (x + r * 0.8), s * (y + r * 0.9)), fill=(232, 182, 62, 255))
    return finish(im)


def all_sprites():
    out = {f"Edges/{name}.png": border_tile(parts) for name, parts in BORDER.items()}
    out["Edges/center.png"] = border_tile((), BACKDROP)
    out["Edges/center_2.png"] = border_tile((), HOLE)
    out.update(cover_tiles("Grasslands", GRASS))
    out.update(cover_tiles("Cheese", CHEESE))
    for n in (1, 2, 3):
        out[f"Cheese/ornament_{n}.png"] = ornament(n)
    return out


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=DEFAULT_OUT)
    args = parser.parse_args(argv)
    sprites = all_sprites()
    for name, im in sprites.items():
        path = args.out / name
        path.parent.mkdir(parents=True, exist_ok=True)
        im.save(path, optimize=True)
    print(f"wrote {len(sprites)} outline sprites under {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
