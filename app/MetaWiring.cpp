/*
 * Fills two shared hook tables, the level road's and the event buttons', with calls into the room,
 * decoration and build activity code. Each entry is a plain assignment, so a second install
 * replaces the callbacks rather than stacking them. The lambdas capture nothing and look up what
 * they need when called.
 */
#include "app/MetaWiring.h"

#include "engine/assets/Assets.h"
#include "level/LevelRoadHooks.h"
#include "meta/BuildActivityHelper.h"
#include "meta/DecorationHelper.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "ui/BundleSprites.h"
#include "ui/EventButtons.h"

namespace kestova {

void InstallMeta() {
    auto& road = LevelRoadHooks::Get();
    road.joinToPlay = [](const std::string& type, int level, const std::vector<std::string>& pieces,
                         const LevelConfig& levelConfig, PlayCompletedCallback completed) {
        // The room's placements stop showing their unlock marks while a level runs.
        RoomScene::SetPlaying(true);
        // Runs after the flag is set, so whatever this call opens already finds the rooms marked
        // as playing.
        KestovaHelper::JoinToPlay(type, level, pieces, levelConfig, std::move(completed));
    };
    road.joinToRoom = [](std::function<void()> then, bool popupChain) {
        KestovaHelper::JoinToRoom(std::move(then), popupChain);
    };
    road.getRoomSprite = [](const std::string& asset) {
        return BundleSprites::Of(KestovaHelper2::GetRoomAsset<engine::TextureAsset>(asset));
    };

    // Both answers must be true for the road, while the event buttons below receive the two
    // separately.
    road.buildActivityShowing = [] {
        return BuildActivityHelper::IsShowing() && BuildActivityHelper::IsRunning();
    };
    road.buildActivityOdds = &BuildActivityHelper::Odds;

    auto& buttons = EventButtonHooks::Get();
    buttons.buildIsShowing = &BuildActivityHelper::IsShowing;
    buttons.buildIsRunning = &BuildActivityHelper::IsRunning;
    buttons.buildRemain = &BuildActivityHelper::GetRemainLabel;
    buttons.buildShowExchange = &BuildActivityHelper::ShowExchange;
    buttons.buildHasExchange = &BuildActivityHelper::HasExchange;
    buttons.isRoomAvailable = &DecorationHelper::IsRoomAvailable;
    // Takes the overload with a room and a position, unlike the road's own joinToRoom above.
    buttons.joinToRoom = [](const RoomConfig& room, engine::Vec3 position) {
        KestovaHelper::JoinToRoom(room, nullptr, position);
    };
}

}  // namespace kestova
