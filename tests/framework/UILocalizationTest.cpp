/*
 * Checks that a label component looks up its key in a region's table and writes the result into
 * the Text on the same object. Two small tables are seeded before each test, after the singletons
 * are reset. A label can fill its text when its object becomes active, or later through Refresh or
 * SetText, and the tests set the key before or after activation to tell these paths apart.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/SingletonRegistry.h"
#include "framework/UILocalization.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {

// In its own file: the interface headers and the asset headers cannot meet in one file.
void SeedLocalizationTables(const std::string& region, const std::string& json);

namespace {

class UILocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the seeding, so each test starts with exactly these two tables
        // and nothing left from an earlier one.
        SingletonRegistry::ResetAll();
        SeedLocalizationTables("NormalRegions", R"({"btn_ok": "OK", "ui_level": "Level {0}"})");
        SeedLocalizationTables("RoomsRegions", R"({"room_cafe": "Cafe"})");
    }
    void TearDown() override { SingletonRegistry::ResetAll(); }
    testing::HeadlessWorld w;
};

TEST_F(UILocalizationTest, LabelsFillTheirTextOnCreationFromTheirRegion) {
    auto& button = w.Create("Button");
    auto& text = button.AddComponent<engine::ui::Text>();
    auto& label = button.AddComponent<LocalizationLabel>();
    label.key = "btn_ok";
    // The object is already active when the label is added and the key is set only afterwards, so
    // the lookup must be asked for. No path is set either, which shows that NormalRegions is the
    // default region.
    label.Refresh();
    EXPECT_EQ(text.text(), "OK");

    auto& room = w.Create("Room");
    // Keeping the object inactive lets path and key be set first; activation then fills the text
    // without a call to Refresh.
    room.SetActive(false);
    auto& roomText = room.AddComponent<engine::ui::Text>();
    auto& roomLabel = room.AddComponent<LocalizationLabel>();
    roomLabel.path = "RoomsRegions";
    roomLabel.key = "room_cafe";
    room.SetActive(true);
    EXPECT_EQ(roomText.text(), "Cafe");

    label.key = "ui_level";
    // The argument replaces {0} in the table's text, so "Level {0}" becomes "Level 7".
    label.SetText({"7"});
    EXPECT_EQ(text.text(), "Level 7");
    // A key missing from the table serves as its own text, and placeholders in it are still
    // filled.
    label.key = "ui_missing_{0}";
    label.SetText({"x"});
    EXPECT_EQ(text.text(), "ui_missing_x");
}

TEST_F(UILocalizationTest, ALabelWithoutOnAwakeWaitsForItsRefresh) {
    auto& object = w.Create("Title");
    object.SetActive(false);
    auto& text = object.AddComponent<engine::ui::Text>();
    text.SetText("placeholder");
    auto& label = object.AddComponent<LocalizationLabel>();
    label.onAwake = false;
    label.key = "btn_ok";
    // The same setup as the room label above, except for onAwake: activation now leaves the
    // existing text alone until Refresh.
    object.SetActive(true);
    EXPECT_EQ(text.text(), "placeholder");
    label.Refresh();
    EXPECT_EQ(text.text(), "OK");
}

}  // namespace
}  // namespace kestova
