#!/usr/bin/python3
"""Draws the effect sprites and writes the effect and booster templates.

Sprites go to content/bundles/common.assetbundle/Sprites/Effects/, the particle effects to
content/bundles/common.assetbundle/, the special-piece effect objects to content/bundles/match3/ (and its
Boosters/ folder). The art is plain shapes and soft gradients drawn white or in a few colours, so
that particles can tint it. Needs the Debian package python3-pil.

    /usr/bin/python3 tools/boardart/make_effects.py [--content DIR]
"""
import argparse
import json
import math
import pathlib
import sys

from PIL import Image, ImageDraw

from make_art import SS, canvas, darker, finish, lighter, paper_plane, star_polygon

ROOT = pathlib.Path(__file__).resolve().parents[2]
SPRITES = "Sprites/Effects/"
WHITE = (255, 255, 255, 255)

# ----------------------------------------------------------------------------------------------
# Sprites


def radial(size, falloff, color=WHITE):
    """A round soft spot: alpha = falloff(distance from the centre, 0..1 at the edge)."""
    im = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = im.load()
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c) / (size / 2)
            a = max(0.0, min(1.0, falloff(d)))
            px[x, y] = color[:3] + (round(a * color[3]),)
    return im


def glow():
    return radial(64, lambda d: (1 - d) ** 2 if d < 1 else 0)


def spark():
    return radial(32, lambda d: 1 if d < 0.25 else ((1 - d) / 0.75) ** 1.5 if d < 1 else 0)


def ring():
    return radial(128, lambda d: math.exp(-((d - 0.82) / 0.07) ** 2))


def sparkle():
    """A four-pointed twinkle with a soft halo."""
    size = 64
    im = canvas(size, size)
    d = ImageDraw.Draw(im)
    s = size * SS
    d.polygon(star_polygon(s / 2, s / 2, s * 0.5, s * 0.08, 4), fill=WHITE)
    im = finish(im)
    halo = radial(size, lambda r: 0.55 * (1 - r) ** 2 if r < 1 else 0)
    halo.alpha_composite(im)
    return halo


def star():
    size = 64
    im = canvas(size, size)
    d = ImageDraw.Draw(im)
    s = size * SS
    d.polygon(star_polygon(s / 2, s / 2, s * 0.46, s * 0.2, 5), fill=WHITE)
    return finish(im)


def ray():
    """A spindle of light across the middle of a square: grown from the centre it reads as a ray."""
    size = 128
    im = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    px = im.load()
    c = (size - 1) / 2
    for y in range(size):
        for x in range(size):
            along = abs(x - c) / (size / 2)
            half = 0.11 * (1 - along ** 2) + 1e-6
            across = abs(y - c) / (size / 2) / half
            a = max(0.0, 1 - across) ** 1.5 * (1 - along) ** 0.6
            px[x, y] = (255, 255, 255, round(255 * a))
    return im


def rocket(body, stripe):
    """A rocket flying towards -x: nose on the left, fins and flame on the right."""
    im = canvas()
    d = ImageDraw.Draw(im)
    s = 128 * SS
    cy = s / 2
    flame = [(s * 0.70, cy - s * 0.09), (s * 0.98, cy), (s * 0.70, cy + s * 0.09)]
    d.polygon(flame, fill=(255, 170, 40, 255))
    d.polygon([(s * 0.70, cy - s * 0.05), (s * 0.88, cy), (s * 0.70, cy + s * 0.05)], fill=(255, 240, 160, 255))
    d.polygon([(s * 0.56, cy - s * 0.11), (s * 0.74, cy - s * 0.24), (s * 0.74, cy - s * 0.08)], fill=darker(stripe, 0.2))
    d.polygon([(s * 0.56, cy + s * 0.11), (s * 0.74, cy + s * 0.24), (s * 0.74, cy + s * 0.08)], fill=darker(stripe, 0.2))
    d.rounded_rectangle((s * 0.22, cy - s * 0.11, s * 0.72, cy + s * 0.11), s * 0.05, fill=body)
    d.pieslice((s * 0.04, cy - s * 0.11, s * 0.40, cy + s * 0.11), 90, 270, fill=stripe)
    d.rectangle((s * 0.22, cy - s * 0.11, s * 0.26, cy + s * 0.11), fill=stripe)
    d.rectangle((s * 0.50, cy - s * 0.11, s * 0.55, cy + s * 0.11), fill=stripe)
    d.ellipse((s * 0.32, cy - s * 0.05, s * 0.42, cy + s * 0.05), fill=(120, 200, 255, 255), outline=darker(body, 0.4), width=SS * 2)
    d.line((s * 0.24, cy - s * 0.07, s * 0.66, cy - s * 0.07), fill=lighter(body, 0.6), width=SS * 2)
    return finish(im)


def butterfly():
    """The flying fly bomb, a paper plane. Drawn nose up and to the right (45 degrees), then turned so that
    its nose lies 140 degrees round from +x: the flight turns the object to face along its path and then a
    further -140 degrees."""
    im = canvas()
    s = 128 * SS
    paper_plane(ImageDraw.Draw(im), s, 0.1, 0.1, 0.8)
    im = finish(im)
    # PIL turns anticlockwise on screen, which is anticlockwise in the game too.
    return im.rotate(140 - 45, resample=Image.BICUBIC)


def leaf():
    im = canvas(48, 48)
    d = ImageDraw.Draw(im)
    s = 48 * SS
    d.ellipse((s * 0.12, s * 0.30, s * 0.88, s * 0.70), fill=(110, 200, 70, 255))
    d.line((s * 0.14, s * 0.5, s * 0.86, s * 0.5), fill=(60, 140, 40, 255), width=SS * 2)
    im = finish(im)
    return im.rotate(35, resample=Image.BICUBIC)


def grass_tuft():
    """The grass sweep's head: a tuft of blades leaning towards +x (turned per direction)."""
    im = canvas()
    d = ImageDraw.Draw(im)
    s = 128 * SS
    for i, (lean, tall, col) in enumerate([(-0.10, 0.34, (70, 160, 50, 255)), (0.05, 0.42, (100, 200, 70, 255)),
                                           (0.18, 0.30, (80, 180, 60, 255)), (0.28, 0.24, (120, 215, 90, 255))]):
        base = s * (0.30 + i * 0.1)
        tip = (base + s * lean + s * 0.18, s * (0.5 - tall))
        d.polygon([(base - s * 0.05, s * 0.62), tip, (base + s * 0.05, s * 0.62)], fill=col)
    d.ellipse((s * 0.18, s * 0.55, s * 0.82, s * 0.72), fill=(90, 150, 60, 255))
    return finish(im).rotate(-90, resample=Image.BICUBIC)


def heart():
    """A white heart (tinted by its particles)."""
    size = 64
    im = canvas(size, size)
    d = ImageDraw.Draw(im)
    s = size * SS
    d.ellipse((s * 0.08, s * 0.14, s * 0.54, s * 0.58), fill=WHITE)
    d.ellipse((s * 0.46, s * 0.14, s * 0.92, s * 0.58), fill=WHITE)
    d.polygon([(s * 0.11, s * 0.45), (s * 0.89, s * 0.45), (s * 0.5, s * 0.9)], fill=WHITE)
    return finish(im)


def all_sprites():
    return {
        "glow.png": glow,
        "spark.png": spark,
        "ring.png": ring,
        "sparkle.png": sparkle,
        "star.png": star,
        "ray.png": ray,
        "rocket.png": lambda: rocket((235, 70, 60, 255), (250, 210, 70, 255)),
        "rocket_roller.png": lambda: rocket((70, 150, 240, 255), (245, 245, 250, 255)),
        "butterfly.png": butterfly,
        "leaf.png": leaf,
        "grass_tuft.png": grass_tuft,
        "heart.png": heart,
    }


# ----------------------------------------------------------------------------------------------
# Templates

ADDITIVE = 1
COLOURS = {
    "red": [1.0, 0.3, 0.3],
    "orange": [1.0, 0.62, 0.2],
    "purple": [0.75, 0.4, 1.0],
    "blue": [0.35, 0.6, 1.0],
    "green": [0.4, 0.9, 0.35],
    "yellow": [1.0, 0.92, 0.3],
}
ROCKET_SPEED = 20  # a rocket hits the next cell, 1.1 further, every 0.055 s
ROCKET_WAIT = 0.2  # a rocket hits nothing for its first 0.2 s


def node(name, components=(), children=(), position=(0, 0, 0), rotation=(0, 0, 0), scale=(1, 1, 1), active=True):
    return {"name": name, "active": active, "layer": 0, "tag": "",
            "transform": {"position": list(position), "rotation": list(rotation), "scale": list(scale)},
            "components": list(components), "children": list(children)}


def comp(kind, **fields):
    return {"type": kind, "enabled": True, "fields": fields}


def particles(sprite, *, duration, count=0, rate=0.0, looping=False, life=(0.5, 0.5), speed=(0.0, 0.0),
              size=(0.3, 0.3), color=(1, 1, 1, 1), spread=360, radius=0.0, gravity=None, end=1.0, fade=True,
              world=False, additive=True, bursts=None, max_particles=None):
    fields = {"duration": duration, "looping": looping, "emissionRate": rate,
              "bursts": bursts if bursts is not None else ([{"time": 0, "count": count}] if count else []),
              "startLifetimeMin": life[0], "startLifetimeMax": life[1],
              "startSpeedMin": speed[0], "startSpeedMax": speed[1],
              "startSizeMin": size[0], "startSizeMax": size[1], "startColor": list(color),
              "spreadAngle": spread, "fadeOut": fade, "sprite": SPRITES + sprite,
              "blend": ADDITIVE if additive else 0}
    if radius:
        fields["shapeRadius"] = radius
    if gravity:
        fields["gravity"] = list(gravity)
    if end != 1.0:
        fields["endSizeScale"] = end
    if world:
        fields["worldSpace"] = True
    if max_particles:
        fields["maxParticles"] = max_particles
    return comp("ParticleSystem", **fields)


def system(name, ps, rotation=(0, 0, 0), position=(0, 0, 0)):
    return node(name, [ps], rotation=rotation, position=position)


def rgba(rgb, a=1.0):
    return list(rgb[:3]) + [a]


def flash(duration, size, color, end=1.4):
    return system("flash", particles("glow.png", duration=duration, count=1, life=(duration, duration),
                                     size=(size, size), color=color, end=end))


def shock(duration, size, grow, color):
    return system("ring", particles("ring.png", duration=duration, count=1, life=(duration, duration),
                                    size=(size, size), color=color, end=grow))


def burst(name, sprite, duration, count, speed, life, size, color, gravity=None, end=1.0):
    return system(name, particles(sprite, duration=duration, count=count, speed=speed, life=life, size=size,
                                  color=color, gravity=gravity, end=end))


def rays(name, duration, length, color, turns):
    """Rays through the centre, one per turn (degrees); grown from small they shoot out both ways."""
    return node(name, children=[
        system(f"ray_{int(t)}", particles("ray.png", duration=duration, count=1, life=(duration, duration),
                                          size=(length * 0.3, length * 0.3), color=color, end=3.3), rotation=(0, 0, t))
        for t in turns])


def effect(name, *children):
    return node(name, children=children)


def colour_effects(c, rgb):
    bright = rgba([min(1, v * 0.6 + 0.4) for v in rgb])
    return {
        # Aura round the colour bomb while its effect runs; looped, it goes with the bomb object.
        f"fx_mf_loop_{c}": effect(
            f"fx_mf_loop_{c}",
            system("aura", particles("glow.png", duration=1, looping=True, count=1, rate=8, life=(0.6, 0.6), size=(1.6, 1.8),
                                     color=rgba(rgb, 0.8), end=1.35)),
            system("gather", particles("sparkle.png", duration=1, looping=True, rate=18, life=(0.5, 0.6),
                                       speed=(-1.6, -1.3), radius=0.9, size=(0.16, 0.26), color=bright))),
        # The line to one target: the code moves the end point of the first line renderer. Its end is
        # given with the vertical offset divided by 3, so the line is stretched 3 times upright.
        f"fx_mf_line_{c}": effect(
            f"fx_mf_line_{c}",
            node("line", [comp("LineRenderer", useWorldSpace=False, positions=[[0, 0, 0], [0, 0, 0]],
                               startWidth=0.22, endWidth=0.12, startColor=rgba(bright, 0.95),
                               endColor=rgba(rgb, 0.9))],
                 scale=(1, 3, 1))),
        # The spark that runs along the line; looped, removed by the code with the line.
        f"fx_mf_zd_loop_{c}": effect(
            f"fx_mf_zd_loop_{c}",
            system("core", particles("glow.png", duration=0.5, looping=True, rate=20, life=(0.2, 0.2),
                                     size=(0.7, 0.7), color=bright, end=0.6)),
            system("trail", particles("spark.png", duration=0.5, looping=True, rate=60, life=(0.25, 0.35),
                                      speed=(0.1, 0.4), size=(0.12, 0.2), color=rgba(rgb), end=0.3, world=True))),
        # On a reached target until the code removes it.
        f"fx_mf_hit_{c}": effect(
            f"fx_mf_hit_{c}",
            system("glow", particles("glow.png", duration=0.6, looping=True, count=1, rate=5, life=(0.6, 0.6),
                                     size=(1.3, 1.3), color=rgba(rgb, 0.7), end=1.2)),
            system("twinkle", particles("sparkle.png", duration=0.6, looping=True, rate=8, life=(0.35, 0.45),
                                        speed=(0.2, 0.5), radius=0.3, size=(0.18, 0.28), color=bright))),
    }


def rocket_effect(name, sprite, flame):
    # The effects only spawn and turn a rocket; it flies by itself along its own -x.
    life = 1.3
    return node(name, [comp("LinearMover", velocity=[-ROCKET_SPEED, 0, 0], startDelay=ROCKET_WAIT)], children=[
        system("glow", particles("glow.png", duration=life, count=1, life=(life, life), size=(1.5, 1.5),
                                 color=rgba(flame, 0.7), fade=False), position=(0.25, 0, 0)),
        system("body", particles(sprite, duration=life, count=1, life=(life, life), size=(1.2, 1.2), fade=False,
                                 additive=False)),
        # Trail particles stay where they were born, behind the rocket; they leave towards its tail.
        system("trail", particles("spark.png", duration=life, rate=120, life=(0.2, 0.3), speed=(0.5, 1.5),
                                  spread=50, size=(0.45, 0.6), color=rgba(flame), end=0.3, world=True),
               position=(0.55, 0, 0), rotation=(0, 0, -90)),
    ])


def grass_head(name, turn):
    # Moved and removed by the sweep; the tuft leans along the direction.
    return effect(name, node("head", rotation=(0, 0, turn), children=[
        system("glow", particles("glow.png", duration=0.5, looping=True, rate=10, life=(0.4, 0.4), size=(1.4, 1.4),
                                 color=[0.5, 1.0, 0.4, 0.6])),
        system("tuft", particles("grass_tuft.png", duration=0.5, looping=True, rate=6, life=(0.34, 0.34),
                                 size=(1.0, 1.0), fade=False, additive=False, max_particles=2)),
        system("leaves", particles("leaf.png", duration=0.5, looping=True, rate=16, life=(0.35, 0.5), speed=(0.8, 1.6),
                                   spread=120, size=(0.2, 0.3), additive=False), rotation=(0, 0, 90)),
    ]))


def effect_templates():
    gold, white, orange = [1.0, 0.85, 0.35, 1], [1, 1, 1, 1], [1.0, 0.55, 0.15, 1]
    deep_gold = [1.0, 0.74, 0.12, 1]
    cross = (0, 90)  # a ray runs both ways from the centre
    t = {
        # A big bomb's blast: flash, shock ring and sparks that fall.
        "fx_zd_bloom": effect(
            "fx_zd_bloom", flash(0.35, 2.6, [1.0, 0.75, 0.35, 1]), shock(0.45, 1.0, 5.5, [1.0, 0.8, 0.5, 0.9]),
            burst("sparks", "spark.png", 0.7, 26, (3, 6.5), (0.35, 0.65), (0.2, 0.35), orange, gravity=(0, -6), end=0.4)),
        # Two big bombs: the same, larger.
        "fx_zd+zd": effect(
            "fx_zd+zd", flash(0.45, 4.2, [1.0, 0.7, 0.3, 1]), shock(0.55, 1.4, 7.5, [1.0, 0.8, 0.5, 0.9]),
            burst("sparks", "spark.png", 0.8, 44, (4, 8.5), (0.4, 0.75), (0.25, 0.4), orange, gravity=(0, -6), end=0.4),
            burst("stars", "star.png", 0.8, 12, (2, 4), (0.5, 0.7), (0.3, 0.45), gold, end=0.5)),
        # A line bomb with a big bomb: a flash and wide rays along both axes.
        "fx_zd+zt": effect(
            "fx_zd+zt", flash(0.4, 3.4, [1.0, 0.7, 0.35, 1]), rays("rays", 0.4, 6, [1.0, 0.75, 0.4, 1], cross),
            burst("sparks", "spark.png", 0.6, 24, (3, 6), (0.3, 0.55), (0.2, 0.3), orange, gravity=(0, -5), end=0.4)),
        # Two line bombs: a cross of light.
        "fx_zt+zt_glow": effect(
            "fx_zt+zt_glow", flash(0.35, 2.4, [0.6, 0.85, 1.0, 1]), rays("rays", 0.4, 7, [0.55, 0.8, 1.0, 1], cross),
            burst("sparkles", "sparkle.png", 0.5, 14, (1.5, 3.5), (0.3, 0.45), (0.25, 0.4), white, end=0.5)),
        # Two colour bombs gathering power while the pieces dance.
        "fx_mf+mf_juqi": effect(
            "fx_mf+mf_juqi",
            system("core", particles("glow.png", duration=0.9, count=1, life=(0.9, 0.9), size=(1.0, 1.0),
                                     color=[0.9, 0.7, 1.0, 0.9], end=3.0, fade=False)),
            system("pink", particles("sparkle.png", duration=0.9, rate=40, life=(0.5, 0.5), speed=(-5, -4.4),
                                     radius=2.5, size=(0.2, 0.34), color=[1.0, 0.5, 0.9, 1], end=0.4,
                                     bursts=[])),
            system("cyan", particles("spark.png", duration=0.9, rate=40, life=(0.5, 0.5), speed=(-5, -4.4),
                                     radius=2.5, size=(0.2, 0.3), color=[0.4, 0.9, 1.0, 1], end=0.4, bursts=[]))),
        # ... and their whole-board blast: rings and stars in every piece colour.
        "fx_mf+mf_bloom": effect(
            "fx_mf+mf_bloom", flash(0.5, 4.0, [1, 0.95, 1, 1]), shock(0.6, 1.5, 8, [1, 1, 1, 0.9]),
            *[burst(f"stars_{c}", "star.png", 0.8, 8, (3, 7), (0.45, 0.75), (0.28, 0.4), rgba(rgb), end=0.5)
              for c, rgb in COLOURS.items()]),
        # The end of a colour bomb.
        "fx_mf_end": effect(
            "fx_mf_end", flash(0.35, 2.2, [1, 0.9, 1, 1]), shock(0.4, 0.8, 4, [1, 1, 1, 0.9]),
            burst("sparkles", "sparkle.png", 0.6, 16, (2, 4.5), (0.35, 0.55), (0.25, 0.4), white, end=0.4)),
        "fx_skill_h": rocket_effect("fx_skill_h", "rocket.png", [1.0, 0.6, 0.2]),
        # The paint roller's rocket.
        "fx_skill_h_2": rocket_effect("fx_skill_h_2", "rocket_roller.png", [0.4, 0.8, 1.0]),
        # The cross of a fly bomb: a short plus of light and a puff of sparkles.
        "fx_qifei": effect(
            "fx_qifei", flash(0.3, 1.8, [0.8, 0.95, 1.0, 1]), rays("rays", 0.3, 3.6, [0.7, 0.9, 1.0, 1], cross),
            burst("sparkles", "sparkle.png", 0.5, 10, (1.5, 3), (0.3, 0.45), (0.2, 0.32), white, end=0.5)),
        # Two fly bombs: a larger square flash with rays on the diagonals too.
        "fx_th+th": effect(
            "fx_th+th", flash(0.4, 3.2, [0.85, 0.8, 1.0, 1]),
            rays("rays", 0.4, 4.6, [0.8, 0.8, 1.0, 1], (0, 45, 90, 135)),
            burst("stars", "star.png", 0.6, 16, (2, 4.5), (0.4, 0.55), (0.25, 0.4), [1.0, 0.7, 0.95, 1], end=0.5)),
        # The butterfly's trail, a child of the flying butterfly: looped, it goes with it.
        "fx_huojian_tuowei": effect(
            "fx_huojian_tuowei",
            system("trail", particles("sparkle.png", duration=0.5, looping=True, rate=45, life=(0.3, 0.45),
                                      speed=(0.1, 0.5), size=(0.18, 0.3), color=[1.0, 0.7, 0.95, 1], end=0.3,
                                      world=True))),
        # Where a butterfly, or a flying reward, arrives.
        "fx_huojian_bloom": effect(
            "fx_huojian_bloom", flash(0.3, 1.8, [1.0, 0.85, 0.6, 1]), shock(0.35, 0.6, 3.2, [1, 0.9, 0.7, 0.9]),
            burst("stars", "star.png", 0.5, 10, (2, 4), (0.3, 0.45), (0.22, 0.34), gold, end=0.5)),
        # A cleared piece's pop.
        "fx_sangexiaochu": effect(
            "fx_sangexiaochu", flash(0.25, 1.2, [1, 1, 0.85, 0.9]),
            burst("sparkles", "sparkle.png", 0.4, 7, (1.2, 2.4), (0.25, 0.35), (0.16, 0.26), white, end=0.4)),
        # The grass sweep: heads per direction (tuft turned along it), the carpet trail, the stop.
        "fx_grassland_up": grass_head("fx_grassland_up", 90),
        "fx_grassland_down": grass_head("fx_grassland_down", 270),
        "fx_grassland_left": grass_head("fx_grassland_left", 180),
        "fx_grassland_right": grass_head("fx_grassland_right", 0),
        "fx_ditan_ziyuan": effect(
            "fx_ditan_ziyuan",
            system("carpet", particles("leaf.png", duration=0.5, looping=True, rate=40, life=(0.5, 0.8),
                                       speed=(0.1, 0.4), size=(0.22, 0.34), end=0.5, world=True, additive=False))),
        "fx_grassland_destory": effect(
            "fx_grassland_destory", flash(0.3, 1.6, [0.6, 1.0, 0.5, 0.9]),
            burst("leaves", "leaf.png", 0.8, 14, (2, 4), (0.5, 0.8), (0.22, 0.34), white, gravity=(0, -7))),
        # Trail of a flying label or reward; looped, it goes with what it follows.
        "fx_bushu": effect(
            "fx_bushu",
            system("trail", particles("star.png", duration=0.5, looping=True, rate=40, life=(0.3, 0.5),
                                      speed=(0.1, 0.6), size=(0.14, 0.24), color=gold, end=0.3, world=True))),
        # A special piece forming, and the goals merging on the win banner: sparkles drawn into the centre,
        # a flash, then stars thrown out. Blended over what lies below rather than added to it, so the deep
        # gold stays gold on the banner's blue instead of washing out to white.
        "fx_hecheng": effect(
            "fx_hecheng",
            system("gather", particles("sparkle.png", duration=0.5, count=14, life=(0.3, 0.3), speed=(-3, -3),
                                       radius=1.0, size=(0.38, 0.52), color=deep_gold, end=0.6, additive=False)),
            system("flash", particles("glow.png", duration=0.5, bursts=[{"time": 0.25, "count": 1}],
                                      life=(0.25, 0.25), size=(1.8, 1.8), color=[1, 0.92, 0.6, 0.9], end=1.3)),
            system("stars", particles("star.png", duration=0.7, bursts=[{"time": 0.25, "count": 10}],
                                      life=(0.35, 0.45), speed=(2, 3.5), size=(0.42, 0.56), color=deep_gold,
                                      end=0.3, fade=False, additive=False))),
        # A popup or a guided tap: a glow behind and stars thrown out.
        "fx_tanchuang": effect(
            "fx_tanchuang", flash(0.6, 3.0, [1.0, 0.9, 0.55, 0.8], end=1.2),
            rays("rays", 0.6, 4, [1.0, 0.9, 0.6, 0.8], (0, 60, 120)),
            burst("stars", "star.png", 1.0, 18, (2, 4), (0.6, 0.9), (0.25, 0.4), gold, gravity=(0, -3), end=0.6)),
        # A wall between two cells breaks: brick-coloured chips fall away.
        "fx_geduan": effect(
            "fx_geduan", flash(0.25, 1.4, [1.0, 0.8, 0.6, 0.8]),
            burst("chips", "spark.png", 0.7, 10, (1.5, 3), (0.4, 0.6), (0.14, 0.22), [0.75, 0.4, 0.25, 1],
                  gravity=(0, -8))),
        # A booster counter rolling up: a pop of gold on its number at every step.
        "number_particle": effect(
            "number_particle", flash(0.3, 0.9, [1.0, 0.9, 0.55, 0.9]),
            burst("stars", "star.png", 0.4, 6, (1.0, 2.0), (0.3, 0.4), (0.12, 0.2), gold, end=0.4)),
        # The piggy bank filling: a warm glow while coins rain into the slot, then a flash as it closes.
        "fx_Baoxianxaing_anim01": effect(
            "fx_Baoxianxaing_anim01",
            system("glow", particles("glow.png", duration=2.2, count=1, life=(2.2, 2.2), size=(2.4, 2.4),
                                     color=[1.0, 0.85, 0.4, 0.55], end=1.2)),
            system("coins", particles("star.png", duration=1.6, rate=16, life=(0.55, 0.7), speed=(1.6, 2.4),
                                      spread=40, radius=0.3, size=(0.2, 0.3), color=gold, end=0.6,
                                      additive=False, bursts=[]),
                   position=(0, 1.4, 0), rotation=(0, 0, 180)),
            system("flash", particles("glow.png", duration=2.2, bursts=[{"time": 1.7, "count": 1}],
                                      life=(0.4, 0.4), size=(2.0, 2.0), color=[1, 0.95, 0.7, 1], end=1.5)),
            system("sparkles", particles("sparkle.png", duration=2.2, bursts=[{"time": 1.7, "count": 10}],
                                         life=(0.35, 0.5), speed=(1.5, 3), size=(0.2, 0.32), color=white,
                                         end=0.4))),
        # Follows a swapped piece for its move; the swap removes it when the move ends, at the latest
        # when its own time is up.
        "fx_yuansuweiyi": effect(
            "fx_yuansuweiyi",
            system("trail", particles("sparkle.png", duration=0.6, rate=40, life=(0.2, 0.3), speed=(0.1, 0.4),
                                      size=(0.16, 0.26), color=[1, 1, 0.9, 0.9], end=0.3, world=True))),
    }
    # A club ask's heart: small hearts rise from it, more with every life given (1 to 3).
    for n in (1, 2, 3):
        name = f"fx_xin_00{n}"
        t[name] = effect(name, system("hearts", particles(
            "heart.png", duration=1.0, rate=2.0 * n, looping=True, life=(0.8, 1.1), speed=(0.3, 0.6), spread=50,
            size=(0.14, 0.22), color=[1, 0.45, 0.55, 0.9], gravity=(0, 0.6), end=0.6, radius=0.15,
            max_particles=4 * n)))
    for c, rgb in COLOURS.items():
        t.update(colour_effects(c, rgb))
    return t


PIECES = "Sprites/Pieces/"


def booster(name, kind, fields, background=None, extra=()):
    """An effect object: its component and a sorting receiver on the root, a "background" child shown
    while it waits (the piece it came from). The background comes first, so it sorts below the rest."""
    back = [comp("SpriteRenderer", sprite=background)] if background else []
    return node(name, [comp(kind, **fields), comp("SortingSprite")], [node("background", back), *extra])


def booster_templates():
    both = {"isVertical": True, "isHorizontal": True}
    butterfly = node("butterfly", [comp("SpriteRenderer", sprite=SPRITES + "butterfly.png")], scale=(0.8, 0.8, 1))
    return {
        "Boosters/Bomb_Booster": booster("Bomb_Booster", "BombBooster", {}, PIECES + "Bomb.png"),
        "Boosters/CrossBooster": booster("CrossBooster", "CrossBooster", {"isTwoFly": False}, PIECES + "FlyBomb.png"),
        "Boosters/SuperCrossBooster": booster("SuperCrossBooster", "CrossBooster", {"isTwoFly": True},
                                              PIECES + "FlyBomb.png"),
        "Boosters/ButterflyBooster": booster("ButterflyBooster", "ButterflyBooster", {}, SPRITES + "glow.png",
                                             extra=[butterfly]),
        "Boosters/Vertical_Booster": booster("Vertical_Booster", "LineBombBooster", {"isVertical": True},
                                             PIECES + "VerticalBomb.png"),
        "Boosters/Horizontal_Booster": booster("Horizontal_Booster", "LineBombBooster", {"isHorizontal": True},
                                               PIECES + "HorizontalBomb.png"),
        "Boosters/Horizontal_Vertical_Booster": booster("Horizontal_Vertical_Booster", "LineBombBooster", both,
                                                        PIECES + "VerticalBomb.png"),
        "Boosters/ColorBombBooster": booster("ColorBombBooster", "ColorBombBooster", {}, PIECES + "ColorBomb.png"),
        "SuperBombBooster": booster("SuperBombBooster", "SuperBombBooster", {}),
        "MergaBombBooster": booster("MergaBombBooster", "MergaBombBooster", {}),
        "SuperLineBooster": booster("SuperLineBooster", "SuperLineBooster", {}),
        "Horizontal_Vertical_Booster": booster("Horizontal_Vertical_Booster", "LineBombBooster", both),
    }


def write_json(path, tree):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(tree) + "\n")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", type=pathlib.Path, default=ROOT / "content")
    args = parser.parse_args(argv)
    # The interface's effects ship with the rest of the interface, in the bundle the start loads.
    effects = args.content / "bundles" / "common.assetbundle"
    for name, draw in all_sprites().items():
        path = effects / SPRITES / name
        path.parent.mkdir(parents=True, exist_ok=True)
        draw().save(path, optimize=True)
    for name, tree in effect_templates().items():
        write_json(effects / f"{name}.prefab", tree)
    for name, tree in booster_templates().items():
        write_json(args.content / "bundles" / "match3" / f"{name}.prefab", tree)
    print(f"wrote {len(all_sprites())} sprites, {len(effect_templates())} effects, "
          f"{len(booster_templates())} effect objects")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
