#!/usr/bin/python3
"""Draws the level road's art and writes its screens, popups, widgets and figures into content/bundles/level/.

Uses the shared interface art tool (tools/uiart/make_ui_art.py) for its shapes and template nodes, so the
road looks like the rest of the interface. Run it again after a change; never edit what it writes. Needs the
Debian package python3-pil.

    /usr/bin/python3 tools/levelart/make_level_ui.py [--content DIR]
"""
import importlib.util
import math
import pathlib

from PIL import Image, ImageDraw, ImageFilter

ROOT = pathlib.Path(__file__).resolve().parents[2]
_spec = importlib.util.spec_from_file_location("make_ui_art", ROOT / "tools" / "uiart" / "make_ui_art.py")
ui = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ui)

rect, node, comp, image, text, outline, STRETCH = ui.rect, ui.node, ui.comp, ui.image, ui.text, ui.outline, ui.STRETCH
INK = (0.36, 0.22, 0.12, 1)
WHITE = (1, 1, 1, 1)
PANEL = (30, 30, 30, 30)
ROUND = (24, 20, 24, 20)


# ----------------------------------------------------------------------------------------------
# Sprites


def banner_line(fill):
    return ui.rounded(160, 64, 26, fill, ui.darker(fill), 5)


# The applauding figure, drawn pose by pose on one picture size so that its rect holds every frame. Points are
# in picture pixels, y down.
SKIN = (250, 214, 180, 255)
HAIR = (110, 64, 36, 255)
DRESS = (218, 96, 120, 255)
FIGURE_INK = (92, 52, 34, 255)
FIGURE_W, FIGURE_H = 160, 260
SHOULDERS = ((30, 136), (130, 136))
UPPER_ARM, FOREARM = 40, 44
# The left arm's directions, degrees from the picture's x axis with y down (90 points down); the right arm
# mirrors them.
ARMS_DOWN = (94, 92)


def reach(hand):
    """The left arm's directions for its hand to touch `hand`, the elbow low."""
    sx, sy = SHOULDERS[0]
    dx, dy = hand[0] - sx, hand[1] - sy
    span = max(1e-3, min(math.hypot(dx, dy), UPPER_ARM + FOREARM - 0.01))
    bend = math.acos(max(-1.0, min(1.0, (UPPER_ARM ** 2 + span ** 2 - FOREARM ** 2) / (2 * UPPER_ARM * span))))
    upper = math.atan2(dy, dx) + bend
    ex, ey = sx + UPPER_ARM * math.cos(upper), sy + UPPER_ARM * math.sin(upper)
    return math.degrees(upper), math.degrees(math.atan2(hand[1] - ey, hand[0] - ex))


ARMS_APART = reach((46, 128))
ARMS_TOGETHER = reach((72, 134))


def pose(arms, face="smile", lift=0.0, sway=0.0):
    """arms: the left arm's (upper, forearm) directions; lift: pixels the chest and head rise (a breath, or a
    dip below 0); sway: pixels the head leans sideways."""
    return {"arms": arms, "face": face, "lift": lift, "sway": sway}


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def limb(start, degrees, length):
    return (start[0] + length * math.cos(math.radians(degrees)), start[1] + length * math.sin(math.radians(degrees)))


def capsule(d, a, b, width, fill):
    s = ui.SS
    r = width * s / 2
    d.line((a[0] * s, a[1] * s, b[0] * s, b[1] * s), fill=fill, width=int(width * s))
    for x, y in (a, b):
        d.ellipse((x * s - r, y * s - r, x * s + r, y * s + r), fill=fill)


def face(d, cx, cy, kind):
    s = ui.SS
    dark = (70, 40, 30, 255)
    for ex in (cx - 14, cx + 14):
        if kind == "happy":
            # Eyes shut in a laugh.
            d.arc(((ex - 7) * s, (cy - 4) * s, (ex + 7) * s, (cy + 8) * s), 200, 340, fill=dark, width=3 * s)
        elif kind == "blink":
            d.line(((ex - 6) * s, (cy + 2) * s, (ex + 6) * s, (cy + 2) * s), fill=dark, width=3 * s)
        else:
            d.ellipse(((ex - 4) * s, (cy - 5) * s, (ex + 4) * s, (cy + 6) * s), fill=dark)
            d.ellipse(((ex - 1) * s, (cy - 3) * s, (ex + 2) * s, cy * s), fill=ui.WHITE)
    for ex in (cx - 22, cx + 22):
        d.ellipse(((ex - 7) * s, (cy + 9) * s, (ex + 7) * s, (cy + 17) * s), fill=(244, 150, 150, 255))
    if kind == "happy":
        d.chord(((cx - 11) * s, (cy + 8) * s, (cx + 11) * s, (cy + 26) * s), 0, 180, fill=(170, 50, 60, 255))
    else:
        d.arc(((cx - 10) * s, (cy + 6) * s, (cx + 10) * s, (cy + 20) * s), 20, 160, fill=dark, width=3 * s)


def figure(p):
    """One pose of the woman: bobbed hair, round face, a dress with a soft top light, two-part arms."""
    im = ui.canvas(FIGURE_W, FIGURE_H)
    d = ImageDraw.Draw(im)
    s = ui.SS
    lift, sway = p["lift"], p["sway"]
    top = 108 - lift
    hx, hy = 80 + sway, 58 - lift
    d.ellipse(((hx - 44) * s, (hy - 48) * s, (hx + 44) * s, (hy + 40) * s), fill=HAIR)
    d.rectangle(((hx - 9) * s, (hy + 30) * s, (hx + 9) * s, (top + 12) * s), fill=ui.darker(SKIN, 0.1))
    d.rounded_rectangle((30 * s, top * s, 130 * s, 254 * s), 38 * s, fill=DRESS)
    d.rounded_rectangle((38 * s, (top + 8) * s, 122 * s, (top + 60) * s), 30 * s, fill=ui.lighter(DRESS, 0.18))
    d.polygon([((80 - 16) * s, top * s), ((80 + 16) * s, top * s), (80 * s, (top + 20) * s)], fill=ui.WHITE)
    d.rectangle((30 * s, 200 * s, 130 * s, 208 * s), fill=ui.darker(DRESS, 0.18))
    d.ellipse(((hx - 35) * s, (hy - 38) * s, (hx + 35) * s, (hy + 40) * s), fill=SKIN)
    d.chord(((hx - 38) * s, (hy - 50) * s, (hx + 38) * s, (hy + 14) * s), 180, 360, fill=HAIR)
    face(d, hx, hy + 4, p["face"])
    for shoulder, mirror in zip(SHOULDERS, (False, True)):
        upper, fore = (180 - a for a in p["arms"]) if mirror else p["arms"]
        shoulder = (shoulder[0] + sway * 0.4, shoulder[1] - lift)
        elbow = limb(shoulder, upper, UPPER_ARM)
        wrist = limb(elbow, fore, FOREARM)
        # The sleeve first: a raised forearm is in front of it.
        capsule(d, shoulder, elbow, 24, ui.darker(DRESS, 0.1))
        capsule(d, elbow, wrist, 18, SKIN)
        r = 12 * s
        d.ellipse((wrist[0] * s - r, wrist[1] * s - r, wrist[0] * s + r, wrist[1] * s + r), fill=SKIN,
                  outline=ui.darker(SKIN, 0.25), width=2 * s)
    # A dark rim around the whole figure, as the pieces and badges have, so it reads on any background.
    rim = Image.new("RGBA", im.size, FIGURE_INK)
    rim.putalpha(im.getchannel("A").filter(ImageFilter.MaxFilter(5 * s + 1)))
    return ui.finish(Image.alpha_composite(rim, im))


def applaud_poses():
    """Four claps, each opening, closing, meeting and opening again, the chest dipping as the hands meet.
    The last pose leads back into the first, so the clip repeats without a jump."""
    closing = mix(ARMS_APART, ARMS_TOGETHER, 0.55)
    cycle = [pose(ARMS_APART, "happy"), pose(closing, "happy", -1), pose(ARMS_TOGETHER, "happy", -3),
             pose(closing, "happy", -1)]
    return cycle * 4


def hand_down_poses():
    """From clapping height down to the sides, the forearms swinging down in front, slowing at both ends;
    the last pose is the idle's first."""
    poses = []
    for k in range(6):
        t = k / 5
        poses.append(pose(mix(ARMS_APART, ARMS_DOWN, t * t * (3 - 2 * t)), "happy" if k < 3 else "smile"))
    return poses


def idle_poses():
    """Standing by: a slow breath lifts the chest and head, the head leans a little, one blink."""
    poses = []
    for k in range(12):
        a = 2 * math.pi * k / 12
        breath = (1 - math.cos(a)) / 2
        lean = math.sin(a)
        arms = (ARMS_DOWN[0] - breath * 2, ARMS_DOWN[1] + lean * 2)
        poses.append(pose(arms, "blink" if k == 8 else "smile", breath * 3, lean * 2))
    return poses


# The figure's clips: (name, seconds of one pass, passes, 0 = endless, poses). Its still picture, shown where
# nothing plays, is the idle's first pose.
FIGURE_CLIPS = (("applaud", 2.083, 1, applaud_poses()), ("handDown", 1.033, 1, hand_down_poses()),
                ("idle", 2.4, 0, idle_poses()))


def figure_frame(clip, k):
    return f"figure_woman_{clip}_{k}.png"


def figure_frames(clip, poses):
    """The sprite of each of a clip's poses; a pose that comes again shows the picture drawn for it first."""
    return [figure_frame(clip, poses.index(p)) for p in poses]


def balloon(color):
    im = ui.canvas(90, 140)
    d = ImageDraw.Draw(im)
    s = ui.SS
    d.ellipse((4 * s, 4 * s, 86 * s, 100 * s), fill=color)
    d.ellipse((20 * s, 14 * s, 46 * s, 44 * s), fill=ui.lighter(color, 0.45))
    d.line((45 * s, 100 * s, 45 * s, 138 * s), fill=(90, 90, 90, 255), width=2 * s)
    return ui.finish(im)


def tool(mark, color):
    im = ui.circle(120, color, ui.darker(color))
    ui.glyph(im, mark, ui.WHITE, 0.5)
    return ui.finish(im)


def heart(free):
    im = ui.canvas(120, 120)
    d = ImageDraw.Draw(im)
    s = ui.SS
    d.ellipse((6 * s, 14 * s, 64 * s, 72 * s), fill=ui.RED)
    d.ellipse((56 * s, 14 * s, 114 * s, 72 * s), fill=ui.RED)
    d.polygon([(10 * s, 54 * s), (110 * s, 54 * s), (60 * s, 112 * s)], fill=ui.RED)
    if free:
        ui.glyph(im, "\u221e", ui.WHITE, 0.45)
    return ui.finish(im)


# The roller and the shovel swing through these tilts (degrees) while they play; the gloves only move.
FIGURE_SWINGS = {"roller": ("booster_paint_roll", (0, 12, 24, 12, 0, -12)),
                 "shovel": ("booster_shovel", (0, -15, -30, -45, -30, 0))}


def tilted(booster, angle):
    return ui.booster_icon(booster, 160).rotate(angle, resample=Image.BICUBIC)


def goal_done():
    """The tick a goal shows once it is reached, in place of its count."""
    im = ui.circle(72, ui.GREEN, ui.WHITE)
    d = ImageDraw.Draw(im)
    s = 72 * ui.SS
    d.line([(s * 0.26, s * 0.52), (s * 0.43, s * 0.69), (s * 0.75, s * 0.33)], fill=ui.WHITE, width=int(s * 0.12),
           joint="curve")
    return ui.finish(im)


def sprites():
    return {
        "goal_done.png": goal_done(),
        # One page of the board, 13 x 9 cells of 1.1 units at 100 pixels a unit over a tenth of its size.
        "board_mask.png": Image.new("RGBA", (143, 99), (255, 255, 255, 255)),
        "background_line.png": banner_line((92, 150, 214, 255)),
        "hard_background_line.png": banner_line((236, 132, 48, 255)),
        "super_hard_background_line.png": banner_line((196, 48, 64, 255)),
        "panel_goals.png": ui.rounded(96, 96, 30, (255, 248, 232, 235), ui.BROWN, 5),
        "btn_settings.png": tool("\u2699", (120, 120, 140, 255)),
        "completed_stage.png": stage(),
        "figure_woman.png": figure(idle_poses()[0]),
        **{figure_frame(clip, k): figure(p) for clip, _, _, poses in FIGURE_CLIPS for k, p in enumerate(poses)
           if poses.index(p) == k},
        # The figures played over the board are the boosters' own pictures, drawn large.
        "figure_roller.png": ui.booster_icon("booster_paint_roll", 160),
        "figure_shovel.png": ui.booster_icon("booster_shovel", 160),
        "figure_gloves.png": ui.booster_icon("booster_gloves", 160),
        **{f"figure_{name}_{i}.png": tilted(booster, angle)
           for name, (booster, angles) in FIGURE_SWINGS.items() for i, angle in enumerate(angles)},
        "balloon_blue.png": balloon(ui.BLUE),
        "balloon_green.png": balloon(ui.GREEN),
        "balloon_red.png": balloon(ui.RED),
        "icon_heart_merga.png": heart(False),
        "icon_heart_merga_free.png": heart(True),
        "lock.png": tool("\u25a0", (90, 90, 90, 255)),
        # The start popup's booster toggles, off and chosen.
        "bg_booster.png": ui.rounded(180, 180, 36, (255, 248, 232, 255), ui.BROWN, 6),
        "bg_booster_on.png": ui.rounded(180, 180, 36, (200, 240, 170, 255), ui.GREEN, 8),
    }


# ----------------------------------------------------------------------------------------------
# Templates


def landscape_canvas(children, match=1):
    """The landscape reference. Popups follow the height, so a 1000-unit panel fits every window from 4:3 to
    20:9; the level screen follows the width, so its side panels keep their place at the screen's edges."""
    return node("Canvas", None, [comp("CanvasScaler", settings={"referenceResolution": [1920, 1080],
                                                                "matchWidthOrHeight": match}),
                                 comp("UICanvas")], children)


def label(name, value, pos, size, font, color=WHITE, anchor=None):
    r = rect(pos=pos, size=size) if anchor is None else rect(anchor, anchor, pos, size)
    return node(name, r, [text(value, font, color), outline()])


def button(name, sprite, pos, size, caption, font=52, label_name="label", extra=()):
    return node(name, rect(pos=pos, size=size), [image(sprite, ROUND), comp("Button")],
                [node(label_name, STRETCH, [text(caption, font),
                                            outline()]), *extra])


# Popup panels are wide and low, as the landscape window is.
POPUP = (1160, 820)
CLOSE = (POPUP[0] // 2 - 40, POPUP[1] // 2 - 40)
TITLE_Y = POPUP[1] // 2 - 20
BUTTONS_Y = -POPUP[1] // 2 + 130


def close_control(pos=CLOSE):
    return node("Close", rect(pos=pos, size=(96, 96)), [image("btn_close.png"), comp("Button"), comp("UICloseScene"),
                                                       comp("EscapeButtonControler")])


def popup(name, scene, bg_children, size=POPUP, extra=()):
    bg = node("bg", rect(size=size), [image("popup_panel.png", PANEL)], bg_children)
    return node(name, None, [comp(scene)], [
        landscape_canvas([node("CommonPopup", STRETCH, [], [bg]), *extra])])


def title(value="", y=TITLE_Y):
    return node("title_bg", rect(pos=(0, y), size=(640, 130)), [image("popup_ribbon.png", (40, 24, 40, 24))],
                [node("title", STRETCH, [text(value, 60), outline()])])


def row(name, pos, size, spacing=20):
    return node(name, rect(pos=pos, size=size),
                [comp("HorizontalLayoutGroup", spacing=spacing, childAlignment=4, childForceExpandWidth=False,
                      childForceExpandHeight=False), comp("ContentSizeFitter", horizontalFit=2)])


def hbox(name, pos, size, children, spacing=30):
    return node(name, rect(pos=pos, size=size),
                [comp("HorizontalLayoutGroup", spacing=spacing, childAlignment=4, childForceExpandWidth=False,
                      childForceExpandHeight=False)], children)


def woman(pos=(-600, -300), clips=()):
    # At the panel's left edge, whole on a 4:3 window too. The player's frames show in the figure's image, at
    # the rect's size; without a player the image keeps the still picture.
    player = [comp("SkeletonAnimation", clips=[
        {"name": name, "length": length, "playTimes": passes,
         "frames": [ui.SPRITES + frame for frame in figure_frames(name, poses)]}
        for name, length, passes, poses in clips])] if clips else []
    return node("SkeletonGraphic (woman)", rect(pos=pos, size=(240, 390)),
                [image("figure_woman.png", raycast=False), *player])


# The level screen's side panels, centred on the screen so that hiding them moves them outward. Their
# inner edges bound the board's area, SIDE_X - SIDE_W / 2 units from the centre on either side.
SIDE_X = 770
SIDE_W = 300
BOOSTERS = ("booster_paint_roll", "booster_shovel", "booster_gloves")


def play_scene():
    boosters = [node(booster, rect(pos=(0, 190 - 190 * i), size=(170, 170)), [image(f"icon_{booster}.png"), comp("Button")],
                     [label("number", "", (55, -55), (90, 60), 40)])
                for i, booster in enumerate(BOOSTERS)]
    # Goals two to a row; a level has at most four.
    targets = node("targets", rect(pos=(0, -130), size=(290, 350)),
                   [comp("GridLayoutGroup", cellSize=[136, 164], spacing=[12, 12], childAlignment=1, constraint=1,
                         constraintCount=2)])
    left = node("left", rect(pos=(-SIDE_X, 10), size=(SIDE_W, 740)), [image("panel_goals.png", PANEL, raycast=False)], [
        label("level", "", (0, 310), (300, 64), 44, INK),
        label("moves_caption", "Moves", (0, 245), (300, 56), 40, INK),
        label("steps", "", (0, 160), (260, 110), 96, INK),
        targets,
    ])
    right = node("right", rect(pos=(SIDE_X, -70), size=(220, 580)), [image("panel_goals.png", PANEL, raycast=False)],
                 boosters)
    # The board's taps reach it through its colliders; this surface is what a level tutorial raises over the
    # other background controls, and it catches no ray of its own.
    handler = node("BoardSpriteHandler", rect(size=(2 * (SIDE_X - SIDE_W // 2) - 40, 860)),
                   [comp("UIPointerHandler"), comp("UIDragHandler")])
    canvas = landscape_canvas([node("Background", STRETCH, [], [
        handler, left, right,
        node("setting_btn", rect(pos=(SIDE_X, 330), size=(110, 110)), [image("btn_settings.png"), comp("Button")]),
        node("btn_background", STRETCH, [comp("Image", color=[0, 0, 0, 0], raycastTarget=True), comp("Button")],
             active=False),
    ])], match=0)
    background = node("BackgroundCanvas", None, [comp("Canvas", sortingOrder=-100)], [
        node("background", STRETCH, [comp("Image", color=[1, 1, 1, 0], raycastTarget=False)])])
    # The board mask clips the pieces to the board (the screen hangs it from the board's top edge); it acts on
    # the board's own orders only, below the tutorial's dark layer and its holes.
    mask = node("Mask", None, [comp("SpriteMask", sprite=ui.SPRITES + "board_mask.png", isCustomRangeActive=True,
                                    backSortingOrder=100, frontSortingOrder=320)], layer=0)
    mask["transform"] = {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [10, 10, 1]}
    # The frame and the dark cells behind the pieces reach a little further out than the pieces may; clipped
    # to the page with its frame, a neighbouring page never shows over the room's picture beside the board.
    frame = node("FrameMask", None, [comp("SpriteMask", sprite=ui.SPRITES + "board_mask.png", isCustomRangeActive=True,
                                          backSortingOrder=109, frontSortingOrder=112)], layer=0)
    frame["transform"] = dict(mask["transform"])
    return node("PlayScene", None, [comp("PlayScene")],
                [background, canvas, node("BoardSprites", None, [], [mask, frame], layer=0)])


def target_scene():
    bg = node("bg", rect(size=(1100, 360)), [comp("Image", color=[0, 0, 0, 0], raycastTarget=True), comp("Button")], [
        node("background", STRETCH, [image("background_line.png", (40, 24, 40, 24), raycast=False)]),
        row("targets", (0, 0), (900, 220), 30),
    ])
    return node("LevelTargetScene", None, [comp("LevelTargetScene")], [
        landscape_canvas([node("CommonPopup", STRETCH, [], [bg])])])


def start_boosters():
    # The toggle's own image is its background; the widget shows the count in "bg_number/count".
    return [node(b, rect(size=(180, 180)), [image("bg_booster.png"), comp("Button"), comp("InnerBoosterUI", booster=b),
                                            comp("DynamicBoosterUI", booster=b)], [
        node("icon", rect(size=(150, 150)), [image(f"icon_{b}.png", raycast=False)]),
        node("bg_number", rect(pos=(55, -55), size=(70, 70)), [image("badge.png", raycast=False)],
             [label("count", "", (0, 0), (90, 60), 36)]),
        node("choose", rect(pos=(0, 0), size=(190, 190)), [image("badge.png", raycast=False)], active=False),
        node("add", rect(pos=(60, 60), size=(60, 60)), [image("badge.png", raycast=False)], active=False)])
        for b in ("booster_bomb_fly", "booster_line_fly", "booster_color")]


# Between the goals and the play button, in the goals' column.
BONUS = (-290, -140)


def start_scene(name, hard):
    # Goals on the left, the pre-level boosters on the right, the play buttons below both.
    children = [
        title(),
        label("goals_caption", "Goals", (-290, 250), (420, 60), 44, INK),
        node("bg_targets", rect(pos=(-290, 70), size=(460, 260)), [image("bubble_bg.png", (20, 20, 20, 20), raycast=False)],
             [row("targets", (0, 0), (440, 200))]),
        label("boosters_caption", "Boosters", (250, 250), (560, 60), 44, INK),
        hbox("Boosters", (250, 70), (620, 200), start_boosters()),
        hbox("layouts", (0, BUTTONS_Y), (760, 150), [
            button("play_btn", "btn_ok.png", (0, 0), (360, 140), "", label_name="Text"),
            button("video_play_btn", "btn_cancel.png", (0, 0), (360, 140), "",
                   extra=[node("booster", rect(pos=(-150, 0), size=(80, 80)), [comp("Image", raycastTarget=False)])]),
        ]),
        close_control(),
    ]
    extra = []
    if hard != "Normal":
        # The hard level's coin bonus, on a coin pill below the goals and inside the panel.
        extra.append(node("background", STRETCH, [], [
            node("money_bg", rect(pos=(BONUS[0], BONUS[1]), size=(260, 96)),
                 [image("toast_bg.png", (30, 30, 30, 30), raycast=False)]),
            node("money_icon", rect(pos=(BONUS[0] - 70, BONUS[1]), size=(80, 80)),
                 [image("icon_booster_coins.png", raycast=False)]),
            label("money_label", "x1", (BONUS[0] + 40, BONUS[1]), (150, 90), 56)]))
    return popup(name, "LevelStartScene", children, POPUP, extra)


def stage():
    """The wooden stage the applauding figure stands on: planks and a dark front, plainly not a button."""
    w, h = 820, 100
    im = ui.canvas(w, h)
    d = ImageDraw.Draw(im)
    s = ui.SS
    wood, dark = (196, 140, 92, 255), (120, 72, 40, 255)
    d.polygon([(30 * s, 0), ((w - 30) * s, 0), (w * s, 44 * s), (0, 44 * s)], fill=wood)
    for x in range(40, w - 30, 60):
        d.line((x * s, 0, (x + (x - w / 2) * 0.12) * s, 44 * s), fill=ui.darker(wood, 0.2), width=2 * s)
    d.rectangle((0, 40 * s, w * s, 48 * s), fill=ui.lighter(wood, 0.3))
    d.rectangle((0, 48 * s, w * s, h * s), fill=dark)
    for x in range(20, w, 44):
        d.ellipse(((x - 5) * s, 68 * s, (x + 5) * s, 78 * s), fill=(250, 214, 96, 255))
    return ui.finish(im)


def completed_scene():
    # The applauding figure walks in from the left to stand at 750 on the right of the stage.
    badges = []
    counters = []
    for i, booster in enumerate(("booster_coins", "booster_money", "booster_build_activity")):
        badges.append(node(booster, rect(pos=(-280 + 280 * i, 60), size=(180, 180)),
                           [image(f"icon_{booster}.png", raycast=False)], [label("count", "", (0, -125), (220, 70), 56)]))
        # The counters show what is owned and roll up as each badge lands on its icon.
        counters.append(node(booster, rect(pos=(150 + 240 * i, -70), size=(220, 80)),
                             [image("toast_bg.png", (30, 30, 30, 30), raycast=False),
                              comp("DynamicBoosterUI", booster=booster)],
                             [node("icon", rect(pos=(-70, 0), size=(70, 70)), [image(f"icon_{booster}.png", raycast=False)]),
                              node("bg_number", rect(pos=(30, 0), size=(130, 70)), [], [
                                  node("count", STRETCH, [text("", 40), outline(), comp("UIRemainLabel")])])]))
    balloons = [node(f"{side}_qiqiu_{c}", rect(pos=((-560 if side == "l" else 560) + dx, 330 + dy), size=(110, 170)),
                     [image(f"balloon_{c}.png", raycast=False)])
                for side in ("l", "r") for c, dx, dy in (("blue", 0, 0), ("green", 90, -110), ("red", -70, -200))]
    background = node("Background", STRETCH, [comp("Image", color=[0.96, 0.86, 0.62, 0.96], raycastTarget=True),
                                               comp("Button")], [
        node("LeftTop", rect((0, 1), (0, 1), (0, 0), (0, 0)), [], counters),
        node("wutai", rect(pos=(0, -330), size=(1640, 200)), [image("completed_stage.png", raycast=False)]),
        node("title_ribbon", rect(pos=(0, 330), size=(1000, 170)), [image("hard_background_line.png", (40, 24, 40, 24),
                                                                           raycast=False)]),
        node("title", rect(pos=(0, 335), size=(960, 140)), [text("Level completed!", 84), outline((0.3, 0.12, 0.02, 1), (4, -4))]),
        node("Tap to continue", rect(pos=(0, -470), size=(620, 90)), [image("toast_bg.png", (30, 30, 30, 30), raycast=False)],
             [node("label", STRETCH, [text("Tap to continue", 48), outline()])]),
        *balloons, *badges,
    ])
    return node("LevelCompletedScene", None, [comp("LevelCompletedScene")], [
        landscape_canvas([background, woman((-1100, -60), FIGURE_CLIPS)])])


def quit_scene():
    return popup("QuitGameConfirmScene", "QuitGameConfirmScene", [
        title("Leave level?", 330),
        label("normal", "You will lose a life!", (0, 90), (900, 200), 54, INK),
        label("free_life", "Unlimited lives: leaving costs nothing.", (0, 90), (900, 200), 50, INK),
        node("speaical", rect(pos=(0, 70), size=(900, 300)), [], [
            node("give_up_ui", rect(pos=(0, 60), size=(160, 160)), [comp("Image", raycastTarget=False)]),
            label("message", "", (0, -90), (880, 120), 42, INK)], active=False),
        button("quit_btn", "btn_cancel.png", (0, -220), (380, 140), "Leave"),
        close_control((460, 310)),
    ], (1000, 700), extra=[woman()])


def tips_scene():
    return popup("PlayLevelTipsScene", "PlayLevelTipsScene", [
        title("Need coins?", 330),
        label("desc", "Win levels to earn more coins.", (0, 60), (860, 220), 54, INK),
        button("play_button", "btn_ok.png", (0, -200), (380, 140), "Play"),
        close_control((460, 310)),
    ], (1000, 700))


def buy_step_scene():
    return popup("BuyStepScene", "BuyStepScene", [title("Extra moves", 280), close_control((460, 260))], (1000, 600))


def out_of_moves_scene(name, video):
    # What the level still needs on the left, what the offer brings on the right.
    children = [
        title("Out of moves"),
        label("tips", "", (0, 260), (1000, 90), 46, INK),
        node("bg_targets", rect(pos=(-270, 60), size=(480, 230)), [image("bubble_bg.png", (20, 20, 20, 20), raycast=False)],
             [row("targets", (0, 0), (460, 190))]),
        node("rewards_bg", rect(pos=(270, 60), size=(480, 230)), [image("bubble_bg.png", (20, 20, 20, 20), raycast=False)]),
        row("rewards", (270, 60), (460, 130)),
        button("buy_btn", "btn_ok.png", (0 if not video else -200, BUTTONS_Y), (360, 140), ""),
        close_control(),
    ]
    if video:
        children.append(button("watch_btn", "btn_cancel.png", (200, BUTTONS_Y), (360, 140), ""))
    return popup(name, "OutOfMovesScene", children, POPUP, [woman()])


def heart_scene():
    return popup("HeartTipScene", "HeartTipScene", [
        title("Lives"),
        node("layouts", rect(pos=(0, 60), size=(1000, 420)), [], [
            node("icon", rect(pos=(-330, 20), size=(200, 200)), [image("icon_heart_merga.png", raycast=False)],
                 [label("Text", "", (0, 0), (160, 80), 56)]),
            label("desc", "Ask your club for lives, or wait for the next one.", (130, 80), (680, 150), 42, INK),
            label("text_time", "", (130, -30), (680, 70), 42, INK),
            node("bg_time", rect(pos=(130, -110), size=(320, 74)), [image("toast_bg.png", (30, 30, 30, 30), raycast=False)],
                 [node("time", STRETCH, [text("", 42), comp("UIRemainLabel")])]),
        ]),
        hbox("buttons", (0, BUTTONS_Y), (1100, 150), [
            button("buy_btn", "btn_ok.png", (0, 0), (340, 140), ""),
            button("watch_btn", "btn_cancel.png", (0, 0), (340, 140), ""),
            button("free_btn", "btn_ok.png", (0, 0), (340, 140), "Ask club"),
        ]),
        close_control(),
    ], POPUP, [node("LeftTop", rect((0, 1), (0, 1), (240, -80), (300, 90)), [], [
        node("booster_money", STRETCH, [image("toast_bg.png", (30, 30, 30, 30), raycast=False), comp("DynamicBoosterUI", booster="booster_money")],
             [node("icon", rect(pos=(-110, 0), size=(70, 70)), [image("icon_booster_money.png", raycast=False)]),
              label("number", "", (30, 0), (180, 70), 40)])])])


def widgets():
    return {
        "ui_mission_target.prefab": node("ui_mission_target", rect(size=(150, 170)), [comp("MissionTargetUI")], [
            node("target", rect(pos=(0, 20), size=(120, 120)), [comp("Image", raycastTarget=False)]),
            label("number", "", (0, -65), (150, 60), 44),
            # Shown, and its "play" run, once the goal is reached.
            node("right_ok_ui", rect(pos=(0, -60), size=(72, 72)),
                 [image("goal_done.png", raycast=False),
                  comp("SkeletonAnimation", clips=[{"name": "play", "length": 0.4, "playTimes": 1}])], active=False)]),
        "booster_mission_target.prefab": node("booster_mission_target", rect(size=(220, 170)), [], [
            node("target", rect(pos=(0, 20), size=(120, 120)), [image("icon_booster_money.png", raycast=False)]),
            label("number", "", (0, -65), (220, 60), 48)]),
        "out_of_moves_booster.prefab": node("out_of_moves_booster", rect(size=(120, 120)), [], [
            node("booster", STRETCH, [comp("Image", raycastTarget=False)])]),
        "give_up_ui.prefab": node("give_up_ui", rect(size=(160, 160)), [comp("Image", raycastTarget=False)]),
    }


def world_figure(name, sprite, clips):
    """A figure shown over the board, in world units, played by its skeletal player. Each clip is (name,
    seconds, frame sprites); a clip without frames shows the figure's own picture."""
    animation = {"sprite": ui.SPRITES + sprite, "sortingOrder": 265,
                 "clips": [{"name": clip, "length": length, "playTimes": 1,
                            "frames": [ui.SPRITES + frame for frame in frames]} for clip, length, frames in clips]}
    return {"name": name, "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "components": [{"type": "SkeletonAnimation", "enabled": True, "fields": animation},
                           {"type": "SpineSpriteUI", "enabled": True, "fields": {}}],
            "children": []}


def swing(name):
    return [f"figure_{name}_{i}.png" for i in range(len(FIGURE_SWINGS[name][1]))]


def new_prop_effect():
    """The pop where a pre-level piece lands: a flash and a ring of sparkles."""
    def system(name, fields):
        return {"name": name, "active": True, "layer": 0, "tag": "",
                "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
                "components": [{"type": "ParticleSystem", "enabled": True, "fields": fields}], "children": []}
    base = {"looping": False, "emissionRate": 0.0, "spreadAngle": 360, "fadeOut": True, "blend": 1}
    return {"name": "fx_ui_newProp", "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]}, "components": [],
            "children": [
                system("flash", dict(base, duration=0.35, bursts=[{"time": 0, "count": 1}], startLifetimeMin=0.35,
                                     startLifetimeMax=0.35, startSpeedMin=0.0, startSpeedMax=0.0, startSizeMin=1.4,
                                     startSizeMax=1.4, startColor=[1, 0.95, 0.7, 0.9],
                                     sprite="Sprites/Effects/glow.png", endSizeScale=1.6)),
                system("sparkles", dict(base, duration=0.5, bursts=[{"time": 0, "count": 10}], startLifetimeMin=0.3,
                                        startLifetimeMax=0.5, startSpeedMin=1.5, startSpeedMax=2.8, startSizeMin=0.18,
                                        startSizeMax=0.3, startColor=[1, 1, 1, 1],
                                        sprite="Sprites/Effects/sparkle.png", endSizeScale=0.4)),
            ]}


def templates():
    out = {
        "Scenes/PlayScene.prefab": play_scene(),
        "Scenes/LevelTargetScene.prefab": target_scene(),
        "Scenes/LevelStartNormalScene.prefab": start_scene("LevelStartNormalScene", "Normal"),
        "Scenes/LevelStartHardScene.prefab": start_scene("LevelStartHardScene", "Hard"),
        "Scenes/LevelStartDiffScene.prefab": start_scene("LevelStartDiffScene", "SuperHard"),
        "Scenes/LevelCompletedScene.prefab": completed_scene(),
        "Scenes/QuitGameConfirmScene.prefab": quit_scene(),
        "Scenes/PlayLevelTipsScene.prefab": tips_scene(),
        "Scenes/BuyStepScene.prefab": buy_step_scene(),
        "Scenes/OutOfMovesScene.prefab": out_of_moves_scene("OutOfMovesScene", False),
        "Scenes/OutOfMovesForVideoScene.prefab": out_of_moves_scene("OutOfMovesForVideoScene", True),
        "Scenes/HeartTipScene.prefab": heart_scene(),
        # The roller's brush touches the board at 0.67 s, when its line starts.
        "Commons/shuazi.prefab": world_figure("shuazi", "figure_roller.png", [("play", 0.9, swing("roller"))]),
        "Commons/chanzi.prefab": world_figure("chanzi", "figure_shovel.png", [("play", 0.6, swing("shovel"))]),
        "Commons/shoutao.prefab": world_figure("shoutao", "figure_gloves.png", [("in", 0.5, []), ("out", 0.3, [])]),
        "fx_ui_newProp.prefab": new_prop_effect(),
    }
    out.update(widgets())
    return out


def main():
    content = ui.content_folder(__doc__)
    ui.write_bundle(content / "bundles" / "level", ui.SPRITES, sprites(), templates())


if __name__ == "__main__":
    main()
