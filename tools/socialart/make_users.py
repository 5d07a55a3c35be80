#!/usr/bin/python3
"""Writes the simulated social network's users (content/simulated/social_users.json) and draws their
pictures (content/simulated/<id>.png): a coloured disc with the user's initials."""

import json
import pathlib

from PIL import Image, ImageDraw, ImageFont

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "content" / "simulated"
SIZE = 200

# Friends outside this table are contacts who do not play yet (the invitation offers them).
USERS = [
    ("100001", "Mira Holt", (226, 92, 80), ["100002", "100003", "100004", "700001", "700002"]),
    ("100002", "Tobin Reyes", (64, 140, 214), ["100001", "100003", "700003"]),
    ("100003", "Ana Kowal", (92, 176, 98), ["100001", "100002", "100005"]),
    ("100004", "Jun Park", (240, 170, 60), ["100001", "700001"]),
    ("100005", "Lise Brandt", (150, 96, 200), ["100003"]),
]


def font(size):
    for name in ("DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"):
        try:
            return ImageFont.truetype(name, size)
        except OSError:
            continue
    return ImageFont.load_default()


def draw_picture(name, colour, path):
    image = Image.new("RGBA", (SIZE, SIZE), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    light = tuple(min(255, c + 60) for c in colour)
    d.ellipse((4, 4, SIZE - 4, SIZE - 4), fill=colour + (255,), outline=light + (255,), width=8)
    initials = "".join(part[0] for part in name.split()[:2]).upper()
    f = font(84)
    box = d.textbbox((0, 0), initials, font=f)
    x = (SIZE - (box[2] - box[0])) / 2 - box[0]
    y = (SIZE - (box[3] - box[1])) / 2 - box[1]
    d.text((x + 3, y + 4), initials, font=f, fill=(0, 0, 0, 70))
    d.text((x, y), initials, font=f, fill=(255, 255, 255, 255))
    image.save(path, optimize=True)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    table = []
    for user_id, name, colour, friends in USERS:
        picture = f"{user_id}.png"
        draw_picture(name, colour, OUT / picture)
        table.append({"id": user_id, "name": name, "token": f"sim-token-{user_id}", "picture": picture,
                      "friends": friends})
    lines = ",\n".join("  " + json.dumps(entry) for entry in table)
    (OUT / "social_users.json").write_text("[\n" + lines + "\n]\n")


if __name__ == "__main__":
    main()
