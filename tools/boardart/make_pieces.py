#!/usr/bin/python3
"""Writes the piece templates of the board under content/bundles/match3/ from one table.

Every template carries the component of its kind with its template fields, a SortingSprite so
its renderers follow the piece's drawing order, and renderers that show the sprites of
make_art.py. Run again after changing this file rather than editing the templates by hand:

    /usr/bin/python3 tools/boardart/make_pieces.py
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2] / "content" / "bundles" / "match3"
COLOURS = ["Apple", "Book", "Cake", "Coffee", "Hat", "Flower"]
HALF = 0.55  # half a cell, in world units


def node(name, components=(), children=(), position=(0, 0, 0), active=True, scale=(1, 1, 1)):
    return {
        "name": name,
        "active": active,
        "layer": 0,
        "tag": "",
        "transform": {"position": list(position), "rotation": [0, 0, 0], "scale": list(scale)},
        "components": [{"type": t, "enabled": True, "fields": f} for t, f in components],
        "children": list(children),
    }


def picture(sprite, name="picture", position=(0, 0, 0), active=True):
    return node(name, [("SpriteRenderer", {"sprite": f"Sprites/{sprite}", "sortingOrder": 0})],
                position=position, active=active)


def tip():
    # The hint glow the board shows on a suggested move.
    return picture("Cells/tip.png", "tip", active=False)


def piece(name, kind, fields=None, children=()):
    return node(name, [(kind, fields or {}), ("SortingSprite", {})], children)


def clips(*specs):
    return [{"name": n, "length": length, "playTimes": times} for n, length, times in specs]


def write(loader_name, template):
    path = ROOT / loader_name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(template) + "\n")


def templates():
    t = {}
    for colour in COLOURS:
        t[f"{colour}.prefab"] = piece(colour, "NormalElement", children=[picture(f"Pieces/{colour}.png"), tip()])
    # Droplets match one another like a colour; the bucket's droplet plays "idle" and "play".
    t["Droplets.prefab"] = piece("Droplets", "NormalElement", children=[
        node("picture", [("SkeletonAnimation", {"sprite": "Sprites/Pieces/Droplets.png",
                                                "clips": clips(("idle", 0.5, 0), ("play", 0.4, 1))})]), tip()])
    # The special pieces; "parts" scales in when the piece forms.
    specials = {"Bomb": ("BigBomb", {}), "VerticalBomb": ("LineBomb", {"isVertical": True, "isHorizontal": False}),
                "HorizontalBomb": ("LineBomb", {"isVertical": False, "isHorizontal": True}),
                "FlyBomb": ("FlyBomb", {}), "ColorBomb2": ("ColorBomb", {})}
    for name, (kind, fields) in specials.items():
        art = "ColorBomb" if name == "ColorBomb2" else name
        t[f"Elements/{name}.prefab"] = piece(name, kind, fields,
                                             [node("parts", children=[picture(f"Pieces/{art}.png")]), tip()])
    t["Cola.prefab"] = piece("Cola", "CollectElement", children=[picture("Pieces/Cola.png"), tip()])
    # Two faces: the cherry turns from its back to its front when it is uncovered.
    t["Cherry.prefab"] = node("Cherry", [("Cherry", {}), ("PuzzleSprite", {}), ("SortingSprite", {})], [
        picture("Pieces/CherryBack.png", "Background"), picture("Pieces/Cherry.png", "Front", active=False)])
    t["HotDog.prefab"] = node("HotDog", [("SortingSprite", {})], [picture("Pieces/HotDog.png")])
    t["Cheese.prefab"] = piece("Cheese", "Cheese", children=[picture("Pieces/Cheese.png")])

    # Blockers show one look per remaining life.
    for kind, lives in (("Box", 5), ("Bottle", 3), ("Roadblock", 3)):
        t[f"{kind}.prefab"] = piece(kind, kind)
        for life in range(1, lives + 1):
            t[f"{kind}_{life}.prefab"] = node(f"{kind}_{life}", children=[picture(f"Blockers/{kind}_{life}.png")])
    for family, vertical, horizontal in (("Both", True, True), ("Vertical", True, False),
                                         ("Horizontal", False, True)):
        name = f"BoxGrassland{family}"
        t[f"{name}.prefab"] = piece(name, "BoxGrassland", {"isVertical": vertical, "isHorizontal": horizontal})
        for life in range(1, 4):
            t[f"{name}_{life}.prefab"] = node(f"{name}_{life}", children=[picture(f"Blockers/{name}_{life}.png")])
    t["Bucket.prefab"] = piece("Bucket", "Bucket", children=[
        node("skeleton", [("SkeletonAnimation", {"clips": clips(("idle", 1.0, 0), ("play", 2.083, 1))})])])
    for life in range(1, 4):
        t[f"Childs/Bucket_{life}.prefab"] = node(f"Bucket_{life}", children=[picture(f"Blockers/Bucket_{life}.png")])

    # The vine covers all eight neighbours; leaves over squares the board lacks go at start.
    leaves = [picture("Pieces/RattanLeaf.png", f"({r},{c})", (c * 2 * HALF, -r * 2 * HALF, 0))
              for r in (-1, 0, 1) for c in (-1, 0, 1) if (r, c) != (0, 0)]
    t["RattanFlower.prefab"] = piece("RattanFlower", "RattanFlower", children=[picture("Pieces/RattanFlower.png")] + leaves)

    # The cola machine sits on its top-left cell and covers 2 x 2; its first child is the spout.
    body = (HALF, -HALF, 0)
    lamps = [picture("ColaMachine/cola_machine_deng1.png", f"life_{i}", (HALF - 0.5 + i * 0.25, -HALF + 0.75, 0))
             for i in (1, 2, 3)]
    machine_parts = node("child", position=body, children=[
        picture("ColaMachine/cola_machine_2.png", "background"),
        picture("ColaMachine/cola_machine_1.png", "front"),
        picture("ColaMachine/cola_machine_anniu1.png", "point", (0.7, -0.2, 0)),
        node("proress", [("SpriteRenderer", {"sprite": "Sprites/ColaMachine/cola_machine_gauge.png",
                                             "sortingOrder": 0})], position=(0.75, 0.25, 0)),
    ] + lamps)
    t["ColaMachine.prefab"] = piece("ColaMachine", "ColaMachine", children=[
        node("spout", position=(HALF, -2 * HALF, 0)), machine_parts])

    # Hot dog machines: one column by two rows, or ("Col") two columns by one row.
    for name, centre in (("HotDogMachine", (0, -HALF, 0)),
                       ("HotDogMachineCol", (HALF, 0, 0))):
        animations = []
        for p in ("zongxiang", "hengxiang"):
            animations += [(f"{p}_daiji", 1.0, 0), (f"{p}_xiaoshi", 0.3, 1), (f"{p}_chuxian", 0.3, 1)]
        t[f"{name}.prefab"] = piece(name, "HotDogMachine", children=[
            node("armature", [("ArmatureAnimation", {"sprite": f"Sprites/HotDogMachine/{name}.png",
                                                     "clips": clips(*animations)})], position=centre)])

    t["WhiteGrid.prefab"] = node("WhiteGrid", children=[picture("Cells/WhiteGrid.png")])
    # The marker of the first picked cell, drawn over its piece.
    t["SelectGrid.prefab"] = node("SelectGrid", children=[
        node("picture", [("SpriteRenderer", {"sprite": "Sprites/Cells/SelectGrid.png", "sortingOrder": 200})])])
    return t


if __name__ == "__main__":
    made = templates()
    for name, template in made.items():
        write(name, template)
    print(f"wrote {len(made)} piece templates under {ROOT}")
