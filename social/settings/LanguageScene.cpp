/*
 * Builds the language popup with a button for each configured language and applies the one chosen.
 * OnStart picks each button's look by comparing the entry with the current language and with the
 * text files in memory. A click shows a "coming soon" toast for a language whose file is not
 * loaded; otherwise it runs Choose, which stores the language, resets the localized texts and
 * closes the popup.
 */
#include "social/settings/LanguageScene.h"

#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/LoaderHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "meta/MyStoryHelper.h"

namespace kestova {

bool LanguageScene::IsAvailable(const std::string& fileName) {
    // The name becomes part of an asset path, so separators and ".." are refused. "English" leads
    // to "NormalRegions/English.json".
    if (fileName.empty() || fileName.find_first_of("/\\") != std::string::npos || fileName.find("..") != std::string::npos)
        return false;
    return LoaderHelper::Get().IsAssetInMemory("NormalRegions/" + fileName + ".json");
}

LanguageScene* LanguageScene::Open(std::function<void()> action) {
    auto* scene = MySceneManager::GetDefault().Popup<LanguageScene>(kTemplate, &SceneEffects::ScaleFadeInEffect,
                                                                    &SceneEffects::ScaleFadeOutEffect);
    if (scene) scene->OnStart(std::move(action));
    return scene;
}

void LanguageScene::Close() {
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
}

void LanguageScene::Choose(const std::string& fileName) {
    // The preference is stored before the texts are reset, so text fetched after the reset can
    // already follow the new language. The booster event comes last, once the switch is done.
    PlayerPrefsHelper::SetRaw("Language", fileName);
    LocalizationHelper::Clear();
    MyStoryHelper::RestLocalization();
    Close();
    BoosterHelper::onChanged.Invoke("booster_life", false);
}

void LanguageScene::OnStart(std::function<void()> action) {
    engine::Transform& root = transform();
    engine::Handle<LanguageScene> self(*this);
    if (engine::Transform* content = root.Find(kContent)) {
        const auto config = LanguageConfig::GetDefault();
        std::string current = config ? config->GetLanguageFile() : "English";
        // When the current language has no loaded file, English is marked as current instead.
        if (!IsAvailable(current)) current = "English";
        // Without a config the list is empty and no buttons are made. The conditional yields a
        // temporary vector, which the range-for keeps alive for the whole loop.
        for (const LanguageItemConfig& item : config ? config->Configs : std::vector<LanguageItemConfig>{}) {
            const bool soon = !IsAvailable(item.FileName);
            // Availability is tested first, so gray wins over yellow. With "English" current, its
            // entry is yellow, another loaded language green, and one without a file gray.
            const char* look = soon ? "inbox_gray_btn" : item.FileName == current ? "inbox_yellow_btn" : "inbox_green_btn";
            engine::GameObject* made = PrefabSource::Create(std::string(look) + ".prefab", content);
            if (!made) continue;
            if (auto* button = made->GetComponent<engine::ui::Button>()) {
                // `item` refers into the loop's temporary list, which is gone by the time of a
                // click, so the listener needs its own copy of the name.
                const std::string name = item.FileName;
                button->onClick().AddListener(*this, [self, soon, name] {
                    if (soon) {
                        MemoryStringExtensions::showAsToast(
                            LocalizationHelper::Get("NormalRegions")->GetString("message_comingsoon"));
                        return;
                    }
                    // The popup may have been closed before the click is handled, so the handle is
                    // tested first.
                    if (LanguageScene* s = self.get()) s->Choose(name);
                });
            }
            engine::ui::Text* title = nullptr;
            // The shared buttons name their text "label".
            if (TransformExtension::FindType(made->transform(), "Text", title) ||
                TransformExtension::FindType(made->transform(), "label", title))
                title->SetText(item.Title);
        }
    }
    engine::ui::Button* close = nullptr;
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/Close", close))
        close->onClick().AddListener(*this, [self, action] {
            // `action` runs from this button; Choose closes the popup without calling it.
            if (LanguageScene* s = self.get()) s->Close();
            if (action) action();
        });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(LanguageScene, Field("UICanvas", &LanguageScene::UICanvas),
                         Field("BackgroundCanvasUI", &LanguageScene::BackgroundCanvasUI));

}  // namespace kestova
