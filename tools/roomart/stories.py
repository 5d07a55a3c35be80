"""The story lists and their English texts of the rooms and the town map, written by make_rooms.py.

A list is tried in order: the first plot that is due for a game event plays. Selectors and dialog names are
those the story understands; "#" in a text starts a new page.
"""


# The small dialog of the rooms and the town map, laid out on their 1920 x 1080 canvas: a plot's position is in
# that canvas's units, and the 820 x 260 bubble stays whole within 410 across and 270 up or down.
ROOM_DIALOG = "miranda_room_dialog"


def plot(identifier, plot_type, message="", build_id="", select_type="", dialog=ROOM_DIALOG, gray=0.6, pos=(0, 0),
         level=0, skip=False, skip_id="", version=""):
    return {"identifier": identifier, "plot_level": level, "plot_type": plot_type, "build_id": build_id,
            "select_type": select_type, "message": message, "dialog": dialog, "color_gray": gray,
            "position": {"x": pos[0], "y": pos[1], "z": 0}, "version": version, "skip_button": skip,
            "skip_id": skip_id}


# The first room tells the player how to decorate: welcome, the door's icon, its unlock, a look, the save,
# then the way to the first level. One skip ends the whole introduction.
COFFEE_SHOP = [
    plot("coffee_welcome", "join_room", "message_plot_coffee_welcome", dialog="miranda_super_dialog",
         gray=0.7, skip=True, skip_id="coffee_intro"),
    plot("coffee_door_icon", "creator_build", "message_plot_coffee_door_icon", build_id="10", gray=0.6,
         pos=(0, -250), skip_id="coffee_intro"),
    plot("coffee_door_unlock", "unlock_build", "message_plot_coffee_door_unlock", build_id="10", gray=0.6,
         pos=(0, 250), skip_id="coffee_intro"),
    plot("coffee_door_theme", "select_build", "message_plot_coffee_door_theme", build_id="10", gray=0.5,
         pos=(0, 250), skip_id="coffee_intro"),
    plot("coffee_door_saved", "item_build", "message_plot_coffee_door_saved", build_id="10",
         gray=0.5, skip_id="coffee_intro"),
    plot("coffee_start_hint", "plot_ploted", "message_plot_coffee_start_hint", build_id="coffee_door_saved",
         select_type="<start_btn>", gray=0.6, pos=(300, -120), skip_id="coffee_intro"),
    plot("coffee_counter_icon", "creator_build", "message_plot_coffee_counter_icon", build_id="11",
         gray=0.5, pos=(250, -250)),
    plot("coffee_completed", "room_build", "message_plot_coffee_completed", dialog="miranda_super_dialog",
         gray=0.7),
    plot("coffee_completed_map", "plot_ploted", "message_plot_coffee_completed_map",
         build_id="coffee_completed", select_type="<lobby_btn>", gray=0.6, pos=(-300, -150)),
]

FLOWER_SHOP = [
    plot("flower_welcome", "join_room", "message_plot_flower_welcome", dialog="jack_super_dialog", gray=0.7,
         skip=True, skip_id="flower_intro"),
    plot("flower_welcome_2", "plot_ploted", "message_plot_flower_welcome_2", build_id="flower_welcome",
         dialog="miranda_super_dialog", gray=0.7, skip_id="flower_intro"),
    plot("flower_door_icon", "creator_build", "message_plot_flower_door_icon", build_id="1", gray=0.6,
         pos=(0, -250), skip_id="flower_intro"),
    plot("flower_plant_lamp", "item_build", "message_plot_flower_plant_lamp", build_id="4,6",
         dialog="jack_super_dialog", gray=0.6),
    plot("flower_completed", "room_build", "message_plot_flower_completed", dialog="miranda_super_dialog",
         gray=0.7),
]

APARTMENT = [
    plot("apartment_welcome", "join_room", "message_plot_apartment_welcome", dialog="peter_super_dialog",
         gray=0.7, skip=True, skip_id="apartment_intro"),
    plot("apartment_sofa_icon", "creator_build", "message_plot_apartment_sofa_icon", build_id="1", gray=0.6,
         pos=(0, -250), skip_id="apartment_intro"),
    plot("apartment_completed", "room_build", "message_plot_apartment_completed", dialog="peter_super_dialog",
         gray=0.7),
]

# The town map: a welcome, then, once the coffee shop's completion was shown, its thanks, a talk in the
# office, and the flower shop's introduction before the pointer on its card.
LOBBY = [
    plot("lobby_welcome", "join_lobby", "message_plot_lobby_welcome", level=1, dialog="miranda_super_dialog",
         gray=0.6),
    plot("lobby_coffee_completed", "lobby_room_completed", "message_plot_lobby_coffee_completed",
         build_id="coffee_shop", dialog="miranda_super_dialog", gray=0.6, skip=True, skip_id="lobby_office"),
    plot("lobby_office_open", "plot_ploted", build_id="lobby_coffee_completed", select_type="plot_join_office",
         skip_id="lobby_office"),
    plot("lobby_office_talk", "plot_ploted", "message_plot_lobby_office_talk", build_id="lobby_office_open",
         dialog="peter_super_dialog", gray=0.3, skip_id="lobby_office"),
    plot("lobby_office_close", "plot_ploted", build_id="lobby_office_talk", select_type="plot_close_office",
         skip_id="lobby_office"),
    plot("lobby_flower_available", "lobby_room_available", "message_plot_lobby_flower_available",
         build_id="flower_shop", dialog="jack_super_dialog", gray=0.6),
]

TEXTS = {
    "coffee_shop": {
        "message_plot_coffee_welcome": "Hi <player_name>, I'm <milanda>! Welcome to the old coffee shop.#"
                                       "It needs a lot of love. Together we will make it the cosiest place in town!",
        "message_plot_coffee_door_icon": "Let's start with the door. Tap its icon!",
        "message_plot_coffee_door_unlock": "The door costs only 50 coins. Tap to build it!",
        "message_plot_coffee_door_theme": "Pick the look you like best.",
        "message_plot_coffee_door_saved": "Lovely! The shop looks better already.#"
                                          "Win levels to earn coins for the next pieces.",
        "message_plot_coffee_start_hint": "Tap here to play your first level!",
        "message_plot_coffee_counter_icon": "You have enough coins for the counter. Tap its icon!",
        "message_plot_coffee_completed": "We did it, <player_name>! The coffee shop is finished.#"
                                         "<jack> has a flower shop nearby that could use our help.",
        "message_plot_coffee_completed_map": "Tap here to go to the town map.",
    },
    "flower_shop": {
        "message_plot_flower_welcome": "Hello! I'm <jack>. Thanks for coming to help with my flower shop!",
        "message_plot_flower_welcome_2": "Let's make it bloom, <player_name>!",
        "message_plot_flower_door_icon": "The door first, as always. Tap its icon!",
        "message_plot_flower_plant_lamp": "The plant under the lamp looks wonderful!",
        "message_plot_flower_completed": "The flower shop is ready. <jack> is so happy!",
    },
    "room_apartment": {
        "message_plot_apartment_welcome": "Hi <player_name>, I'm <peter>. This is your own apartment.#"
                                          "Decorate it your way with the build event's pieces!",
        "message_plot_apartment_sofa_icon": "A sofa to start with? Tap its icon!",
        "message_plot_apartment_completed": "Your apartment is complete. Home, sweet home!",
    },
    "lobby_001": {
        "message_plot_lobby_welcome": "Welcome to town! Every shop you fix brings it back to life.",
        "message_plot_lobby_coffee_completed": "The coffee shop is finished, <player_name>!#"
                                               "<peter> wants to see us in his office.",
        "message_plot_lobby_office_talk": "Great work, <player_name>. The whole street is talking about it.#"
                                          "<jack>'s flower shop is next. <milanda> will show you the way.",
        "message_plot_lobby_flower_available": "My flower shop is ready for you, <player_name>!",
    },
}

# Shared texts of "NormalRegions" the story reads.
NORMAL_TEXTS = {
    "main_role_nick_name": "Miranda",
    "nick_name_jack": "Jack",
    "nick_name_eric": "Eric",
    "nick_name_sofia": "Sofia",
    "nick_name_peter": "Peter",
    "tutorial_join_room": "{0}, tap here to open {1}!",
    "tutorial_join_room_apartment": "{0}, tap here to go to {1}!",
}
