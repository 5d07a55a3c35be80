#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "board/model/BaseEdge.h"
#include "board/model/ContentAssets.h"
#include "board/model/ContentTemplates.h"
#include "board/model/Frame.h"
#include "board/model/Grids.h"
#include "board/model/LayeredExtras.h"
#include "board/model/SimpleExtras.h"
#include "engine/core/GameObject.h"
#include "tests/board/model/LogCapture.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

class ShippedTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        if (!engine::ComponentRegistry::Default().Find("SpriteRenderer")) {
            GTEST_SKIP() << "sprite renderers are not registered in this build";
        }
    }
    kestova::testing::HeadlessWorld headless;
    ContentAssets assets{ContentAssets::DefaultContentDir()};
    ContentTemplates templates{assets};
};

// The special-piece effect objects are content of this folder, but their component types are built in a
// later folder; the effect tests load them where those types exist.
bool AwaitsItsEffectType(const ContentAssets& assets, const std::string& name) {
    static const std::set<std::string> kEffectKinds = {
        "BombBooster",      "SuperBombBooster", "MergaBombBooster", "CrossBooster",
        "ButterflyBooster", "LineBombBooster",  "SuperLineBooster", "ColorBombBooster"};
    const auto root = nlohmann::json::parse(assets.FindText(name).value_or(""), nullptr, false);
    if (!root.is_object() || !root.contains("components") || !root["components"].is_array()) return false;
    for (const auto& c : root["components"]) {
        const std::string kind = c.value("type", "");
        if (kEffectKinds.contains(kind) && !engine::ComponentRegistry::Default().Find(kind)) return true;
    }
    return false;
}

// Interface templates (objects with rects) are made of widgets of later folders, whose tests load them.
bool IsInterfaceTemplate(const nlohmann::json& node) {
    if (!node.is_object()) return false;
    if (node.contains("rect")) return true;
    if (!node.contains("children") || !node["children"].is_array()) return false;
    for (const auto& child : node["children"])
        if (IsInterfaceTemplate(child)) return true;
    return false;
}

bool IsInterfaceTemplate(const ContentAssets& assets, const std::string& name) {
    return IsInterfaceTemplate(nlohmann::json::parse(assets.FindText(name).value_or(""), nullptr, false));
}

TEST_F(ShippedTemplates, EveryBoardTemplateParses) {
    test::LogCapture log;
    int count = 0;
    for (const auto& name : assets.NamesUnder("")) {
        if (!name.ends_with(".prefab") || AwaitsItsEffectType(assets, name) || IsInterfaceTemplate(assets, name))
            continue;
        ++count;
        EXPECT_TRUE(templates.Get(name)) << name;
    }
    EXPECT_GT(count, 100);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(ShippedTemplates, CellsAndOverlaysCarryTheirKinds) {
    auto has = [&](const char* name, auto probe) {
        engine::GameObject* made = templates.Instantiate(name, nullptr);
        EXPECT_NE(made, nullptr) << name;
        return made && probe(*made);
    };
    EXPECT_TRUE(
        has("Grids/NormalGrid.prefab", [](auto& go) { return go.template GetComponent<NormalGrid>(); }));
    EXPECT_TRUE(
        has("Grids/ThroughGrid.prefab", [](auto& go) { return go.template GetComponent<ThroughGrid>(); }));
    EXPECT_TRUE(
        has("Grids/VirtualGrid.prefab", [](auto& go) { return go.template GetComponent<VirtualGrid>(); }));
    EXPECT_TRUE(
        has("PortalIn", [](auto& go) { return go.template GetComponent<Portal>()->IsCollectPortal; }));
    EXPECT_TRUE(
        has("PortalOut", [](auto& go) { return !go.template GetComponent<Portal>()->IsCollectPortal; }));
    EXPECT_TRUE(has("TrumpWallRight", [](auto& go) {
        return go.template GetComponent<TrumpWall>()->IsDirectionLock(LockDirection::Right);
    }));
    EXPECT_TRUE(has("TrumpWallDown", [](auto& go) {
        return go.template GetComponent<TrumpWall>()->IsDirectionLock(LockDirection::Down);
    }));
    EXPECT_TRUE(has("Jelly", [](auto& go) { return go.template GetComponent<Jelly>(); }));
    EXPECT_TRUE(has("Spider", [](auto& go) { return go.template GetComponent<Spider>(); }));
    for (const char* frame : {"Frame(2,2)", "Frame(3,2)", "Frame(2,1)"}) {
        EXPECT_TRUE(has(frame, [](auto& go) {
            return go.template GetComponent<Frame>() && go.transform().Find("background");
        }));
    }
    for (const char* overlay : {"Glass", "Lock", "BuildActivity", "CollectExtra", "ExtraSteps"}) {
        EXPECT_TRUE(has(overlay, [](auto& go) { return go.template GetComponent<BaseExtra>(); })) << overlay;
    }
}

}  // namespace
}  // namespace kestova
