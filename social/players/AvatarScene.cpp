/*
 * Runs two popups that edit the player's profile: the avatar editor and the first request for a
 * name. Both clean what was typed before storing it in the "player" group of the game data, and
 * neither stores an empty name. In the editor the avatar is stored as a sprite name for a built-in
 * picture or as an empty string for the social one, and this value decides which item carries the
 * mark. A pick is saved at once, then the mark moves and the current avatar is redrawn from the
 * player's record.
 */
#include "social/players/AvatarScene.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SavedValue.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "social/network/FacebookMananger.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/PlayerAvatarUI.h"
#include "social/players/PlayerName.h"
#include "social/players/StartUpHooks.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

// The saved avatar: nothing when absent or not text.
std::optional<std::string> SavedAvatar() {
    return SavedValue::ToText(GameDataHelper::Get().GetGroupValue("player", "avatar", Json()));
}

void SetLabel(engine::Transform& root, const std::string& path, const char* key) {
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(root, path, label))
        label->SetText(LocalizationHelper::Get("NormalRegions")->GetString(key));
}

// The field draws its text on its "Text" child; templates cannot point at it.
engine::ui::InputField* FindInput(engine::Transform& root, const char* path) {
    engine::ui::InputField* input = nullptr;
    if (!TransformExtension::FindType(root, path, input)) return nullptr;
    if (!input->textComponent) {
        engine::ui::Text* text = nullptr;
        if (TransformExtension::FindType(input->transform(), "Text", text))
            input->textComponent = engine::Handle<engine::ui::Text>(text);
    }
    return input;
}

}  // namespace

void AvatarScene::Awake() {
    SoundScene::Awake();
}

// Fills the name field, the current avatar and the list, in that order. A missing input or button
// is passed over, but without the list or an item template the method ends early, with the name
// and the done button already working.
void AvatarScene::OnStart(std::function<void()> action) {
    action_ = std::move(action);
    engine::Transform& root = transform();
    SetLabel(root, std::string(kDone) + "/Text", "btn_continue");
    CityPlayerHelper& players = CityPlayerHelper::Get();

    if (engine::ui::InputField* input = FindInput(root, kInput)) {
        // Set without notifying, so filling the field does not count as an edit.
        input->SetTextWithoutNotify(players.GetCurrentPlayer().GetName());
        input->onEndEdit().AddListener(*this, [this](const std::string& text) { NameEdited(text); });
    }
    RedrawCurrent();
    engine::ui::Button* done = nullptr;
    if (TransformExtension::FindType(root, kDone, done)) done->onClick().AddListener(*this, [this] { Done(); });

    engine::Transform* list = root.Find(kList);
    if (!list) return;
    // The default stands in only when nothing is saved. A saved empty string stays empty and
    // matches no built-in name, which leaves the mark for the social item.
    const std::string saved = SavedAvatar().value_or(PlayerAvatarUI::kDefault);
    // Numbered from 1, as the sprite names are: the first item is "Avatars/1.png". The same string
    // is the sprite name, the value saved on a tap and the value compared with the saved one.
    for (int n = 1; n <= PlayerAvatarUI::kBuiltInCount; ++n) {
        const std::string name = "Avatars/" + std::to_string(n) + ".png";
        engine::GameObject* item = PrefabSource::Create(kItemTemplate, list);
        if (!item) return;
        engine::ui::Image* image = nullptr;
        if (TransformExtension::FindType(item->transform(), "_background/avatar", image))
            image->SetSprite(FindUiSprite(name));
        if (auto* button = item->GetComponent<engine::ui::Button>()) {
            // The listener belongs to the scene, not to the item, so it holds a handle and checks
            // it before using the item.
            engine::Handle<engine::GameObject> handle(item);
            button->onClick().AddListener(*this, [this, handle, name] {
                if (handle) PickBuiltIn(*handle, name);
            });
        }
        if (name == saved) Select(*item);
    }
    // The social picture is offered only to a signed-in player and comes after the built-in ones.
    if (!FacebookMananger::Get().IsLogin()) return;
    engine::GameObject* item = PrefabSource::Create(kItemTemplate, list);
    if (!item) return;
    // Kept in a member because UpdatePlayer is given its address, which must stay valid after this
    // method returns. The record is reset first, so it carries just the social id and platform; 1
    // is the value of SocialPlatform::Facebook.
    socialRecord_ = CityPlayer{};
    socialRecord_.socialId = FacebookMananger::Get().UserId();
    socialRecord_.socialPlatform = 1;
    item->AddComponent<PlayerAvatarUI>().UpdatePlayer(&socialRecord_);
    engine::Handle<engine::GameObject> handle(item);
    if (auto* button = item->GetComponent<engine::ui::Button>())
        button->onClick().AddListener(*this, [this, handle] {
            if (handle) PickSocial(*handle);
        });
    // An empty avatar means the social picture is in use. Select also takes the mark off a
    // built-in item marked in the loop above.
    if (players.GetCurrentPlayer().avatar.empty()) Select(*item);
}

// An edit that cleans to nothing, or to the present name, stores nothing and puts the present name
// back in the field. Otherwise the cleaned name is stored and shown, so the field matches what was
// kept.
void AvatarScene::NameEdited(const std::string& text) {
    engine::ui::InputField* input = nullptr;
    TransformExtension::FindType(transform(), kInput, input);
    const std::string current = CityPlayerHelper::Get().GetCurrentPlayer().GetName();
    const std::string cleaned = PlayerName::Clean(text);
    if (cleaned.empty() || cleaned == current) {
        if (input) input->SetTextWithoutNotify(current);
        return;
    }
    // Kept in memory until the next save.
    GameDataHelper::Get().SetGroupValue("player", "name", cleaned);
    if (input) input->SetTextWithoutNotify(cleaned);
}

// Moves the mark: hides it on the item that had it, if that still exists, then shows it on `item`.
// Picking the same item again hides and shows the same mark, so it stays visible.
void AvatarScene::Select(engine::GameObject& item) {
    if (selected_) {
        if (engine::Transform* mark = selected_->transform().Find("gougou")) mark->gameObject().SetActive(false);
    }
    if (engine::Transform* mark = item.transform().Find("gougou")) {
        mark->gameObject().SetActive(true);
        // The last sibling is drawn on top in the UI, so the picture does not cover the mark.
        mark->SetAsLastSibling();
    }
    selected_ = engine::Handle<engine::GameObject>(&item);
}

// Passes the player's record anew, so it must run after the new avatar has been stored.
void AvatarScene::RedrawCurrent() {
    PlayerAvatarUI* current = nullptr;
    if (TransformExtension::FindType(transform(), kCurrent, current))
        current->UpdatePlayer(&CityPlayerHelper::Get().GetCurrentPlayer());
}

void AvatarScene::PickBuiltIn(engine::GameObject& item, const std::string& avatar) {
    GameDataHelper::Get().SetGroupValue("player", "avatar", avatar);
    GameDataHelper::Get().Save();
    Select(item);
    RedrawCurrent();
}

void AvatarScene::PickSocial(engine::GameObject& item) {
    const auto saved = SavedAvatar();
    // With no avatar saved, or an empty one, there is no built-in choice to clear, so nothing is
    // written or redrawn.
    if (!saved || saved->empty()) return;
    // The empty string stands for the social picture; OnStart reads it back that way.
    GameDataHelper::Get().SetGroupValue("player", "avatar", "");
    GameDataHelper::Get().Save();
    Select(item);
    RedrawCurrent();
}

// Closes the editor, then reports the profile, then runs the caller's action.
void AvatarScene::Done() {
    const CityPlayer& player = CityPlayerHelper::Get().GetCurrentPlayer();
    // Name, avatar and action are copied before Close, so the lines after it use locals and do not
    // depend on the scene still being there.
    const std::string name = player.GetName();
    const std::string avatar = player.avatar;
    auto action = action_;
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
    StartUpHooks::Get().Profile(name, avatar);
    if (action) action();
}

// Sets the labels, then starts with the button off and grey, since Changed first runs when the
// text changes.
void PlayerNameScene::Awake() {
    SoundScene::Awake();
    SetLabel(transform(), std::string(kButton) + "/Text", "btn_continue");
    SetLabel(transform(), "Canvas/CommonPopup/bg/title", "ui_player_name");
    engine::ui::Button* button = nullptr;
    if (TransformExtension::FindType(transform(), kButton, button)) {
        button->SetInteractable(false);
        TransformExtension::SetGrayTransform(&button->transform(), true);
        button->onClick().AddListener(*this, [this] { Continue(); });
    }
    if (engine::ui::InputField* input = FindInput(transform(), kInput)) {
        input->onValueChanged().AddListener(*this, [this](const std::string& text) { Changed(text); });
        // Enter continues as the button does; an empty name keeps the popup open.
        input->onSubmit().AddListener(*this, [this](const std::string&) { Continue(); });
    }
}

void PlayerNameScene::Start() {
    SoundScene::Start();
    if (engine::ui::InputField* input = FindInput(transform(), kInput)) input->ActivateInputField();
}

// Runs on each change of the text and judges the cleaned name, not the typed one, so text that
// cleans to nothing leaves the button off.
void PlayerNameScene::Changed(const std::string& text) {
    engine::ui::Button* button = nullptr;
    if (!TransformExtension::FindType(transform(), kButton, button)) return;
    const bool ready = !PlayerName::Clean(text).empty();
    button->SetInteractable(ready);
    TransformExtension::SetGrayTransform(&button->transform(), !ready);
}

void PlayerNameScene::Continue() {
    engine::ui::InputField* input = nullptr;
    if (!TransformExtension::FindType(transform(), kInput, input)) return;
    const std::string cleaned = PlayerName::Clean(input->text());
    // Checked again here because Enter reaches this method without going through the button.
    if (cleaned.empty()) return;
    // Stored without a Save of its own, unlike an avatar pick. It comes before Close, while the
    // scene and its field are still in use.
    GameDataHelper::Get().SetGroupValue("player", "name", cleaned);
    MySceneManager::GetFront().Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(AvatarScene, Field("UICanvas", &AvatarScene::UICanvas),
                         Field("BackgroundCanvasUI", &AvatarScene::BackgroundCanvasUI));
KESTOVA_DEFINE_COMPONENT(PlayerNameScene, Field("UICanvas", &PlayerNameScene::UICanvas),
                         Field("BackgroundCanvasUI", &PlayerNameScene::BackgroundCanvasUI));
KESTOVA_DEFINE_COMPONENT(PlayerDialogScene);

}  // namespace kestova
