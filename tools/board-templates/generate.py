#!/usr/bin/env python3
"""Writes the cell, overlay and outline-tile templates of the board under content/bundles/match3/.

Run from anywhere: python3 tools/board-templates/generate.py. The templates carry the components
the board code looks for, and every picture names its sprite drawn by tools/boardart.
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2] / "content" / "bundles" / "match3"


def node(name, components=(), children=(), position=(0, 0, 0), active=True):
    return {
        "name": name,
        "active": active,
        "layer": 0,
        "tag": "",
        "transform": {"position": list(position), "rotation": [0, 0, 0], "scale": [1, 1, 1]},
        "components": [{"type": t, "enabled": True, "fields": f} for t, f in components],
        "children": list(children),
    }


def sprite(name, art, position=(0, 0, 0)):
    """A picture child showing the board sprite `art` (under Sprites/, drawn by tools/boardart)."""
    return node(name, [("SpriteRenderer", {"sprite": f"Sprites/{art}", "sortingOrder": 0})], position=position)


def write(loader_name, template):
    path = ROOT / loader_name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(template) + "\n")


def cells():
    for kind in ("NormalGrid", "ThroughGrid", "VirtualGrid"):
        write(f"Grids/{kind}.prefab", node(kind, [(kind, {})], [sprite("background", f"Cells/{kind}.png")]))


def overlays():
    simple = ["Glass", "Lock", "BuildActivity", "CollectExtra", "ExtraSteps"]
    for kind in simple:
        write(f"{kind}.prefab", node(kind, [(kind, {}), ("SortingSprite", {})],
                                     [sprite("picture", f"Overlays/{kind}.png")]))
    # Layered overlays take their look from one template per remaining life.
    for kind in ("Jelly", "Spider"):
        write(f"{kind}.prefab", node(kind, [(kind, {}), ("SortingSprite", {})]))
        for life in (1, 2, 3):
            write(f"{kind}_{life}.prefab", node(f"{kind}_{life}", [], [sprite("picture", f"Overlays/{kind}_{life}.png")]))
    write("PortalIn.prefab", node("PortalIn", [("Portal", {"IsCollectPortal": True}), ("SortingSprite", {})],
                                  [sprite("picture", "Overlays/PortalIn.png")]))
    write("PortalOut.prefab", node("PortalOut", [("Portal", {"IsCollectPortal": False}), ("SortingSprite", {})],
                                   [sprite("picture", "Overlays/PortalOut.png")]))
    write("TrumpWallDown.prefab", node("TrumpWallDown", [("TrumpWall", {"Direction": 0}), ("SortingSprite", {})],
                                       [sprite("picture", "Overlays/TrumpWallDown.png", (0, -0.55, 0))]))
    write("TrumpWallRight.prefab", node("TrumpWallRight", [("TrumpWall", {"Direction": 1}), ("SortingSprite", {})],
                                        [sprite("picture", "Overlays/TrumpWallRight.png", (0.55, 0, 0))]))
    for w, h in ((1, 2), (2, 1), (2, 2), (3, 2), (2, 3), (3, 3)):
        # The picture sits over the middle of the covered rectangle; the anchor is the top-left cell.
        centre = ((w - 1) * 0.55, -(h - 1) * 0.55, 0)
        write(f"Frame({w},{h}).prefab", node("Frame", [("Frame", {}), ("SortingSprite", {})],
                                             [sprite("background", "Overlays/Frame.png", centre)]))


# The board's border tiles; each sprite covers its own cell square and the rim beside it, so it sits at the
# position's centre.
BORDER = ["center", "center_2", "left", "right", "up", "down",
          "corner_out_down_left", "corner_out_down_right", "corner_out_up_left", "corner_out_up_right",
          "o", "corner_in_down_left", "corner_in_down_right", "corner_in_up_left", "corner_in_up_right",
          "u_down", "u_left", "u_right", "u_up"]


def fill_tile_names():
    names = []
    for corner in ("(0,0)", "(0,2)", "(2,0)", "(2,2)"):
        names += [corner, corner + "_in", corner + "_line_h", corner + "_line_v"]
    for side in ("(0,1)", "(1,0)", "(1,2)", "(2,1)"):
        names += [side, side + "_line"]
    names.append("(1,1)")
    names += ["out_1", "out_2", "out_3", "out_4"]
    return names


def outlines():
    # Their art is drawn by tools/boardart/make_outlines.py.
    for name in BORDER:
        write(f"Edges/{name}.prefab", node(name, [], [sprite("picture", f"Edges/{name}.png")]))
    for folder in ("Grasslands", "Cheese"):
        for name in fill_tile_names():
            write(f"{folder}/{name}.prefab",
                  node(name, [("SpriteRenderer", {"sprite": f"Sprites/{folder}/{name}.png", "sortingOrder": 0})]))
    for name in fill_tile_names():
        # The centre tile alone cuts the whole cell out of the tutorial's dark background; its square is
        # drawn by tools/tutorialart with the tutorials' art.
        fields = {"sprite": "Sprites/UI/tutorial_cell_mask.png"} if name == "(1,1)" else {}
        write(f"Masks/{name}.prefab", node(name, [("SpriteMask", fields)]))
    for n in (1, 2, 3):
        write(f"Cheese/ornament_{n}.prefab",
              node(f"ornament_{n}", [("SpriteRenderer", {"sprite": f"Sprites/Cheese/ornament_{n}.png", "sortingOrder": 0})]))


if __name__ == "__main__":
    cells()
    overlays()
    outlines()
