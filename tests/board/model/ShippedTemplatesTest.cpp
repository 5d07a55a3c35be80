/*
 * Checks that the shipped board templates parse, that their sprites exist and that chosen ones
 * carry the right components. Two filters keep templates out of the parse test: one reads a
 * template's component types, the other matches its name against the files of the other bundles.
 * The picture test applies neither, since it walks the raw JSON and creates no objects. The last
 * test instantiates templates by name and probes the result.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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
#include "tests/support/JsonText.h"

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
    // Takes assets in its initializer, so it must stay declared after it: members are built in
    // declaration order.
    ContentTemplates templates{assets};
};

// The special-piece effect objects are content of this folder, but their component types are built in a
// later folder; the effect tests load them where those types exist.
bool AwaitsItsEffectType(const ContentAssets& assets, const std::string& name) {
    static const std::set<std::string> kEffectKinds = {
        "BombBooster",      "SuperBombBooster", "MergaBombBooster", "CrossBooster",
        "ButterflyBooster", "LineBombBooster",  "SuperLineBooster", "ColorBombBooster"};
    const auto root = testing::ParseJsonOrDiscarded(assets.FindText(name).value_or(""));
    // Anything that does not parse to an object with a components array gives false, so a broken
    // template stays in the parse test instead of being passed over.
    if (!root.is_object() || !root.contains("components") || !root["components"].is_array()) return false;
    for (const auto& c : root["components"]) {
        const std::string kind = c.value("type", "");
        // The exemption ends by itself: once the type is registered, the template is parsed like
        // the others. Only the root object's components are looked at, not those of its children.
        if (kEffectKinds.contains(kind) && !engine::ComponentRegistry::Default().Find(kind)) return true;
    }
    return false;
}

// Only the board's own bundles hold board templates; the interface templates of every other bundle
// are made by the tests of their folders, where their component types exist.
bool IsInterfaceTemplate(const std::string& name) {
    // Built on the first call and kept, so the folders are walked once although the parse test
    // asks for one template after another.
    static const std::set<std::string> kNames = [] {
        std::set<std::string> names;
        const auto bundles = ContentAssets::DefaultContentDir() / "bundles";
        std::error_code ec;
        // With the error code, a missing folder gives an empty range instead of an exception, and
        // the set is then empty.
        for (const auto& bundle : std::filesystem::directory_iterator(bundles, ec)) {
            const std::string folder = bundle.path().filename().string();
            if (folder == "match3") continue;
            const auto& root = bundle.path();
            // Stepped by hand because a range-for would use the increment that throws; an error
            // ends the walk of this bundle.
            for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
                // Names are relative to the bundle, with forward slashes and in lower case, so
                // "UI/Shop.prefab" is kept as "ui/shop.prefab". The lookup compares exactly.
                std::string rel = std::filesystem::relative(it->path(), root).generic_string();
                for (char& ch : rel) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                // The particle effects ship in the common bundle but are board templates.
                if (folder == "common.assetbundle" && rel.starts_with("fx_")) continue;
                names.insert(rel);
            }
        }
        return names;
    }();
    return kNames.contains(name);
}

TEST_F(ShippedTemplates, EveryBoardTemplateParses) {
    test::LogCapture log;
    int count = 0;
    for (const auto& name : assets.NamesUnder("")) {
        if (!name.ends_with(".prefab") || AwaitsItsEffectType(assets, name) || IsInterfaceTemplate(name)) continue;
        ++count;
        EXPECT_TRUE(templates.Get(name)) << name;
    }
    EXPECT_GT(count, 100);
    // gtest evaluates the streamed message only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// Where a picture names no sprite the window would show nothing (or, before, a dark tile over the
// piece); only the outline tiles, which have no art yet, may leave theirs empty.
TEST_F(ShippedTemplates, EveryPictureNamesASpriteTheContentHolds) {
    auto outline = [](std::string name) {
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        // Matched anywhere in the lower-cased path. For cheese only some names are exempt:
        // "Cheese/Out_1" is, while "Cheese/Body" is not and needs a sprite.
        for (const char* folder : {"edges/", "grasslands/", "cheese/(", "cheese/out_", "cheese/ornament_"}) {
            if (name.find(folder) != std::string::npos) return true;
        }
        return false;
    };
    int pictures = 0;
    for (const auto& name : assets.NamesUnder("")) {
        if (!name.ends_with(".prefab") || outline(name)) continue;
        const auto root = testing::ParseJsonOrDiscarded(assets.FindText(name).value_or(""));
        // An explicit stack in place of recursion. The pointers lead into root, which stays
        // unchanged until the walk of this file is over.
        std::vector<const nlohmann::json*> open = {&root};
        while (!open.empty()) {
            const nlohmann::json& node = *open.back();
            open.pop_back();
            if (!node.is_object()) continue;
            for (const auto& c : node.value("components", nlohmann::json::array())) {
                if (c.value("type", "") != "SpriteRenderer") continue;
                ++pictures;
                // Missing fields and a missing sprite both come out as an empty string, so they
                // fail the same check as an empty name.
                const std::string sprite = c.value("fields", nlohmann::json::object()).value("sprite", "");
                EXPECT_FALSE(sprite.empty()) << name << ": " << node.value("name", "") << " names no sprite";
                if (!sprite.empty()) {
                    EXPECT_TRUE(assets.FindText(sprite)) << name << ": no " << sprite;
                }
            }
            if (auto children = node.find("children"); children != node.end() && children->is_array()) {
                for (const auto& child : *children) open.push_back(&child);
            }
        }
    }
    EXPECT_GT(pictures, 50);
}

TEST_F(ShippedTemplates, CellsAndOverlaysCarryTheirKinds) {
    auto has = [&](const char* name, auto probe) {
        engine::GameObject* made = templates.Instantiate(name, nullptr);
        EXPECT_NE(made, nullptr) << name;
        // A template that could not be made stops here, before the probe would dereference null.
        // Probes that return a component pointer count null as false.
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
    // Asked for by base type, so the test does not fix which kind of extra each one carries.
    for (const char* overlay : {"Glass", "Lock", "BuildActivity", "CollectExtra", "ExtraSteps"}) {
        EXPECT_TRUE(has(overlay, [](auto& go) { return go.template GetComponent<BaseExtra>(); })) << overlay;
    }
}

}  // namespace
}  // namespace kestova
