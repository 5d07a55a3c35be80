// Named constants shared across the game: board layers and size, roles, piece and mode names, keys, bundles.
#pragma once

namespace kestova {

// Gathers compile-time integers, floats and text constants under one name, with no state and no
// functions. The integers are plain `int`, so the compiler cannot tell a leaderboard state from a
// club role or a sorting order. The texts are `const char*`: comparing two of them with ==
// compares addresses, so compare through std::string or std::string_view. Several of the texts
// serve as keys or names, so changing a value cuts the link to data already stored under the old
// one.
struct ConstHelper {
    // Sorting orders of board layers.
    static constexpr int EdgeOrderLayer = 110;
    // One above the edge layer, so the two keep a fixed order with no room for a layer between
    // them.
    static constexpr int GrasslanOrderLayer = 111;
    static constexpr int NormalOrderLayer = 115;
    // Both swap orders lie above NormalOrderLayer, and the Top one is 10 higher than the Down one,
    // which keeps two swapping pieces on distinct orders.
    static constexpr int SwapOrderLayer_Down = 220;
    static constexpr int SwapOrderLayer_Top = 230;
    // Equal to SwapOrderLayer_Top, so the sorting order alone does not separate these two.
    static constexpr int CheeseLayer = 230;
    // Five above the cheese and upper swap layers; moving either of those past 235 would reverse
    // their order with the hint.
    static constexpr int HintOrderLayer = 235;
    static constexpr int NoneLayer = 250;
    static constexpr int EffectOrderLayer = 265;
    static constexpr int TutorialLayer = 330;
    static constexpr int CollectLayer = 380;

    // Leaderboard states.
    static constexpr int Upload = 1;
    // Shares its number with ViceChairman, as Upload does with Chairman and Reward with Member;
    // use each number only with its own group.
    static constexpr int Settle = 2;
    static constexpr int Reward = 3;

    // Club roles.
    static constexpr int Chairman = 1;
    static constexpr int ViceChairman = 2;
    static constexpr int Member = 3;
    static constexpr int TemporaryMember = 4;

    // Board geometry and timing.
    static constexpr int totalRow = 9;
    // With totalRow this makes 9 * 13 = 117 grid positions.
    static constexpr int totalCol = 13;
    // At this pitch 13 columns span 14.3 units, and 9 rows at the height below span 9.9.
    static constexpr float GridWidth = 1.1f;
    static constexpr float GridHeight = 1.1f;
    static constexpr float AutoTipDruation = 5.0f;

    static constexpr const char* defaultPlayerName = "Guest";

    // Piece kinds.
    static constexpr const char* Droplets = "Droplets";
    static constexpr const char* Apple = "Apple";
    static constexpr const char* Book = "Book";
    static constexpr const char* Cake = "Cake";
    static constexpr const char* Coffee = "Coffee";
    static constexpr const char* Flower = "Flower";
    static constexpr const char* Hat = "Hat";
    static constexpr const char* Random = "Random";
    static constexpr const char* Bucket = "Bucket";
    static constexpr const char* Grassland = "Grassland";
    static constexpr const char* Cola = "Cola";
    // The value has a capital D that the constant's name lacks, so a case-sensitive match must use
    // "HotDog".
    static constexpr const char* Hotdog = "HotDog";
    static constexpr const char* Frame = "Frame";
    static constexpr const char* Roadblock = "Roadblock";
    static constexpr const char* Cheese = "Cheese";
    static constexpr const char* Jelly = "Jelly";
    static constexpr const char* Box = "Box";
    static constexpr const char* Bottle = "Bottle";

    // Level modes.
    static constexpr const char* StepMode = "Step";
    static constexpr const char* TimeMode = "Time";
    static constexpr const char* PuzzleMode = "Puzzle";

    // Social gift keys.
    static constexpr const char* Ask = "ask";
    static constexpr const char* Send = "send";
    // A separate key from "ask", and likewise "download" is separate from "send"; none of the six
    // texts in this group equals another.
    static constexpr const char* AskDownload = "askDownload";
    static constexpr const char* Download = "download";
    static constexpr const char* AskNumber = "askNumber";
    static constexpr const char* GiftNumber = "giftNumber";

    // Saved-game group and key names.
    static constexpr const char* City = "city";
    static constexpr const char* Pack = "pack";
    static constexpr const char* Decoration = "decoration";
    static constexpr const char* Theme = "theme";
    static constexpr const char* Index = "index";
    // A key of its own, distinct from "index" above.
    static constexpr const char* dex = "dex";
    static constexpr const char* able = "able";
    static constexpr const char* completed = "completed";
    // The constant's name and its stored text differ here: the key is "player".
    static constexpr const char* CurrentPlayer = "player";
    static constexpr const char* LastPlayRoom = "lastPlayRoom";
    static constexpr const char* LastPlayLevel = "lastPlayLevel";
    static constexpr const char* Stage = "stage";
    static constexpr const char* Avatar = "avatar";
    static constexpr const char* Name = "name";
    static constexpr const char* Daily = "daily";
    static constexpr const char* Ticks = "ticks";
    static constexpr const char* FreeTicks = "freeTicks";
    static constexpr const char* Bonus = "bonus";
    static constexpr const char* InboxWatchAd = "inboxWatchAd";
    static constexpr const char* RowDay = "rowDay";
    static constexpr const char* progress = "progress";
    static constexpr const char* total = "total";

    // Booster identifiers.
    static constexpr const char* booster_life = "booster_life";
    static constexpr const char* booster_coins = "booster_coins";
    static constexpr const char* booster_money = "booster_money";
    static constexpr const char* booster_paint_roll = "booster_paint_roll";
    static constexpr const char* booster_shovel = "booster_shovel";
    static constexpr const char* booster_gloves = "booster_gloves";
    static constexpr const char* booster_bomb_fly = "booster_bomb_fly";
    static constexpr const char* booster_line_fly = "booster_line_fly";
    static constexpr const char* booster_color = "booster_color";
    static constexpr const char* booster_build_activity = "booster_build_activity";

    // Bundle names.
    static constexpr const char* common_assetbundle = "common.assetbundle";
    static constexpr const char* city_assetbundle = "city.assetbundle";
    static constexpr const char* lobby_assetbundle = "lobby.assetbundle";
    static constexpr const char* lobby_plotes_assetbundle = "lobby_plotes.assetbundle";
    static constexpr const char* match3_assetbundle = "match3.assetbundle";
    static constexpr const char* local_assetbundle = "local.assetbundle";
    static constexpr const char* moive_assetbundle = "moive.assetbundle";
    static constexpr const char* config_assetbundle = "config.assetbundle";
    // Ends in "assetbundle2", unlike the other full bundle names, so it cannot be built by adding
    // ".assetbundle" to room_apartment.
    static constexpr const char* room_apartment_assetbundle = "room_apartment.assetbundle2";
    static constexpr const char* room_apartment = "room_apartment";
    // A suffix, not a full name: appended to "lobby" it gives the same text as
    // lobby_plotes_assetbundle.
    static constexpr const char* _plotes_assetbundle = "_plotes.assetbundle";
};

}  // namespace kestova
