#!/usr/bin/python3
"""Writes levels 11 to 40 ("Normals/<n>.json") from the small maps below.

Each level brings in one blocker, spreader or generator at a time, then mixes them. Budgets
(ModeVaule) here are first guesses: once a level file exists its budget belongs to
tools/levelrun/tune_budgets.py, and rerunning this keeps it. Goal counts never ask for more than
the board holds.

    /usr/bin/python3 tools/boardart/make_levels.py

Map letters (9 rows of 13): "." no cell, "o" a random candy, "m" an empty cell under a machine,
"_" a random candy on a collect mark; the letters of LEVELS[n]["pieces"] name the pieces (a colour name
fixes a candy a tutorial needs), those of LEVELS[n]["cells"] cells with overlays of their own.
The topmost cell of each column is a spawn cell unless the column is listed in "no_spawn".
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2] / "content" / "bundles"
COLOURS = ["Apple", "Book", "Cake", "Coffee", "Hat", "Flower"]

SQUARE = [
    "..ooooooooo..",
    "..ooooooooo..",
    "..ooooooooo..",
    "..ooooooooo..",
    "..ooooooooo..",
    "..ooooooooo..",
    "..ooooooooo..",
    "..ooooooooo..",
    "..ooooooooo..",
]


def board(*rows):
    assert len(rows) == 9 and all(len(r) == 13 for r in rows), rows
    return list(rows)


LEVELS = {
    # Boxes: one life, then more.
    11: dict(moves=22, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..",
        "..oobbbbboo..", "..oobbbbboo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"b": "Box_1"}, goals=[("Box", 10)]),
    12: dict(moves=24, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..",
        "..bb22222bb..", "..bbooooobb..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"b": "Box_1", "2": "Box_2"}, goals=[("Box", 13)]),
    13: dict(moves=25, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..o3ooooo3o..", "..o3ooooo3o..",
        "..o3ooooo3o..", "..ooooooooo..", "..222222222..", "..ooooooooo.."),
        pieces={"2": "Box_2", "3": "Box_3"}, goals=[("Box", 15), ("Cake", 15)]),
    # Cheese grows when left alone.
    14: dict(moves=24, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..",
        "..ooooooooo..", "..ooooooooo..", "..ooocccooo..", "..ooocccooo.."),
        pieces={"c": "Cheese"}, goals=[("Cheese", 6)]),
    15: dict(moves=26, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..bbooooobb..",
        "..ccooooocc..", "..ccooooocc..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"c": "Cheese", "b": "Box_1"}, goals=[("Cheese", 8), ("Box", 4)]),
    # Bottles fall but only break on direct hits.
    16: dict(moves=24, colours=5, map=board(
        "..ooooooooo..", "..oooOoOooo..", "..ooooooooo..", "..oOoooooOo..", "..ooooooooo..",
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"O": "Bottle_1"}, goals=[("Bottle", 4)]),
    17: dict(moves=26, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..oOoOoOoOo..", "..ooooooooo..", "..ooooooooo..",
        "..ooooooooo..", "..bbbbbbbbb..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"O": "Bottle_2", "b": "Box_1"}, goals=[("Bottle", 4), ("Box", 9)]),
    # Roadblocks stop line sweeps.
    18: dict(moves=24, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..kkkkkkkkk..",
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"k": "Roadblock_1"}, goals=[("Roadblock", 9)]),
    # Colas ride down to the collect marks.
    19: dict(moves=22, colours=5, map=board(
        "..ooooooooo..", "..ooLoooLoo..", "..ooooooooo..", "..ooooLoooo..", "..ooooooooo..",
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", ".._________.."),
        pieces={"L": "Cola"}, goals=[("Cola", 3)]),
    # Grass boxes spread grass along their row or column when they break.
    20: dict(moves=25, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..oogooogoo..",
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"g": "BoxGrasslandVertical_1"}, goals=[("BoxGrasslandVertical", 2), ("Hat", 12)]),
    21: dict(moves=27, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ohoooooho..", "..ooooooooo..",
        "..ooooGoooo..", "..ooooooooo..", "..ohoooooho..", "..ooooooooo.."),
        pieces={"h": "BoxGrasslandHorizontal_2", "G": "BoxGrasslandBoth_3"},
        goals=[("BoxGrasslandHorizontal", 4), ("BoxGrasslandBoth", 1)]),
    # Cherries hide under glass.
    22: dict(moves=24, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooyoooyoo..",
        "..ooooooooo..", "..ooyoooyoo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"y": ("Cherry", ["Glass"])}, goals=[("Cherry", 4)]),
    # Roadblocks round a box.
    23: dict(moves=27, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooookoooo..", "..oookKkooo..",
        "..ookKbKkoo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"k": "Roadblock_1", "K": "Roadblock_2", "b": "Box_3"}, goals=[("Roadblock", 8), ("Box", 1)]),
    # Ice melts under the matches on it; the guided row lies on the ice.
    24: dict(moves=24, colours=5, map=board(
        "..ooooooooo..", "..ooooCoooo..", "..oooCACooo..", "..oolIjImoo..", "..ooiikiioo..",
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"A": "Apple", "C": "Cake"},
        cells={"i": ("random", ["Glass"]), "I": ("Apple", ["Glass"]), "j": ("Book", ["Glass"]),
               "k": ("Cake", ["Glass"]), "l": ("Coffee", ["Glass"]), "m": ("Hat", ["Glass"])},
        goals=[("Glass", 10)]),
    # Buckets spill droplets; droplets match one another.
    25: dict(moves=24, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..oooouoooo..",
        "..ooooooooo..", "..ooDoooDoo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"u": "Bucket_2", "D": "Droplets"}, goals=[("Droplets", 4), ("Bucket", 1)]),
    # Vines hold their neighbours until the candies under the leaves are matched.
    26: dict(moves=24, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..",
        "..ooovooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"v": "RattanFlower"}, goals=[("RattanFlower", 1), ("Book", 15)]),
    27: dict(moves=27, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ovooooovo..",
        "..ooooooooo..", "..ooooooooo..", "..bbbbbbbbb..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"v": "RattanFlower", "b": "Box_2"}, goals=[("RattanFlower", 2), ("Box", 9)]),
    # Hot dog machines never wear out; each hit beside them sends a hot dog to its goal.
    28: dict(moves=24, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..oooomoooo..", "..oooomoooo..",
        "..ooooooooo..", "..ooooooooo..", "..bbbbbbbbb..", "..ooooooooo.."),
        pieces={"b": "Box_1"}, goals=[("Box", 9), ("Coffee", 15), ("HotDog", 4)],
        machines=[("HotDogMachine", 3, 6, 1, 2)]),
    29: dict(moves=26, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..oommooooo..",
        "..ooooooooo..", "..oooooommo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={}, goals=[("Hat", 18), ("Apple", 18), ("HotDog", 4)],
        machines=[("HotDogMachineCol", 4, 4, 2, 1), ("HotDogMachineCol", 6, 8, 2, 1)]),
    # Cola machines shoot colas into the spawn cells every fourth charge.
    30: dict(moves=28, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooommoooo..", "..ooommoooo..",
        "..ooooooooo..", "..ooooLoooo..", "..ooooooooo..", ".._________.."),
        pieces={"L": "Cola"}, goals=[("Cola", 3)], machines=[("ColaMachine_2", 3, 5, 2, 2)]),
    31: dict(moves=30, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ommoooooo..", "..ommoooooo..",
        "..oooooLooo..", "..ooooooocc..", "..ooooooocc..", ".._________.."),
        pieces={"L": "Cola", "c": "Cheese"}, goals=[("Cola", 4), ("Cheese", 4)],
        machines=[("ColaMachine_3", 3, 3, 2, 2)]),
    # Mixes, one pair at a time.
    32: dict(moves=28, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..oOoooooOo..", "..ooooooooo..", "..222222222..",
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"O": "Bottle_2", "2": "Box_2"}, goals=[("Bottle", 2), ("Box", 9)]),
    33: dict(moves=28, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..kkkkkkkkk..", "..ooooooooo..",
        "..ooooooooo..", "..ccooooccc..", "..coooooocc..", "..ooooooooo.."),
        pieces={"k": "Roadblock_1", "c": "Cheese"}, goals=[("Roadblock", 9), ("Cheese", 8)]),
    34: dict(moves=28, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..oouoooyoo..",
        "..ooooooooo..", "..ooyoooooo..", "..ooooooooo..", "..ooooDoooo.."),
        pieces={"u": "Bucket_2", "y": ("Cherry", ["Glass"]), "D": "Droplets"},
        goals=[("Droplets", 3), ("Cherry", 2)]),
    35: dict(moves=28, colours=5, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ovoooooho..", "..ooooooooo..", "..ooooooooo..",
        "..ooooooooo..", "..ohooooovo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"v": "RattanFlower", "h": "BoxGrasslandHorizontal_2"},
        goals=[("RattanFlower", 2), ("BoxGrasslandHorizontal", 2)]),
    # Portals: the right-hand columns fall through the gap from their entrances to their exits.
    36: dict(moves=30, colours=6, map=board(
        "..oooooooooo.", "..oooooooooB.", "..oooooooFFA.", "..ooooooo123.", "..oOooooo....",
        "..ooooooo....", "..oooooooabc.", "..ooooooooOo.", "..oooooooooo."),
        pieces={"O": "Bottle_1", "A": "Apple", "B": "Book", "F": "Flower"},
        cells={"1": ("random", ["PortalIn"], "p1"), "2": ("Book", ["PortalIn"], "p2"),
               "3": ("Flower", ["PortalIn"], "p3"), "a": ("random", ["PortalOut"], "p1"),
               "b": ("random", ["PortalOut"], "p2"), "c": ("random", ["PortalOut"], "p3")},
        goals=[("Bottle", 2), ("Flower", 20)]),
    37: dict(moves=30, colours=6, map=board(
        "..ooooooooo..", "..ooooooooo..", "..oooomoooo..", "..oooomoooo..", "..ooooooooo..",
        "..kkkk3kkkk..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"k": "Roadblock_2", "3": "Box_3"}, goals=[("Roadblock", 8), ("Box", 1), ("HotDog", 8)],
        machines=[("HotDogMachine", 2, 6, 1, 2)]),
    38: dict(moves=32, colours=6, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ouooooooo..",
        "..ooooooooo..", "..oocccccoo..", "..oocccccoo..", "..ooooooooo.."),
        pieces={"u": "Bucket_3", "c": "Cheese", "D": "Droplets"},
        goals=[("Bucket", 1), ("Cheese", 10), ("Hat", 20)]),
    39: dict(moves=32, colours=6, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ovooooovo..",
        "..ooooooooo..", "..ooOoooOoo..", "..333333333..", "..ooooooooo..", "..ooooooooo.."),
        pieces={"v": "RattanFlower", "O": "Bottle_3", "3": "Box_3"},
        goals=[("RattanFlower", 2), ("Bottle", 2), ("Box", 9)]),
    40: dict(moves=34, colours=6, map=board(
        "..ooooooooo..", "..ooooooooo..", "..ooooooooo..", "..ommoooGoo..", "..ommoooooo..",
        "..ooooooooo..", "..kkkkLkkkk..", "..ooooooccc..", ".._________.."),
        pieces={"L": "Cola", "G": "BoxGrasslandBoth_2", "k": "Roadblock_1", "c": "Cheese"},
        goals=[("Cola", 4), ("BoxGrasslandBoth", 1), ("Roadblock", 8), ("Cheese", 3)],
        machines=[("ColaMachine_3", 3, 3, 2, 2)]),
}


def cell_entry(ch, pieces, spawn, cells=None):
    if ch == ".":
        return {"prefabName": ""}
    entry = {"prefabName": "NormalGrid"}
    if cells and ch in cells:
        # A cell with its own overlays: (piece, cell extras[, portal pair tag]).
        piece, extras, *tag = cells[ch]
        entry["elementConfig"] = {"prefabName": piece}
        entry["extras"] = list(extras)
        if tag:
            entry["tags"] = [{"prefabName": name, "tag": tag[0]} for name in extras]
    elif ch == "o":
        entry["elementConfig"] = {"prefabName": "random"}
    elif ch == "_":
        entry["elementConfig"] = {"prefabName": "random"}
        entry["extras"] = ["CollectExtra"]
    elif ch == "m":
        pass
    else:
        name = pieces[ch]
        if isinstance(name, tuple):
            entry["elementConfig"] = {"prefabName": name[0], "extras": list(name[1])}
        else:
            entry["elementConfig"] = {"prefabName": name}
    if spawn:
        entry["isCreator"] = True
    return entry


def level(number, plan):
    rows = plan["map"]
    colours = COLOURS[: plan["colours"]]
    # The last entry of a spawn table gets one chance fewer than its weight, so none ends at 1.
    elements = [{"prefabName": c, "weight": 10} for c in colours]
    grids = []
    for r, row in enumerate(rows):
        for c, ch in enumerate(row):
            top = all(rows[k][c] == "." for k in range(r))
            grids.append(cell_entry(ch, plan.get("pieces", {}), top and ch != ".", plan.get("cells")))
    additionals = [{"fileName": name, "row": row, "col": col, "width": w, "height": h}
                   for name, row, col, w, h in plan.get("machines", [])]
    return {
        "Hard": "Hard" if number % 10 == 0 else "",
        "Mode": "Step",
        "ModeVaule": plan["moves"],
        "HorizontalNumber": 1,
        "VerticalNumber": 1,
        "version": "1",
        "elements": elements,
        "targets": [{"prefabName": name, "weight": count} for name, count in plan["goals"]],
        "additionals": additionals,
        "grids": grids,
    }


def dump(data):
    """Hand-editable layout: one grids entry per line."""
    lines = ["{"]
    keys = [k for k in data if k != "grids"]
    for k in keys:
        lines.append(f'  {json.dumps(k)}: {json.dumps(data[k])},')
    lines.append('  "grids": [')
    lines.append(",\n".join("    " + json.dumps(g) for g in data["grids"]))
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def tuned_budget(path):
    """The budget tools/levelrun/tune_budgets.py wrote into an existing level file, or None."""
    try:
        return json.loads(path.read_text())["ModeVaule"]
    except (OSError, ValueError, KeyError):
        return None


def main():
    for number, plan in sorted(LEVELS.items()):
        bundle = "level_1_20" if number <= 20 else "level_21_40"
        path = ROOT / bundle / "Normals" / f"{number}.json"
        path.parent.mkdir(parents=True, exist_ok=True)
        data = level(number, plan)
        budget = tuned_budget(path)
        if budget is not None:
            data["ModeVaule"] = budget
        path.write_text(dump(data))
    print(f"wrote levels {min(LEVELS)} to {max(LEVELS)}")


if __name__ == "__main__":
    main()
