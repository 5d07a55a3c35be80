#!/usr/bin/python3
"""Draws the board's sprites into content/bundles/match3/Sprites/.

The six colour pieces are colour emoji of Noto Color Emoji on a backdrop whose shape and colour
differ per piece, so they can be told apart by shape alone; everything else is drawn from shapes
and gradients. Needs the Debian packages python3-pil and fonts-noto-color-emoji.

    /usr/bin/python3 tools/boardart/make_art.py [--out DIR]
"""
import argparse
import math
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
DEFAULT_OUT = ROOT / "content" / "bundles" / "match3" / "Sprites"
EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CELL = 128  # one board cell, in pixels
SS = 2  # drawn at twice the size, then reduced, for smooth edges

_emoji_font = None


def emoji_font():
    global _emoji_font
    if _emoji_font is None:
        # The colour bitmaps of this font exist only at 109 px.
        _emoji_font = ImageFont.truetype(EMOJI_FONT, 109)
    return _emoji_font


def emoji(char, size):
    """The emoji cropped to its ink and scaled to fit a size x size box."""
    im = Image.new("RGBA", (160, 160), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((10, 10), char, font=emoji_font(), embedded_color=True)
    im = im.crop(im.getbbox())
    scale = size / max(im.size)
    return im.resize((max(1, round(im.width * scale)), max(1, round(im.height * scale))), Image.LANCZOS)


def canvas(w=CELL, h=CELL):
    return Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))


def finish(im):
    return im.resize((im.width // SS, im.height // SS), Image.LANCZOS)


def paste_center(im, part, dx=0, dy=0):
    x = (im.width - part.width) // 2 + dx
    y = (im.height - part.height) // 2 + dy
    im.alpha_composite(part, (x, y))


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def lighter(c, t):
    return mix(c, (255, 255, 255, 255)[: len(c)], t)


def darker(c, t):
    return mix(c, (0, 0, 0, 255)[: len(c)], t)


def shape_mask(size, polygon=None, ellipse=None, rounded=None):
    m = Image.new("L", size, 0)
    d = ImageDraw.Draw(m)
    if polygon:
        d.polygon(polygon, fill=255)
    if ellipse:
        d.ellipse(ellipse, fill=255)
    if rounded:
        box, radius = rounded
        d.rounded_rectangle(box, radius, fill=255)
    return m


def gradient_fill(size, top, bottom):
    """A vertical gradient with a soft light spot at the upper left."""
    w, h = size
    g = Image.new("RGBA", size)
    px = g.load()
    for y in range(h):
        row = mix(top, bottom, y / max(1, h - 1))
        for x in range(w):
            px[x, y] = row
    spot = Image.new("L", size, 0)
    ImageDraw.Draw(spot).ellipse((w * 0.12, h * 0.06, w * 0.62, h * 0.46), fill=110)
    spot = spot.filter(ImageFilter.GaussianBlur(w * 0.06))
    white = Image.new("RGBA", size, (255, 255, 255, 255))
    return Image.composite(white, g, spot)


def badge(mask, color, outline_px=6):
    """A filled, shaded shape with a darker rim, from a mask."""
    size = mask.size
    body = gradient_fill(size, lighter(color, 0.25), darker(color, 0.25))
    rim = mask.filter(ImageFilter.MaxFilter(outline_px * 2 + 1))
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    out.paste(Image.new("RGBA", size, darker(color, 0.55)), (0, 0), rim)
    out.paste(body, (0, 0), mask)
    return out


def regular_polygon(cx, cy, r, n, rotation=-90.0):
    return [(cx + r * math.cos(math.radians(rotation + i * 360 / n)),
             cy + r * math.sin(math.radians(rotation + i * 360 / n))) for i in range(n)]


def star_polygon(cx, cy, r_out, r_in, n=5):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(-90 + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def scallop_mask(size, petals=8):
    w, h = size
    m = Image.new("L", size, 0)
    d = ImageDraw.Draw(m)
    cx, cy, r = w / 2, h / 2, w * 0.30
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=255)
    pr = w * 0.14
    for i in range(petals):
        a = math.radians(i * 360 / petals)
        px, py = cx + r * math.cos(a), cy + r * math.sin(a)
        d.ellipse((px - pr, py - pr, px + pr, py + pr), fill=255)
    return m


# The colour pieces: name, emoji, backdrop colour, backdrop shape. The order is the game's.
COLOURS = [
    ("Apple", "\U0001F34E", (226, 52, 52, 255), "circle"),
    ("Book", "\U0001F4D8", (48, 112, 226, 255), "square"),
    ("Cake", "\U0001F370", (168, 82, 212, 255), "hexagon"),
    ("Coffee", "\u2615", (236, 132, 36, 255), "diamond"),
    ("Hat", "\U0001F3A9", (60, 178, 84, 255), "triangle"),
    ("Flower", "\U0001F33B", (250, 212, 40, 255), "scallop"),
]


def backdrop_mask(kind, s):
    if kind == "circle":
        return shape_mask((s, s), ellipse=(s * 0.08, s * 0.08, s * 0.92, s * 0.92))
    if kind == "square":
        return shape_mask((s, s), rounded=((s * 0.1, s * 0.1, s * 0.9, s * 0.9), s * 0.12))
    if kind == "hexagon":
        return shape_mask((s, s), polygon=regular_polygon(s / 2, s / 2, s * 0.45, 6, 0))
    if kind == "diamond":
        return shape_mask((s, s), polygon=regular_polygon(s / 2, s / 2, s * 0.47, 4, -90))
    if kind == "triangle":
        return shape_mask((s, s), polygon=[(s * 0.5, s * 0.04), (s * 0.97, s * 0.9), (s * 0.03, s * 0.9)])
    if kind == "scallop":
        return scallop_mask((s, s))
    raise ValueError(kind)


def colour_piece(char, color, kind):
    im = canvas()
    s = im.width
    im.alpha_composite(badge(backdrop_mask(kind, s), color, 5))
    icon_size = {"triangle": 0.50, "diamond": 0.56, "scallop": 0.58}.get(kind, 0.64)
    dy = round(s * 0.12) if kind == "triangle" else 0
    paste_center(im, emoji(char, round(s * icon_size)), 0, dy)
    return finish(im)


def emoji_piece(char, color, kind="circle", icon=0.64):
    im = canvas()
    s = im.width
    im.alpha_composite(badge(backdrop_mask(kind, s), color, 5))
    paste_center(im, emoji(char, round(s * icon)))
    return finish(im)


def text(draw, xy, label, size, fill, anchor="mm", stroke=0, stroke_fill=(0, 0, 0, 255)):
    font = ImageFont.truetype(BOLD_FONT, size)
    draw.text(xy, label, font=font, fill=fill, anchor=anchor, stroke_width=stroke, stroke_fill=stroke_fill)


def big_bomb():
    im = canvas()
    s = im.width
    d = ImageDraw.Draw(im)
    # fuse and spark
    d.line([(s * 0.62, s * 0.30), (s * 0.74, s * 0.14), (s * 0.84, s * 0.12)], fill=(120, 84, 40, 255), width=s // 28)
    paste_center(im, spark(s * 0.26), round(s * 0.36), round(-s * 0.38))
    ball = badge(shape_mask((s, s), ellipse=(s * 0.14, s * 0.24, s * 0.86, s * 0.96)), (60, 60, 80, 255), 5)
    im.alpha_composite(ball)
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((s * 0.52, s * 0.22, s * 0.70, s * 0.34), s * 0.03, fill=(150, 150, 170, 255))
    return finish(im)


def spark(size):
    size = int(size)
    im = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.polygon(star_polygon(size / 2, size / 2, size * 0.5, size * 0.2, 8), fill=(255, 200, 40, 255))
    d.polygon(star_polygon(size / 2, size / 2, size * 0.3, size * 0.12, 8), fill=(255, 255, 200, 255))
    return im


def line_bomb(vertical):
    im = canvas()
    s = im.width
    body = badge(shape_mask((s, s), rounded=((s * 0.30, s * 0.12, s * 0.70, s * 0.88), s * 0.2)), (230, 70, 120, 255), 5)
    if not vertical:
        body = body.rotate(90)
    im.alpha_composite(body)
    d = ImageDraw.Draw(im)
    white = (255, 255, 255, 255)
    for sign in (-1, 1):
        # one arrow head at each end, along the sweep
        if vertical:
            tip, base = s / 2 + sign * s * 0.44, s / 2 + sign * s * 0.26
            d.polygon([(s / 2, tip), (s * 0.36, base), (s * 0.64, base)], fill=white)
        else:
            tip, base = s / 2 + sign * s * 0.44, s / 2 + sign * s * 0.26
            d.polygon([(tip, s / 2), (base, s * 0.36), (base, s * 0.64)], fill=white)
    if vertical:
        d.rectangle((s * 0.46, s * 0.3, s * 0.54, s * 0.7), fill=white)
    else:
        d.rectangle((s * 0.3, s * 0.46, s * 0.7, s * 0.54), fill=white)
    return finish(im)


def paper_plane(d, s, x0=0.0, y0=0.0, scale=1.0):
    """A folded paper plane flying up to the right, in the square (x0, y0) to (x0 + scale, y0 + scale)."""
    def at(x, y):
        return (s * (x0 + x * scale), s * (y0 + y * scale))
    edge = (40, 70, 110, 255)
    nose, top, low, keel = at(0.92, 0.12), at(0.06, 0.46), at(0.4, 0.9), at(0.42, 0.58)
    d.polygon([nose, top, keel], fill=(255, 255, 255, 255), outline=edge, width=max(1, s // 90))
    d.polygon([nose, keel, low], fill=(206, 222, 242, 255), outline=edge, width=max(1, s // 90))
    d.polygon([keel, at(0.33, 0.68), low], fill=(150, 172, 204, 255), outline=edge, width=max(1, s // 90))
    d.line([nose, keel], fill=edge, width=max(1, s // 70))


def fly_bomb():
    im = canvas()
    s = im.width
    im.alpha_composite(badge(backdrop_mask("circle", s), (40, 190, 210, 255), 5))
    paper_plane(ImageDraw.Draw(im), s, 0.16, 0.16, 0.68)
    return finish(im)


def colour_bomb():
    im = canvas()
    s = im.width
    ring = [(226, 52, 52), (236, 132, 36), (250, 212, 40), (60, 178, 84), (48, 112, 226), (168, 82, 212)]
    disc = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(disc)
    for i, c in enumerate(ring):
        d.pieslice((s * 0.06, s * 0.06, s * 0.94, s * 0.94), i * 60 - 90, (i + 1) * 60 - 90, fill=c + (255,))
    im.alpha_composite(disc)
    core = badge(shape_mask((s, s), ellipse=(s * 0.26, s * 0.26, s * 0.74, s * 0.74)), (50, 40, 70, 255), 4)
    im.alpha_composite(core)
    d = ImageDraw.Draw(im)
    d.polygon(star_polygon(s / 2, s / 2, s * 0.17, s * 0.07, 5), fill=(255, 255, 255, 255))
    return finish(im)


def box(life):
    """Cardboard box; each life adds a layer of wrapping."""
    im = canvas()
    s = im.width
    brown = (196, 138, 78, 255)
    im.alpha_composite(badge(shape_mask((s, s), rounded=((s * 0.06, s * 0.06, s * 0.94, s * 0.94), s * 0.06)), brown, 5))
    d = ImageDraw.Draw(im)
    d.line([(s * 0.08, s * 0.36), (s * 0.92, s * 0.36)], fill=darker(brown, 0.35), width=s // 40)
    tape = (236, 214, 150, 255)
    if life >= 2:
        d.rectangle((s * 0.42, s * 0.06, s * 0.58, s * 0.94), fill=tape)
    if life >= 3:
        d.rectangle((s * 0.06, s * 0.56, s * 0.94, s * 0.70), fill=tape)
    if life >= 4:
        # a stamp in the corner
        d.rounded_rectangle((s * 0.12, s * 0.72, s * 0.34, s * 0.9), s * 0.02, fill=(70, 130, 210, 255),
                            outline=(255, 255, 255, 255), width=s // 60)
    if life >= 5:
        bow = (220, 40, 60, 255)
        d.polygon([(s / 2, s * 0.2), (s * 0.28, s * 0.06), (s * 0.28, s * 0.34)], fill=bow)
        d.polygon([(s / 2, s * 0.2), (s * 0.72, s * 0.06), (s * 0.72, s * 0.34)], fill=bow)
    pips(d, s, life, (90, 50, 20, 255))
    return finish(im)


def pips(d, s, n, color):
    """Small dots in the lower right corner, one per life."""
    for i in range(n):
        x = s * 0.86 - i * s * 0.09
        d.ellipse((x - s * 0.035, s * 0.82, x + s * 0.035, s * 0.89), fill=(255, 255, 255, 255), outline=color,
                  width=max(1, s // 100))


def box_grassland(direction, life):
    base = box(min(life, 3)).resize((CELL * SS, CELL * SS), Image.LANCZOS)
    im = canvas()
    im.alpha_composite(base)
    s = im.width
    d = ImageDraw.Draw(im)
    green = (70, 180, 60, 255)
    # grass tufts along the top edge
    for i in range(7):
        x = s * (0.1 + i * 0.13)
        d.polygon([(x - s * 0.05, s * 0.14), (x, s * 0.0), (x + s * 0.05, s * 0.14)], fill=green)
    white = (255, 255, 255, 255)
    arrows = {"Vertical": [(0, -1), (0, 1)], "Horizontal": [(-1, 0), (1, 0)],
              "Both": [(0, -1), (0, 1), (-1, 0), (1, 0)]}[direction]
    cx, cy = s * 0.5, s * 0.5
    d.ellipse((cx - s * 0.2, cy - s * 0.2, cx + s * 0.2, cy + s * 0.2), fill=darker(green, 0.1), outline=white,
              width=s // 60)
    for ax, ay in arrows:
        tip = (cx + ax * s * 0.17, cy + ay * s * 0.17)
        left = (cx + ax * s * 0.05 - ay * s * 0.08, cy + ay * s * 0.05 - ax * s * 0.08)
        right = (cx + ax * s * 0.05 + ay * s * 0.08, cy + ay * s * 0.05 + ax * s * 0.08)
        d.polygon([tip, left, right], fill=white)
    return finish(im)


def bottle(life):
    im = canvas()
    s = im.width
    glass = (90, 200, 170, 255)
    m = shape_mask((s, s), rounded=((s * 0.26, s * 0.34, s * 0.74, s * 0.94), s * 0.12))
    ImageDraw.Draw(m).rectangle((s * 0.40, s * 0.1, s * 0.60, s * 0.4), fill=255)
    im.alpha_composite(badge(m, glass, 5))
    d = ImageDraw.Draw(im)
    d.rectangle((s * 0.38, s * 0.04, s * 0.62, s * 0.13), fill=(150, 90, 50, 255))
    d.rectangle((s * 0.32, s * 0.56, s * 0.68, s * 0.78), fill=(250, 240, 220, 255))
    # cracks grow as lives go
    crack = (255, 255, 255, 255)
    if life <= 2:
        d.line([(s * 0.3, s * 0.45), (s * 0.42, s * 0.52), (s * 0.36, s * 0.62)], fill=crack, width=s // 50)
    if life <= 1:
        d.line([(s * 0.7, s * 0.80), (s * 0.58, s * 0.86), (s * 0.64, s * 0.92)], fill=crack, width=s // 50)
        d.line([(s * 0.5, s * 0.2), (s * 0.55, s * 0.3)], fill=crack, width=s // 60)
    pips(d, s, life, darker(glass, 0.5))
    return finish(im)


def roadblock(life):
    im = canvas()
    s = im.width
    d = ImageDraw.Draw(im)
    leg = (90, 90, 100, 255)
    d.rectangle((s * 0.16, s * 0.3, s * 0.24, s * 0.96), fill=leg)
    d.rectangle((s * 0.76, s * 0.3, s * 0.84, s * 0.96), fill=leg)
    bars = max(1, min(life, 3))
    for i in range(bars):
        top = s * (0.18 + i * 0.25)
        board = Image.new("RGBA", (s, s), (0, 0, 0, 0))
        bd = ImageDraw.Draw(board)
        bd.rounded_rectangle((s * 0.04, top, s * 0.96, top + s * 0.19), s * 0.03, fill=(255, 255, 255, 255),
                             outline=(60, 60, 60, 255), width=s // 60)
        for k in range(-2, 8):
            x = s * (0.04 + k * 0.16)
            bd.polygon([(x, top + s * 0.19), (x + s * 0.08, top), (x + s * 0.16, top), (x + s * 0.08, top + s * 0.19)],
                       fill=(240, 110, 20, 255))
        clip = shape_mask((s, s), rounded=((s * 0.05, top + s * 0.01, s * 0.95, top + s * 0.18), s * 0.03))
        part = Image.new("RGBA", (s, s), (0, 0, 0, 0))
        part.paste(board, (0, 0), clip)
        outline = Image.new("RGBA", (s, s), (0, 0, 0, 0))
        ImageDraw.Draw(outline).rounded_rectangle((s * 0.04, top, s * 0.96, top + s * 0.19), s * 0.03,
                                                  outline=(60, 60, 60, 255), width=s // 60)
        im.alpha_composite(part)
        im.alpha_composite(outline)
    d = ImageDraw.Draw(im)
    d.ellipse((s * 0.44, s * 0.02, s * 0.56, s * 0.14), fill=(255, 200, 40, 255), outline=(120, 80, 0, 255),
              width=s // 80)
    return finish(im)


def cheese():
    im = canvas()
    s = im.width
    yellow = (250, 204, 60, 255)
    im.alpha_composite(badge(shape_mask((s, s), rounded=((s * 0.03, s * 0.03, s * 0.97, s * 0.97), s * 0.16)), yellow, 4))
    d = ImageDraw.Draw(im)
    for x, y, r in ((0.3, 0.3, 0.1), (0.68, 0.42, 0.13), (0.4, 0.7, 0.08), (0.75, 0.78, 0.06), (0.2, 0.62, 0.05)):
        d.ellipse((s * (x - r), s * (y - r), s * (x + r), s * (y + r)), fill=darker(yellow, 0.22))
    return finish(im)


def bucket(life):
    im = canvas()
    s = im.width
    d = ImageDraw.Draw(im)
    d.arc((s * 0.18, s * 0.02, s * 0.82, s * 0.6), 180, 360, fill=(110, 110, 120, 255), width=s // 30)
    m = shape_mask((s, s), polygon=[(s * 0.12, s * 0.3), (s * 0.88, s * 0.3), (s * 0.76, s * 0.96), (s * 0.24, s * 0.96)])
    im.alpha_composite(badge(m, (80, 140, 220, 255), 5))
    d = ImageDraw.Draw(im)
    d.ellipse((s * 0.12, s * 0.22, s * 0.88, s * 0.38), fill=(60, 90, 150, 255), outline=(40, 60, 110, 255),
              width=s // 60)
    if life > 0:
        # paint fills the top more the more lives are left
        h = 0.02 + 0.03 * min(life, 3)
        d.ellipse((s * (0.16 + 0.0), s * (0.30 - h), s * 0.84, s * (0.36 + h / 2)), fill=(120, 210, 255, 255))
    d = ImageDraw.Draw(im)
    paste_center(im, emoji("\U0001F4A7", round(s * 0.3)), 0, round(s * 0.2))
    pips(d, s, life, (40, 60, 110, 255))
    return finish(im)


def droplet():
    im = canvas()
    s = im.width
    m = shape_mask((s, s), ellipse=(s * 0.18, s * 0.34, s * 0.82, s * 0.96))
    ImageDraw.Draw(m).polygon([(s * 0.5, s * 0.02), (s * 0.22, s * 0.5), (s * 0.78, s * 0.5)], fill=255)
    im.alpha_composite(badge(m, (40, 170, 250, 255), 5))
    d = ImageDraw.Draw(im)
    d.ellipse((s * 0.32, s * 0.52, s * 0.44, s * 0.7), fill=(255, 255, 255, 200))
    return finish(im)


def rattan_flower():
    return emoji_piece("\U0001F33A", (90, 160, 60, 255), "circle", 0.7)


def leaf():
    im = canvas()
    s = im.width
    green = (60, 150, 50, 255)
    m = Image.new("L", (s, s), 0)
    d = ImageDraw.Draw(m)
    for x, y in ((0.3, 0.3), (0.7, 0.3), (0.3, 0.7), (0.7, 0.7), (0.5, 0.5)):
        d.ellipse((s * (x - 0.26), s * (y - 0.2), s * (x + 0.26), s * (y + 0.2)), fill=255)
    body = badge(m, green, 4)
    body.putalpha(body.getchannel("A").point(lambda a: a * 225 // 255))
    im.alpha_composite(body)
    d = ImageDraw.Draw(im)
    for x, y in ((0.3, 0.3), (0.7, 0.3), (0.3, 0.7), (0.7, 0.7), (0.5, 0.5)):
        d.line([(s * (x - 0.18), s * y), (s * (x + 0.18), s * y)], fill=darker(green, 0.4), width=s // 60)
    return finish(im)


def cola_machine(part, lit):
    if part == "background":
        im = canvas(2 * CELL, 2 * CELL)
        s = im.width
        red = (210, 30, 40, 255) if lit else (150, 30, 40, 255)
        im.alpha_composite(badge(shape_mask((s, s), rounded=((s * 0.04, s * 0.04, s * 0.96, s * 0.96), s * 0.08)), red, 8))
        return finish(im)
    if part == "front":
        im = canvas(2 * CELL, 2 * CELL)
        s = im.width
        d = ImageDraw.Draw(im)
        glass = (200, 240, 255, 230) if lit else (120, 150, 170, 230)
        d.rounded_rectangle((s * 0.14, s * 0.14, s * 0.62, s * 0.7), s * 0.04, fill=glass, outline=(255, 255, 255, 255),
                            width=s // 90)
        for i in range(3):
            paste_center(im, emoji("\U0001F964", round(s * 0.16)), round(-s * 0.32 + i * s * 0.13), round(-s * 0.08))
        text(d, (s * 0.5, s * 0.86), "COLA", s // 9, (255, 255, 255, 255), stroke=s // 120)
        return finish(im)
    if part == "point":
        im = canvas(CELL // 2, CELL // 2)
        s = im.width
        color = (255, 220, 60, 255) if lit else (120, 110, 60, 255)
        im.alpha_composite(badge(shape_mask((s, s), ellipse=(s * 0.1, s * 0.1, s * 0.9, s * 0.9)), color, 3))
        return finish(im)
    if part == "lamp":
        im = canvas(CELL // 3, CELL // 3)
        s = im.width
        color = (120, 255, 120, 255) if lit else (50, 70, 50, 255)
        im.alpha_composite(badge(shape_mask((s, s), ellipse=(s * 0.1, s * 0.1, s * 0.9, s * 0.9)), color, 2))
        return finish(im)
    if part == "gauge":
        im = canvas(CELL // 4, CELL)
        s_w, s_h = im.size
        d = ImageDraw.Draw(im)
        d.rounded_rectangle((0, 0, s_w - 1, s_h - 1), s_w // 2, fill=(250, 220, 60, 255), outline=(90, 60, 0, 255),
                            width=max(2, s_w // 10))
        return finish(im)
    raise ValueError(part)


def hotdog_machine(horizontal):
    w, h = (2 * CELL, CELL) if horizontal else (CELL, 2 * CELL)
    im = canvas(w, h)
    sw, sh = im.size
    m = shape_mask((sw, sh), rounded=((sw * 0.04, sh * 0.04, sw * 0.96, sh * 0.96), min(sw, sh) * 0.14))
    im.alpha_composite(badge(m, (240, 170, 40, 255), 8))
    d = ImageDraw.Draw(im)
    stripe = (220, 50, 40, 255)
    if horizontal:
        d.rectangle((sw * 0.04, sh * 0.74, sw * 0.96, sh * 0.84), fill=stripe)
    else:
        d.rectangle((sw * 0.74, sh * 0.04, sw * 0.84, sh * 0.96), fill=stripe)
    paste_center(im, emoji("\U0001F32D", round(min(sw, sh) * 0.72)))
    return finish(im)


def cell_tile(light):
    im = canvas()
    s = im.width
    color = (236, 222, 250, 235) if light else (214, 196, 238, 235)
    ImageDraw.Draw(im).rounded_rectangle((s * 0.02, s * 0.02, s * 0.98, s * 0.98), s * 0.08, fill=color)
    return finish(im)


def through_tile():
    im = canvas()
    s = im.width
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((s * 0.02, s * 0.02, s * 0.98, s * 0.98), s * 0.08, outline=(180, 160, 210, 200), width=s // 40)
    for y in (0.3, 0.55):
        d.polygon([(s * 0.5, s * (y + 0.18)), (s * 0.34, s * y), (s * 0.66, s * y)], fill=(180, 160, 210, 200))
    return finish(im)


def virtual_tile():
    im = canvas()
    s = im.width
    ImageDraw.Draw(im).rounded_rectangle((s * 0.02, s * 0.02, s * 0.98, s * 0.98), s * 0.08, fill=(236, 222, 250, 90))
    return finish(im)


def jelly(life):
    im = canvas()
    s = im.width
    pink = (255, 120, 180, 255)
    alpha = (110, 160, 210)[min(life, 3) - 1]
    body = badge(shape_mask((s, s), rounded=((s * 0.03, s * 0.03, s * 0.97, s * 0.97), s * 0.14)), pink, 4)
    body.putalpha(body.getchannel("A").point(lambda a: a * alpha // 255))
    im.alpha_composite(body)
    d = ImageDraw.Draw(im)
    for i in range(life):
        inset = s * (0.12 + i * 0.1)
        d.rounded_rectangle((inset, inset, s - inset, s - inset), s * 0.1, outline=(255, 255, 255, 150), width=s // 50)
    return finish(im)


def glass():
    im = canvas()
    s = im.width
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((s * 0.03, s * 0.03, s * 0.97, s * 0.97), s * 0.06, fill=(170, 220, 255, 120),
                        outline=(230, 250, 255, 255), width=s // 30)
    d.polygon([(s * 0.14, s * 0.5), (s * 0.5, s * 0.14), (s * 0.62, s * 0.14), (s * 0.14, s * 0.62)], fill=(255, 255, 255, 160))
    d.polygon([(s * 0.5, s * 0.86), (s * 0.86, s * 0.5), (s * 0.86, s * 0.6), (s * 0.6, s * 0.86)], fill=(255, 255, 255, 120))
    return finish(im)


def lock():
    im = canvas()
    s = im.width
    d = ImageDraw.Draw(im)
    chain = (150, 150, 165, 255)
    for t in range(6):
        x = s * (0.04 + t * 0.17)
        d.ellipse((x, x, x + s * 0.2, x + s * 0.2), outline=chain, width=s // 30)
        d.ellipse((s - x - s * 0.2, x, s - x, x + s * 0.2), outline=chain, width=s // 30)
    d.arc((s * 0.36, s * 0.3, s * 0.64, s * 0.58), 180, 360, fill=(110, 110, 120, 255), width=s // 22)
    m = shape_mask((s, s), rounded=((s * 0.3, s * 0.44, s * 0.7, s * 0.78), s * 0.05))
    im.alpha_composite(badge(m, (240, 190, 40, 255), 4))
    d = ImageDraw.Draw(im)
    d.ellipse((s * 0.46, s * 0.54, s * 0.54, s * 0.62), fill=(70, 50, 0, 255))
    return finish(im)


def spider(life):
    im = canvas()
    s = im.width
    d = ImageDraw.Draw(im)
    web = (150, 150, 175, 255)
    cx = cy = s / 2
    for k in range(8):
        a = math.radians(k * 45)
        d.line([(cx, cy), (cx + s * 0.48 * math.cos(a), cy + s * 0.48 * math.sin(a))], fill=web, width=s // 45)
    for ring in range(1, 1 + 2 * life):
        r = s * 0.46 * ring / (2 * life)
        ring_pts = regular_polygon(cx, cy, r, 8, 0)
        d.line(ring_pts + ring_pts[:1], fill=web, width=s // 60)
    body = badge(shape_mask((s, s), ellipse=(s * 0.38, s * 0.38, s * 0.62, s * 0.62)), (40, 30, 50, 255), 2)
    im.alpha_composite(body)
    return finish(im)


def build_activity():
    return emoji_piece("\U0001F528", (250, 180, 60, 255), "circle", 0.55)


def collect_extra():
    im = canvas()
    s = im.width
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((s * 0.04, s * 0.7, s * 0.96, s * 0.96), s * 0.06, fill=(60, 200, 120, 220))
    for x in (0.3, 0.5, 0.7):
        d.polygon([(s * x, s * 0.9), (s * (x - 0.07), s * 0.76), (s * (x + 0.07), s * 0.76)], fill=(255, 255, 255, 255))
    return finish(im)


def extra_steps():
    im = canvas()
    s = im.width
    m = shape_mask((s, s), ellipse=(s * 0.52, s * 0.02, s * 0.98, s * 0.48))
    im.alpha_composite(badge(m, (60, 170, 240, 255), 3))
    d = ImageDraw.Draw(im)
    text(d, (s * 0.75, s * 0.25), "+1", s // 5, (255, 255, 255, 255), stroke=s // 100, stroke_fill=(20, 60, 110, 255))
    return finish(im)


def portal(entrance):
    im = canvas()
    s = im.width
    d = ImageDraw.Draw(im)
    color = (170, 80, 255, 255) if entrance else (40, 200, 220, 255)
    y0, y1 = (0.78, 0.98) if entrance else (0.02, 0.22)
    for i in range(4):
        inset = i * 0.05
        d.ellipse((s * (0.06 + inset), s * (y0 + inset * 0.3), s * (0.94 - inset), s * (y1 - inset * 0.3)),
                  outline=lighter(color, i * 0.2), width=s // 50)
    return finish(im)


def wall(down):
    w, h = (CELL, CELL // 6) if down else (CELL // 6, CELL)
    im = canvas(w, h)
    sw, sh = im.size
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((0, 0, sw - 1, sh - 1), min(sw, sh) // 3, fill=(170, 80, 50, 255), outline=(90, 40, 20, 255),
                        width=max(2, min(sw, sh) // 8))
    long_side = sw if down else sh
    for k in range(1, 5):
        p = long_side * k / 5
        if down:
            d.line([(p, 0), (p, sh)], fill=(90, 40, 20, 255), width=3)
        else:
            d.line([(0, p), (sw, p)], fill=(90, 40, 20, 255), width=3)
    return finish(im)


def frame_picture():
    im = canvas()
    s = im.width
    d = ImageDraw.Draw(im)
    d.rectangle((s * 0.02, s * 0.02, s * 0.98, s * 0.98), fill=(180, 130, 60, 255))
    d.rectangle((s * 0.12, s * 0.12, s * 0.88, s * 0.88), fill=(120, 190, 240, 120))
    d.polygon([(s * 0.12, s * 0.88), (s * 0.4, s * 0.5), (s * 0.6, s * 0.72), (s * 0.72, s * 0.6), (s * 0.88, s * 0.88)],
              fill=(90, 170, 80, 200))
    return finish(im)


def white_grid():
    im = canvas()
    s = im.width
    ImageDraw.Draw(im).rounded_rectangle((0, 0, s - 1, s - 1), s * 0.08, fill=(255, 255, 255, 255))
    return finish(im)


def select_marker():
    # Lies over the picked piece until the second cell is chosen: a soft wash with a bright rim.
    im = Image.new("RGBA", (CELL, CELL), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle((3, 3, CELL - 4, CELL - 4), 14, fill=(255, 255, 255, 70), outline=(255, 255, 255, 230),
                        width=5)
    return im


def tip_glow():
    im = Image.new("RGBA", (CELL, CELL), (0, 0, 0, 0))
    m = Image.new("L", (CELL, CELL), 0)
    ImageDraw.Draw(m).rounded_rectangle((10, 10, CELL - 10, CELL - 10), 18, outline=255, width=10)
    m = m.filter(ImageFilter.GaussianBlur(5))
    im.paste(Image.new("RGBA", (CELL, CELL), (255, 250, 180, 255)), (0, 0), m)
    return im


def all_sprites():
    """Loader name (under Sprites/) -> drawing function."""
    s = {}
    for name, char, color, kind in COLOURS:
        s[f"Pieces/{name}.png"] = lambda c=char, col=color, k=kind: colour_piece(c, col, k)
    s["Pieces/Bomb.png"] = big_bomb
    s["Pieces/VerticalBomb.png"] = lambda: line_bomb(True)
    s["Pieces/HorizontalBomb.png"] = lambda: line_bomb(False)
    s["Pieces/FlyBomb.png"] = fly_bomb
    s["Pieces/ColorBomb.png"] = colour_bomb
    s["Pieces/Cola.png"] = lambda: emoji_piece("\U0001F964", (230, 60, 60, 255), "square", 0.68)
    s["Pieces/HotDog.png"] = lambda: emoji_piece("\U0001F32D", (250, 200, 90, 255), "circle", 0.7)
    s["Pieces/Cherry.png"] = lambda: emoji_piece("\U0001F352", (250, 160, 190, 255), "circle", 0.66)
    # The face a covered cherry shows until it is uncovered and turns round.
    s["Pieces/CherryBack.png"] = lambda: emoji_piece("\u2753", (250, 160, 190, 255), "circle", 0.6)
    s["Pieces/Droplets.png"] = droplet
    s["Pieces/Cheese.png"] = cheese
    s["Pieces/RattanFlower.png"] = rattan_flower
    s["Pieces/RattanLeaf.png"] = leaf
    for life in range(1, 6):
        s[f"Blockers/Box_{life}.png"] = lambda n=life: box(n)
    for life in range(1, 4):
        s[f"Blockers/Bottle_{life}.png"] = lambda n=life: bottle(n)
        s[f"Blockers/Roadblock_{life}.png"] = lambda n=life: roadblock(n)
        s[f"Blockers/Bucket_{life}.png"] = lambda n=life: bucket(n)
        for direction in ("Vertical", "Horizontal", "Both"):
            s[f"Blockers/BoxGrassland{direction}_{life}.png"] = lambda d=direction, n=life: box_grassland(d, n)
    # The cola machine's sprites keep the names its code asks for.
    s["ColaMachine/cola_machine_2_2.png"] = lambda: cola_machine("background", True)
    s["ColaMachine/cola_machine_2.png"] = lambda: cola_machine("background", False)
    s["ColaMachine/cola_machine_1_2.png"] = lambda: cola_machine("front", True)
    s["ColaMachine/cola_machine_1.png"] = lambda: cola_machine("front", False)
    s["ColaMachine/cola_machine_anniu2.png"] = lambda: cola_machine("point", True)
    s["ColaMachine/cola_machine_anniu1.png"] = lambda: cola_machine("point", False)
    s["ColaMachine/cola_machine_deng1.png"] = lambda: cola_machine("lamp", True)
    s["ColaMachine/cola_machine_deng2.png"] = lambda: cola_machine("lamp", False)
    s["ColaMachine/cola_machine_gauge.png"] = lambda: cola_machine("gauge", True)
    s["HotDogMachine/HotDogMachine.png"] = lambda: hotdog_machine(False)
    s["HotDogMachine/HotDogMachineCol.png"] = lambda: hotdog_machine(True)
    s["Cells/NormalGrid.png"] = lambda: cell_tile(True)
    s["Cells/NormalGrid_2.png"] = lambda: cell_tile(False)
    s["Cells/ThroughGrid.png"] = through_tile
    s["Cells/VirtualGrid.png"] = virtual_tile
    s["Cells/WhiteGrid.png"] = white_grid
    s["Cells/tip.png"] = tip_glow
    s["Cells/SelectGrid.png"] = select_marker
    for life in range(1, 4):
        s[f"Overlays/Jelly_{life}.png"] = lambda n=life: jelly(n)
        s[f"Overlays/Spider_{life}.png"] = lambda n=life: spider(n)
    s["Overlays/Glass.png"] = glass
    s["Overlays/Lock.png"] = lock
    s["Overlays/BuildActivity.png"] = build_activity
    s["Overlays/CollectExtra.png"] = collect_extra
    s["Overlays/ExtraSteps.png"] = extra_steps
    s["Overlays/PortalIn.png"] = lambda: portal(True)
    s["Overlays/PortalOut.png"] = lambda: portal(False)
    s["Overlays/TrumpWallDown.png"] = lambda: wall(True)
    s["Overlays/TrumpWallRight.png"] = lambda: wall(False)
    s["Overlays/Frame.png"] = frame_picture
    return s


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=DEFAULT_OUT)
    args = parser.parse_args(argv)
    for name, draw in all_sprites().items():
        path = args.out / name
        path.parent.mkdir(parents=True, exist_ok=True)
        # Fixed PNG settings so that regenerating unchanged art gives identical files.
        draw().save(path, optimize=True)
    print(f"wrote {len(all_sprites())} sprites under {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
