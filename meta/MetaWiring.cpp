/*
 * Connects the hooks that level, popup and event button code call to the room, build event and
 * decoration code behind them. InstallMeta writes plain functions into three singletons; nothing
 * runs until a hook is called. A hook called before InstallMeta still has whatever was set
 * earlier.
 */
#include "meta/MetaWiring.h"

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "level/LevelRoadHooks.h"
#include "level/LevelStartScene.h"
#include "meta/BuildActivityHelper.h"
#include "meta/DecorationHelper.h"
#include "meta/MetaSeams.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "ui/EventButtons.h"

namespace kestova {

void InstallMeta() {
    auto& road = LevelRoadHooks::Get();
    road.joinToPlay = [](const std::string& type, int level, const std::vector<std::string>& pieces,
                         const LevelConfig& levelConfig, PlayCompletedCallback completed) {
        // The room's placements stop showing their unlock marks while a level runs.
        RoomScene::SetPlaying(true);
        KestovaHelper::JoinToPlay(type, level, pieces, levelConfig, std::move(completed));
    };
    road.joinToRoom = [](std::function<void()> then, bool popupChain) {
        KestovaHelper::JoinToRoom(std::move(then), popupChain);
    };
    // Answers with the asset's own name if it loads as a texture, else with an empty string, so
    // the caller tests for emptiness and handles no texture type.
    road.getRoomAsset = [](const std::string& asset) -> std::string {
        return KestovaHelper2::GetRoomAsset<engine::TextureAsset>(asset) ? asset : std::string();
    };

    auto& seams = MetaSeams::Get();
    seams.startLevelPopup = [](BaseScene& popup, const std::string& prefab, int level, const LevelConfig& config) {
        auto* start = dynamic_cast<LevelStartScene*>(&popup);
        // A prefab without the expected screen is closed at once, so no popup stays open that was
        // never started.
        if (!start) {
            engine::LogError("Level start popup " + prefab + " has no level start screen; it closes");
            MySceneManager::GetDefault().Close(&popup);
            return;
        }
        start->OnStart("Normals", level, config, false, {}, {});
    };
    seams.startRoomCard = [](engine::GameObject& card, const RoomConfig& room) {
        if (auto* name = card.transform().Find("name"))
            if (auto* text = name->gameObject().GetComponent<engine::ui::Text>())
                text->SetText(room.GetLocalizationName());
        // The name label is optional, but without a button the card gets no RoomThumUI and so is
        // not started.
        auto* button = card.GetComponentInChildren<engine::ui::Button>(true);
        if (!button) return;
        engine::GameObject& target = button->gameObject();
        // A card started a second time reuses its RoomThumUI; adding another would leave two on
        // one button.
        auto* thumb = target.GetComponent<RoomThumUI>();
        if (!thumb) thumb = &target.AddComponent<RoomThumUI>();
        thumb->OnStart(room);
    };

    // Both must hold: an event that runs but is not showing counts as absent here.
    road.buildActivityShowing = [] { return BuildActivityHelper::IsShowing() && BuildActivityHelper::IsRunning(); };
    road.buildActivityOdds = &BuildActivityHelper::Odds;

    auto& buttons = EventButtonHooks::Get();
    buttons.buildIsShowing = &BuildActivityHelper::IsShowing;
    buttons.buildIsRunning = &BuildActivityHelper::IsRunning;
    buttons.buildRemain = &BuildActivityHelper::GetRemainLabel;
    buttons.buildShowExchange = &BuildActivityHelper::ShowExchange;
    buttons.buildHasExchange = &BuildActivityHelper::HasExchange;
    buttons.isRoomAvailable = &DecorationHelper::IsRoomAvailable;
    buttons.joinToRoom = [](const RoomConfig& room, engine::Vec3 position) {
        KestovaHelper::JoinToRoom(room, nullptr, position);
    };
}

}  // namespace kestova
