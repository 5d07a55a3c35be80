#!/usr/bin/python3
"""Writes the level goals' icons, content/bundles/match3/Textures/<goal>.png, from the board's own art.

Every goal name a shipped level asks for, and every piece, gets one 128 x 128 icon: the piece sprite, or a
blocker's or overlay's first stage. Run it again after changing the board art or the levels; never edit its
output.
"""
import glob
import json
import os

from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
MATCH3 = os.path.join(ROOT, "content", "bundles", "match3")
SPRITES = os.path.join(MATCH3, "Sprites")
OUT = os.path.join(MATCH3, "Textures")
SIZE = 128


def goal_names():
    names = set()
    for path in glob.glob(os.path.join(ROOT, "content", "bundles", "level_*", "**", "*.json"), recursive=True):
        try:
            with open(path, encoding="utf-8") as f:
                level = json.load(f)
        except (OSError, ValueError):
            continue
        for target in level.get("targets", []) if isinstance(level, dict) else []:
            if isinstance(target, dict) and isinstance(target.get("prefabName"), str):
                names.add(target["prefabName"])
    for path in glob.glob(os.path.join(SPRITES, "Pieces", "*.png")):
        names.add(os.path.splitext(os.path.basename(path))[0])
    return sorted(names)


# Goals drawn by no board sprite of their own: grass is painted by tiles, so its icon is the sweep's tuft.
OTHER_SOURCES = {"Grassland": os.path.join(ROOT, "content", "bundles", "common.assetbundle", "Sprites", "Effects", "grass_tuft.png")}


# Goals whose board art is see-through, drawn over a cell so that the icon reads on a light popup: the jelly
# at its thickest.
OVER_A_CELL = {"Jelly": os.path.join(SPRITES, "Overlays", "Jelly_3.png")}


def source_of(name):
    if name in OVER_A_CELL:
        return OVER_A_CELL[name]
    if name in OTHER_SOURCES:
        return OTHER_SOURCES[name]
    for folder in ("Pieces", "Blockers", "Overlays", "ColaMachine", "HotDogMachine"):
        for candidate in (name, name + "_1"):
            path = os.path.join(SPRITES, folder, candidate + ".png")
            if os.path.exists(path):
                return path
    return None


def icon(path, over_cell=False):
    art = Image.open(path).convert("RGBA")
    if over_cell:
        cell = Image.open(os.path.join(SPRITES, "Cells", "NormalGrid.png")).convert("RGBA").resize(art.size)
        cell.alpha_composite(art)
        art = cell
    art.thumbnail((SIZE, SIZE), Image.LANCZOS)
    out = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    out.paste(art, ((SIZE - art.width) // 2, (SIZE - art.height) // 2), art)
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    missing = []
    for name in goal_names():
        path = source_of(name)
        if not path:
            missing.append(name)
            continue
        icon(path, name in OVER_A_CELL).save(os.path.join(OUT, name + ".png"), optimize=True)
    if missing:
        raise SystemExit("no board art for goals: " + ", ".join(missing))


if __name__ == "__main__":
    main()
