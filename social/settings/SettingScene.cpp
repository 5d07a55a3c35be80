/*
 * Builds the settings popup and keeps its sign-in buttons up to date. Open pushes the scene and
 * OnStart wires the parts it finds, so a part the template lacks is skipped without stopping the
 * rest. Sub-screens do not stack on top: a tap closes this scene and opens the other, whose return
 * action opens a new settings scene carrying the original quit action. UpdateButtons stands apart
 * from the scene object; it works on button handles and runs again after a sign-in or sign-out so
 * the buttons follow the login state.
 */
#include "social/settings/SettingScene.h"

#include <algorithm>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/ConfigEnvironment.h"
#include "framework/GameDataHelper.h"
#include "framework/LoaderHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "social/network/MySocialHelper.h"
#include "social/players/AvatarScene.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/PlayerAvatarUI.h"
#include "social/players/PlayerName.h"
#include "social/players/StartUpHooks.h"
#include "social/settings/AboutScene.h"
#include "social/settings/LanguageScene.h"
#include "social/settings/MoreGameUI.h"
#include "social/settings/MuteSwitch.h"
#include "social/settings/ReportScene.h"
#include "ui/MessageBoxScene.h"
#include "ui/SceneBoundUI.h"
#include "ui/UIComplex.h"

namespace kestova {

namespace {

std::string Path(const char* rest) { return std::string(SettingScene::kBase) + rest; }

std::string Text(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

// Completes the text keys of the sign-out box: Facebook gives "title_logout_facebook", and a
// platform other than Facebook or Apple gives "guest".
std::string LowerName(SocialPlatform platform) {
    std::string name = platform == SocialPlatform::Facebook ? "facebook"
                       : platform == SocialPlatform::Apple  ? "apple"
                                                            : "guest";
    return name;
}

// The field draws its text on its "Text" child; templates cannot point at it.
engine::ui::InputField* FindInput(engine::Transform& root, const std::string& path) {
    engine::ui::InputField* input = nullptr;
    if (!TransformExtension::FindType(root, path, input)) return nullptr;
    if (!input->textComponent) {
        engine::ui::Text* text = nullptr;
        if (TransformExtension::FindType(input->transform(), "Text", text))
            input->textComponent = engine::Handle<engine::ui::Text>(text);
    }
    return input;
}

void NameEdited(const std::string& typed) {
    const std::string text = PlayerName::Clean(typed);
    // A name with nothing left after cleaning is ignored, so the stored one stays.
    if (text.empty()) return;
    const CityPlayer& player = CityPlayerHelper::Get().GetCurrentPlayer();
    // Only a real change goes out through the Profile hook; the group value below is written
    // either way.
    if (text != player.GetName()) StartUpHooks::Get().Profile(text, player.avatar);
    // Kept in memory; the next save stores it.
    GameDataHelper::Get().SetGroupValue("player", "name", text);
}

}  // namespace

SettingScene* SettingScene::Open(std::function<void()> action) {
    auto* scene = MySceneManager::GetDefault().Popup<SettingScene>(kTemplate, &SceneEffects::ScaleFadeInEffect);
    if (scene) scene->OnStart(std::move(action));
    return scene;
}

void SettingScene::Close() {
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
}

void SettingScene::OnStart(std::function<void()> action) {
    engine::Transform& root = transform();
    engine::Handle<SettingScene> self(*this);
    engine::ui::Button* button = nullptr;

    if (TransformExtension::FindType(root, Path("SETTING/Middle/quit_btn"), button))
        button->onClick().AddListener(*this, [self, action] {
            if (SettingScene* s = self.get()) s->Close();
            if (action) action();
        });
    // The temporary path string lives until the call ends, which is enough because Wire keeps only
    // the key.
    MuteSwitch::Wire(root, Path("SETTING/TOP/layouts/sound_btn").c_str(), MuteSwitch::kSoundKey, false);
    MuteSwitch::Wire(root, Path("SETTING/TOP/layouts/music_btn").c_str(), MuteSwitch::kMusicKey, true);

    // Each sub-screen replaces this one; its return builds a fresh settings screen with the same quit action.
    auto back = [action] { SettingScene::Open(action); };
    // Turns an opener into a tap listener that closes this screen before opening the next. The
    // opener is held by value, and the handle guards against a scene that is already gone.
    auto trip = [self](std::function<void()> open) {
        return [self, open] {
            if (SettingScene* s = self.get()) s->Close();
            open();
        };
    };
    auto avatar = [back] {
        if (auto* editor = MySceneManager::GetDefault().Popup<AvatarScene>(
                AvatarScene::kTemplate, &SceneEffects::ScaleFadeInEffect, &SceneEffects::ScaleFadeOutEffect))
            editor->OnStart(back);
    };
    if (TransformExtension::FindType(root, Path("SETTING/Middle/support_btn"), button))
        button->onClick().AddListener(*this, trip([back] { ReportScene::Open(back, "Support"); }));
    if (TransformExtension::FindType(root, Path("SETTING/Middle/about_btn"), button))
        button->onClick().AddListener(*this, trip([back] { AboutScene::Open(back); }));
    if (TransformExtension::FindType(root, Path("SETTING/Middle/language_btn"), button))
        button->onClick().AddListener(*this, trip([back] { LanguageScene::Open(back); }));
    if (TransformExtension::FindType(root, Path("SETTING/TOP/avatar_btn"), button))
        button->onClick().AddListener(*this, trip(avatar));

    CityPlayerHelper& players = CityPlayerHelper::Get();
    if (engine::ui::InputField* input = FindInput(root, Path("SETTING/TOP/bg_name"))) {
        // Filled without notifying, so that showing a name raises no change event; the refresh
        // below does the same.
        input->SetTextWithoutNotify(players.GetCurrentPlayer().GetName());
        engine::Handle<engine::ui::InputField> field(*input);
        // Keeps the field in step when the current player changes while the screen is open.
        players.onSelfChanged.Subscribe(*this, [field] {
            if (auto* f = field.get()) f->SetTextWithoutNotify(CityPlayerHelper::Get().GetCurrentPlayer().GetName());
        });
        // Waits for the end of the edit, so a half-typed name is not cleaned and stored on each
        // keystroke.
        input->onEndEdit().AddListener(*this, [](const std::string& text) { NameEdited(text); });
    }
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(root, Path("SETTING/Bottom/id"), label))
        label->SetText(LocalizationHelper::Format(Text("ui_setting_game_id"), {GameDataHelper::Get().GetPlayerId()}));
    if (TransformExtension::FindType(root, Path("SETTING/Bottom/version"), label))
        label->SetText(LocalizationHelper::Format(Text("ui_setting_version"), {ConfigEnvironment::Get().AppVersion()}));
    PlayerAvatarUI* face = nullptr;
    // The same path carries both the avatar button wired above and the PlayerAvatarUI that shows
    // the player.
    if (TransformExtension::FindType(root, Path("SETTING/TOP/avatar_btn"), face))
        face->UpdatePlayer(&players.GetCurrentPlayer());

    engine::ui::Button* nameArea = nullptr;
    engine::ui::Button* pencil = nullptr;
    // The name area sits at the same path as the input field above; its tap and the pencil's are
    // wired only if both buttons exist.
    if (TransformExtension::FindType(root, Path("SETTING/TOP/bg_name"), nameArea) &&
        TransformExtension::FindType(root, Path("SETTING/TOP/bg_name/modify"), pencil)) {
        nameArea->onClick().AddListener(*this, trip(avatar));
        pencil->onClick().AddListener(*this, trip(avatar));
    }

    if (engine::Transform* list = root.Find(Path("MORE/GameList/Viewport/Content"))) {
        if (auto config = MoreGameConfig::GetPlatformDefault()) {
            for (const MoreGameItemConfig& item : config->Configs) {
                engine::GameObject* made = PrefabSource::Create(MoreGameUI::kTemplate, list);
                // Every entry uses the same template, so after one failed creation the rest are
                // not tried.
                if (!made) break;
                auto* ui = made->GetComponent<MoreGameUI>();
                if (!ui) ui = &made->AddComponent<MoreGameUI>();
                // The item is only borrowed from the config; MoreGameUI copies the address its tap
                // listener needs.
                ui->OnStart(item);
            }
        }
    }

    engine::ui::Button* fb = nullptr;
    engine::ui::Button* apple = nullptr;
    // The two are handed over together, so with either button missing neither is shown, hidden or
    // wired here.
    if (TransformExtension::FindType(root, Path("SETTING/TOP/layouts/fb_btn"), fb) &&
        TransformExtension::FindType(root, Path("SETTING/TOP/layouts/apple_btn"), apple)) {
        UpdateButtons({{SocialPlatform::Facebook, engine::Handle<engine::ui::Button>(*fb)},
                       {SocialPlatform::Apple, engine::Handle<engine::ui::Button>(*apple)}});
    }
}

// Static and fed by handles, so the login callbacks can call it again after the settings scene has
// closed; a button destroyed by then is skipped through its empty handle. The pairs are copied
// into the listeners for the same reason.
void SettingScene::UpdateButtons(const std::vector<SocialPlatformButton>& pairs) {
    const auto offered = MySocialHelper::GetSocialPlatforms();
    for (const SocialPlatformButton& pair : pairs) {
        engine::ui::Button* button = pair.button.get();
        if (!button) continue;
        const bool shown =
            std::find(offered.begin(), offered.end(), pair.socialPlatform) != offered.end();
        button->gameObject().SetActive(shown);
        auto* complex = button->gameObject().GetComponent<UIComplex>();
        if (!shown || !complex) continue;
        TransformExtension::ShaderRecover(&button->transform());
        // The state is true while signed out, and the tap listener below branches on the same
        // login test.
        complex->SetState(!MySocialHelper::IsLogin());
        // This function runs again after a sign-in or sign-out; without the removal, listeners
        // would pile up, and after one sign-in and one sign-out a single tap would act three
        // times.
        button->onClick().RemoveAllListeners();
        const SocialPlatform platform = pair.socialPlatform;
        button->onClick().AddListener(*button, [pairs, platform] {
            // Asked again at tap time, because the login state can have changed since the button
            // was set up.
            if (!MySocialHelper::IsLogin()) {
                MySocialHelper::Login(platform, [pairs] { UpdateButtons(pairs); });
                return;
            }
            // Opened on the front stack and closed on that same stack in the answer callback.
            auto* box = MySceneManager::GetFront().Popup<MessageBoxScene>(MessageBoxScene::kPrefab,
                                                                          &SceneEffects::ScaleFadeInEffect);
            if (!box) return;
            const std::string name = LowerName(platform);
            box->OnStart(Text("title_logout_" + name), Text("message_logout_" + name), Text("btn_yes"), Text("btn_no"),
                         [pairs, platform](bool yes) {
                             // The box goes away for either answer; only yes signs out and
                             // refreshes the buttons.
                             MySceneManager::GetFront().Close(&SceneEffects::ScaleFadeOutEffect, {}, {}, 0.78f);
                             if (!yes) return;
                             MySocialHelper::Logout(platform);
                             UpdateButtons(pairs);
                         });
        });
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SettingScene, Field("UICanvas", &SettingScene::UICanvas),
                         Field("BackgroundCanvasUI", &SettingScene::BackgroundCanvasUI));

}  // namespace kestova
