// Fixture of the story tests: the shipped rooms and tutorial templates, taps through the window's input.
#pragma once

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/TransformExtension.h"
#include "level/UITutorial.h"
#include "meta/MyStoryHelper.h"
#include "meta/Navigation.h"
#include "tests/meta/ShippedContentFixture.h"
#include "ui/UiCamera.h"

namespace kestova::testing {

class StoryTest : public ShippedContentTest {
protected:
    bool DrawsOffscreen() const override { return true; }
    void SetUp() override {
        ShippedContentTest::SetUp();
        LoadFolder("level");
    }
    RoomScene* EnterRoom() {
        RoomScene* scene = KestovaHelper::EnterLastRoom(nullptr);
        Run(1);
        return scene;
    }
    void TapAt(engine::Transform& target) {
        const engine::Vec3 at = UiCamera::Find(hw->world())->WorldToScreenPoint(target.position());
        TapAt({at.x, at.y});
    }
    void TapAt(engine::Vec2 at) {
        input->Enqueue({engine::RawInput::Kind::PointerDown, 0, at, 0});
        Run(0.05);
        input->Enqueue({engine::RawInput::Kind::PointerUp, 0, at, 0});
        Run(0.05);
    }
    // Every story or tutorial text on screen, joined.
    std::string Shown() {
        std::string all;
        for (auto* text : hw->world().FindAll<engine::ui::Text>())
            if (text->gameObject().name() == "message" && text->gameObject().activeInHierarchy())
                all += text->text() + "|";
        return all;
    }
    // The paged dialog's full-screen catcher, when one is open.
    engine::ui::Button* FullButton() {
        for (auto* button : hw->world().FindAll<engine::ui::Button>()) {
            engine::Transform* parent = button->transform().parent();
            if (button->gameObject().name() == "background" && parent &&
                parent->gameObject().name().rfind("full_button", 0) == 0)
                return button;
        }
        return nullptr;
    }
    // Taps the open dialog until it has closed (a tap finishes the typing, the next one turns the page);
    // a dialog that follows it is left open.
    void ReadThrough() {
        engine::ui::Button* full = FullButton();
        if (!full) return;
        engine::Handle<engine::GameObject> open(full->gameObject());
        for (int i = 0; i < 12 && open; ++i) {
            TapAt(engine::Vec2{480, 270});
            Run(0.3);
        }
    }
    bool Spotlit() { return !hw->world().FindAll<UITutorial>().empty(); }
    engine::ui::Button* SkipButton(RoomScene& scene) {
        engine::Transform* skip = scene.transform().Find(MyStoryHelper::skip_btn_layouts_name);
        return skip ? skip->gameObject().GetComponentInChildren<engine::ui::Button>() : nullptr;
    }
    nlohmann::json PlayedOnDisk(const std::string& story) {
        auto disk = OnDisk();
        if (!disk.contains(MyStoryHelper::group_name) || !disk[MyStoryHelper::group_name].contains(story))
            return nlohmann::json::object();
        return disk[MyStoryHelper::group_name][story];
    }
    engine::Transform& At(RoomScene& scene, const std::string& path) {
        return *TransformExtension::FindPath(scene.transform(), path);
    }
};

}  // namespace kestova::testing
