#!/usr/bin/python3
"""Writes one PNG showing every board sprite with its name, for a person to look over.

    /usr/bin/python3 tools/boardart/contact_sheet.py [--sprites DIR] [--out FILE] [--tile PX]

Each sprite is shown at the tile size (64 px by default, the smallest size the board draws a
piece at) on a checkerboard, so that transparent parts show.
"""
import argparse
import pathlib
import sys

from PIL import Image, ImageDraw, ImageFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
DEFAULT_SPRITES = ROOT / "content" / "bundles" / "match3" / "Sprites"
LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def checker(w, h, step=8):
    im = Image.new("RGBA", (w, h), (250, 250, 250, 255))
    d = ImageDraw.Draw(im)
    for y in range(0, h, step):
        for x in range(0, w, step):
            if (x // step + y // step) % 2:
                d.rectangle((x, y, x + step - 1, y + step - 1), fill=(222, 222, 222, 255))
    return im


def fit(sprite, box):
    scale = min(box / sprite.width, box / sprite.height)
    return sprite.resize((max(1, round(sprite.width * scale)), max(1, round(sprite.height * scale))), Image.LANCZOS)


def sheet(paths, root, tile, columns=7):
    font = ImageFont.truetype(LABEL_FONT, 10)
    cell_w, cell_h = tile + 120, tile + 30
    rows = max(1, (len(paths) + columns - 1) // columns)
    im = Image.new("RGBA", (columns * cell_w, rows * cell_h + 24), (255, 255, 255, 255))
    d = ImageDraw.Draw(im)
    d.text((6, 4), f"{len(paths)} board sprites at {tile} px", font=font, fill=(0, 0, 0, 255))
    for i, path in enumerate(paths):
        x, y = (i % columns) * cell_w, 24 + (i // columns) * cell_h
        back = checker(tile, tile)
        with Image.open(path) as sprite:
            part = fit(sprite.convert("RGBA"), tile)
        back.alpha_composite(part, ((tile - part.width) // 2, (tile - part.height) // 2))
        im.alpha_composite(back, (x + (cell_w - tile) // 2, y + 2))
        label = path.relative_to(root).as_posix()
        if d.textlength(label, font=font) > cell_w - 4:
            label = path.name
        d.text((x + cell_w // 2, y + tile + 6), label, font=font, fill=(30, 30, 30, 255), anchor="mt")
    return im


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sprites", type=pathlib.Path, default=DEFAULT_SPRITES)
    parser.add_argument("--out", type=pathlib.Path, default=pathlib.Path("board_sprites.png"))
    parser.add_argument("--tile", type=int, default=64)
    args = parser.parse_args(argv)
    paths = sorted(args.sprites.rglob("*.png"))
    if not paths:
        print(f"no sprites under {args.sprites}", file=sys.stderr)
        return 1
    args.out.parent.mkdir(parents=True, exist_ok=True)
    sheet(paths, args.sprites, args.tile).convert("RGB").save(args.out)
    print(f"wrote {args.out} with {len(paths)} sprites")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
