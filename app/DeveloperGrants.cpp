/*
 * Looks at the current room on every Update and adds a group of two grant buttons if the room has
 * none. The group belongs to the room, so a newly opened room starts without it and gets its own.
 * A click builds a package of one booster and hands it to BoosterHelper.
 */
#include "app/DeveloperGrants.h"

#include "app/InterfaceRect.h"
#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "meta/RoomScene.h"

namespace kestova::app {

namespace {

// Update finds the button group by this name, so AddButtons must create it under the same one.
constexpr const char* kName = "DeveloperGrants";

void AddButtons(engine::World& world, engine::GameObject& room) {
    engine::GameObject& grants = Rect(world, room, kName, {0, 0}, {0, 0}, true);
    struct Entry {
        const char* label;
        const char* booster;
        int64_t number;
        float x;
    };
    for (const Entry& e :
         {Entry{"+500 coins", "booster_coins", 500, 20}, Entry{"+50 money", "booster_money", 50, 360}}) {
        // The left edges are 340 apart and each button is 300 wide, which leaves a gap of 40.
        engine::GameObject& go = Rect(world, grants, e.label, {e.x, 470}, {300, 80});
        go.AddComponent<engine::ui::Image>().SetColor({0.95f, 0.6f, 0.2f, 1});
        auto& button = go.AddComponent<engine::ui::Button>();
        auto& t = Rect(world, go, "Text", {0, 0}, {0, 0}, true).AddComponent<engine::ui::Text>();
        t.SetText(e.label);
        t.fontSize = 40;
        t.alignment = engine::ui::TextAnchor::MiddleCenter;
        t.raycastTarget = false;
        // The click comes long after the loop has ended, so the lambda holds its own copies and no
        // reference to e.
        const std::string booster = e.booster;
        const int64_t number = e.number;
        button.onClick().AddListener([booster, number] {
            BoosterPackageConfig package;
            package.boosters.push_back({booster, number, 0});
            BoosterHelper::ShowBoostersEffect(package, {}, true);
        });
    }
}

}  // namespace

void DeveloperGrants::Add(engine::World& world) {
    engine::GameObject& go = world.CreateObject(kName);
    go.SetPersistent(true);
    go.AddComponent<DeveloperGrants>();
}

void DeveloperGrants::Update() {
    RoomScene* room = RoomScene::Current();
    // Without this lookup another pair of buttons would be added on every Update.
    if (!room || room->transform().Find(kName)) return;
    AddButtons(world(), room->gameObject());
}

}  // namespace kestova::app

namespace kestova::app {

KESTOVA_DEFINE_COMPONENT(DeveloperGrants);

}  // namespace kestova::app
