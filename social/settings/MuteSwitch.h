// The sound and music switches shared by the settings screen and the level's small settings popup.
#pragma once

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace kestova {

struct MuteSwitch {
    static constexpr const char* kSoundKey = "Setting_Mute_Sound";
    static constexpr const char* kMusicKey = "Setting_Mute_Music";

    // True only for a saved JSON true; anything else reads as unmuted.
    static bool IsMuted(const char* key);
    // Shows the saved flag on the UIToggle at `path` (writing nothing); a tap saves the flag at once and
    // mutes or unmutes the player. Skipped when the toggle is missing.
    static void Wire(engine::Transform& root, const char* path, const char* key, bool music);
};

}  // namespace kestova
