#!/usr/bin/python3
"""Writes the developer panel "DebugHelper.prefab" with its 39 entries and the row "log_item_ui" into
content/bundles/devtools/.

Run it again after changing it; never edit its output by hand."""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location(
    "economy_templates", os.path.join(os.path.dirname(__file__), "..", "economyart", "make_templates.py"))
_economy = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_economy)
node, comp, image = _economy.node, _economy.comp, _economy.image

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "bundles", "devtools")

PANEL = [0.08, 0.09, 0.12, 0.92]
ROW = [0.16, 0.18, 0.24, 1]
FIELD = [0.95, 0.95, 0.97, 1]
BLUE = [0.22, 0.42, 0.75, 1]
INK = [0.1, 0.1, 0.12, 1]
WHITE = [1, 1, 1, 1]
MIDDLE_LEFT = 3
MIDDLE_CENTER = 4
WIDTH = 300
ENTRY = 110
COLUMNS = 6
GAP = 10

# (name, shape, label): shape "button", "input", "input2", "language" or "clock"; in wiring order.
ENTRIES = [
    ("Level", "input", "Level"),
    ("TimeScale", "input", "Time scale"),
    ("SynchronizeButton", "input", "Restore save id / empty: chooser"),
    ("MessageBoxButton", "button", "Message box"),
    ("LanguageButton", "language", ""),
    ("booster_money", "input", "Add cash"),
    ("booster_coins", "input", "Add coins"),
    ("booster_build_activity", "input", "Add build tokens"),
    ("ClearLocalSaleButton", "button", "Clear local sale"),
    ("SpecialSaleButton", "button", "Open local sale"),
    ("SafeButton", "button", "Piggy bank"),
    ("DailyBonus", "input", "Daily bonus day"),
    ("SafeNumberButton", "input", "Piggy bank amount"),
    ("PlayerIdButton", "input", "Player id / empty: new"),
    ("RateButton", "button", "Rate popup"),
    ("ContinueWinButton", "button", "Win streak"),
    ("ActivityCollectButton", "button", "Collect event"),
    ("ActivityCollectNumber", "input", "Collect event count"),
    ("NumberContinueWinButton", "input", "Win streak count"),
    ("PassLevelRewardButton", "button", "Pass-level reward"),
    ("PurchasingButton", "button", "Purchase package"),
    ("RewardButton", "button", "Room reward"),
    ("CloseFlyButton", "button", "No flying boosters"),
    ("Rooms", "input", "Rooms available up to"),
    ("ClearRoom", "input", "Clear rooms up to"),
    ("ClearActivtyButton", "button", "Clear build event"),
    ("ClearApartmentButton", "button", "Clear apartment"),
    ("ClearButton", "button", "Erase all data"),
    ("FacebookButton", "button", "Sign-in invitation"),
    ("ExchangeBoosterButton", "button", "Exchange booster"),
    ("StepButton", "input", "Moves left"),
    ("LevelCompletedButton", "button", "Win level"),
    ("ScreenSize", "input2", "Screen width x height"),
    ("ServerTime", "clock", ""),
    ("ClearBoosterButton", "button", "Clear boosters"),
    ("UpdateRoomButton", "button", "Theme whole room"),
    ("LogButton", "button", "Error log file"),
    ("HideButton", "button", "Hide panel"),
    ("RestAppButton", "button", "Restart to room"),
]


def text(value, size, color=WHITE, alignment=MIDDLE_CENTER, rich=False):
    return comp("Text", text=value, fontSize=size, alignment=alignment, color=color, raycastTarget=False,
                richText=rich)


def label(name, value, pos, size, font=30, color=WHITE, alignment=MIDDLE_CENTER):
    return node(name, pos, size, components=[text(value, font, color, alignment)])


def button(name, caption, pos, size, color=BLUE):
    return node(name, pos, size, components=[image(color, True), comp("Button")], children=[
        label("Text", caption, (0, 0), (size[0] - 10, size[1] - 10), 30)])


def field(name, pos, size):
    return node(name, pos, size, components=[image(FIELD, True), comp("InputField")], children=[
        label("Text", "", (0, 0), (size[0] - 16, size[1] - 10), 30, INK, MIDDLE_LEFT)])


def input_row(name, caption, fields, pos=(0, 0)):
    """Its caption above, then the inputs and the button that acts on them."""
    width = (WIDTH - 110 - 10 * len(fields)) // len(fields)
    children = [label("Label", caption, (0, 30), (WIDTH - 16, 40), 24, WHITE, MIDDLE_LEFT)]
    for i, f in enumerate(fields):
        children.append(field(f, (-WIDTH // 2 + 8 + width // 2 + i * (width + 10), -22), (width, 56)))
    children.append(button("Button", "Go", (WIDTH // 2 - 55, -22), (96, 56)))
    return node(name, pos, (WIDTH, ENTRY), components=[image(ROW)], children=children)


def entry(name, shape, caption, pos):
    if shape in ("button", "language"):
        return node(name, pos, (WIDTH, ENTRY), components=[image(BLUE, True), comp("Button")], children=[
            label("Text", caption, (0, 0), (WIDTH - 16, ENTRY - 10), 26)])
    if shape == "input":
        return input_row(name, caption, ["Input"], pos)
    if shape == "input2":
        return input_row(name, caption, ["Input1", "Input2"], pos)
    # The server clock: its time, and shifts by minutes and by days.
    return node(name, pos, (WIDTH, 3 * ENTRY + 2 * GAP), components=[image(ROW)], children=[
        label("Label", "", (0, ENTRY + GAP), (WIDTH - 16, ENTRY - 10), 30),
        input_row("minutes", "Server clock + minutes", ["Input"]),
        input_row("days", "Server clock + days", ["Input"], (0, -ENTRY - GAP))])


def laid_out():
    """Column by column, top to bottom; the clock takes three places."""
    rows = 8
    placed = []
    slot = 0
    for name, shape, caption in ENTRIES:
        span = 3 if shape == "clock" else 1
        if slot % rows + span > rows:
            slot += rows - slot % rows
        column, row = divmod(slot, rows)
        x = (column - (COLUMNS - 1) / 2) * (WIDTH + GAP)
        top = 430 - row * (ENTRY + GAP)
        y = top - (span * (ENTRY + GAP) - GAP) / 2
        placed.append(entry(name, shape, caption, (x, y)))
        slot += span
    return placed


def list_view(name, pos, size, active=True):
    return node(name, pos, size, active=active, components=[
        image(PANEL, True), comp("ListView", defaultItemHeight=60, itemSpacing=4), comp("RectMask2D")])


def panel():
    content = node("Content", (0, 0), (COLUMNS * (WIDTH + GAP), 960), children=laid_out())
    setting_view = node("SettingView", stretch=True, active=False, components=[image(PANEL, True), comp("Button")],
                        children=[node("Viewport", (0, 0), (COLUMNS * (WIDTH + GAP), 960), children=[content])])
    detail = node("LogDetailView", (0, 0), (1600, 960), active=False, components=[image(PANEL, True)], children=[
        node("Viewport", stretch=True, children=[node("Content", stretch=True, children=[
            node("Text", (0, 60), (1540, 800), components=[text("", 28, WHITE, 0, True)]),
            button("Button", "Close", (0, -410), (300, 100))])])])
    # The views sit right under the root: the panel finds them by paths from there.
    views = [
        list_view("LogView", (0, -40), (1700, 920), active=False),
        detail,
        list_view("LogTxtView", (0, -40), (1700, 920), active=False),
        setting_view,
        button("LogButton", "Log", (-860, 490), (140, 90)),
        button("SettingButton", "Dev", (860, 490), (140, 90)),
    ]
    return {"name": "DebugHelper", "active": True, "layer": 0, "tag": "",
            "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
            "components": [comp("Canvas", sortingOrder=31000), comp("GraphicRaycaster"),
                           comp("CanvasScaler", settings=_economy.LANDSCAPE),
                           comp("DebugHelper")],
            "children": views}


def log_row():
    return node("log_item_ui", size=(1680, 60), components=[image(ROW, True), comp("Button")], children=[
        node("Text", stretch=True, components=[text("", 26, WHITE, MIDDLE_LEFT, True)])])


def main():
    assert len(ENTRIES) == 39
    _economy.ROOT = ROOT
    _economy.write("DebugHelper.prefab", panel())
    _economy.write("log_item_ui.prefab", log_row())


if __name__ == "__main__":
    main()
