// Test fixture: the club screen's shipped templates with the toolkit's local bundle, and finders for
// its labels, member rows and the open question's buttons.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clubs/ClubScene.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/TransformExtension.h"
#include "tests/clubs/ClubFixture.h"
#include "ui/CommonAssets.h"
#include "ui/ListView.h"
#include "ui/MessageBoxScene.h"

namespace kestova {

// Adds the local bundle and the common assets to what the base fixture sets up, so tests can open
// club screens from their real templates. A derived SetUp has to ask HasFatalFailure after calling
// this one, because a failed assertion here returns from this function alone.
class ClubScreenFixture : public ClubContentFixture {
protected:
    void SetUp() override {
        ClubContentFixture::SetUp();
        // The base's failed assertion does not end this function, so it is asked for here before
        // dir is read and used for a path.
        if (HasFatalFailure()) return;
        const char* dir = std::getenv("KESTOVA_CONTENT_DIR");
        LocalizationHelper::Clear();
        auto entries = engine::CollectBundleEntries(std::filesystem::path(dir) / "bundles" / "local.assetbundle");
        ASSERT_TRUE(entries);
        auto bytes = engine::WriteBundle("local.assetbundle", std::move(*entries));
        ASSERT_TRUE(bytes);
        engine::AssetBundles::Instance().LoadFromMemory(std::move(*bytes), "local.assetbundle");
        ASSERT_TRUE(CommonAssets::Load(dir));
    }
    void TearDown() override {
        engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
        ClubContentFixture::TearDown();
    }

    // Builds the call's identity from the settings in force at the moment, so after a switch to
    // another server it asks about calls to the new one.
    bool Idle(int command) {
        return !ApiHelper::Get().IsRunning(
            ApiHelper::CallIdentity(true, ApiHelper::Get().settings().TeamServer, command));
    }
    // The marker text keeps an absent label apart from one that is present but empty.
    static std::string TextAt(engine::Transform& root, const std::string& path) {
        engine::ui::Text* label = nullptr;
        return TransformExtension::FindType(root, path, label) ? label->text() : "<missing>";
    }
    // A path that finds nothing gives false, the same as an inactive object.
    static bool Shown(engine::Transform& root, const std::string& path) {
        engine::Transform* at = root.Find(path);
        return at && at->gameObject().activeSelf();
    }
    static std::vector<ListViewItem*> Rows(ClubScene& scene) {
        return scene.memberList() ? scene.memberList()->shownItems() : std::vector<ListViewItem*>{};
    }
    static engine::ui::Button* RowButton(ListViewItem& row) { return row.gameObject().GetComponent<engine::ui::Button>(); }
    // Answers the open question: yes is its first button.
    void Answer(bool yes) {
        // The question is taken to be the last scene on the default stack, so nothing may be
        // opened above it before this call.
        auto scenes = MySceneManager::GetDefault().GetScenes();
        ASSERT_FALSE(scenes.empty());
        engine::Transform* buttons = scenes.back()->transform().Find(MessageBoxScene::kButtons);
        ASSERT_NE(buttons, nullptr);
        ASSERT_GE(buttons->children().size(), 2u);
        auto* button = buttons->children()[yes ? 0 : 1]->gameObject().GetComponentInChildren<engine::ui::Button>(true);
        ASSERT_NE(button, nullptr);
        button->onClick().Invoke();
        this->world_.RunFrames(2);
    }
};

}  // namespace kestova
