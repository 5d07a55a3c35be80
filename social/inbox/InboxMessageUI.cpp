/*
 * Builds one inbox row from its record and removes it again with a short animation. OnStart looks
 * up the template's children by path and fills the ones it finds, so a template that lacks a part
 * still gives a working row. Button clicks hand the row itself to the record's callback, which may
 * refill it through OnStart or dismiss it through DestoryUI. The leaving_ flag makes the dismissal
 * happen once.
 */
#include "social/inbox/InboxMessageUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/PrefabSource.h"
#include "framework/TransformExtension.h"
#include "social/players/PlayerAvatarUI.h"
#include "ui/KestovaHelper2.h"
#include "ui/RichText.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

// Runs from the last child to the first because each detached child leaves the holder, which would
// shift the indices still to come.
void ClearChildren(engine::Transform& holder) {
    for (int i = holder.childCount() - 1; i >= 0; --i) {
        engine::GameObject& child = holder.GetChild(i)->gameObject();
        // Out of the holder at once, so a refill never counts what is about to go.
        child.transform().SetParent(nullptr, false);
        child.SetActive(false);
        child.world().Destroy(child);
    }
}

// A missing child is skipped. With hideEmpty the child is switched both ways, so a refill with
// text shows a label that an earlier empty text had hidden.
void SetLabel(engine::Transform& root, const char* path, const std::string& text, bool hideEmpty) {
    engine::Transform* child = root.Find(path);
    if (!child) return;
    if (auto* label = child->gameObject().GetComponent<engine::ui::Text>()) label->SetText(text);
    if (hideEmpty) child->gameObject().SetActive(!text.empty());
}

engine::ui::Text* FirstText(engine::GameObject& go) {
    if (auto* text = go.GetComponent<engine::ui::Text>()) return text;
    return go.GetComponentInChildren<engine::ui::Text>(true);
}

}  // namespace

// Can run again on a living row: LocalMessageHelper does so after a watched video, to turn the
// offer into the reward row.
void InboxMessageUI::OnStart(const InboxMessageData& data) {
    engine::Transform& root = transform();
    if (engine::Transform* icon = root.Find("icon")) {
        if (auto* image = icon->gameObject().GetComponent<engine::ui::Image>()) {
            // When the record names neither an icon nor a sprite, no call is made and the current
            // picture stays.
            if (!data.icon.empty()) image->SetSprite(FindUiSprite(data.icon + ".png"));
            if (data.icon_sprite) image->SetSprite(data.icon_sprite);
        }
    }
    SetLabel(root, "icon/label", data.icon_title, false);
    SetLabel(root, "Content/title", data.title, true);
    SetLabel(root, "Content/desc", data.message, true);

    if (engine::Transform* holder = root.Find("buttons")) {
        ClearChildren(*holder);
        if (data.buttons) {
            // The listener keeps a handle instead of a plain pointer and tests it before each use,
            // as the row can be destroyed on its own.
            engine::Handle<InboxMessageUI> self(this);
            for (const ButtonConfig& config : *data.buttons) {
                engine::GameObject* made = PrefabSource::Create(config.prefab, holder);
                if (!made) continue;
                made->transform().SetLocalPosition(config.localPosition);
                auto* button = made->GetComponent<engine::ui::Button>();
                if (!button) button = made->GetComponentInChildren<engine::ui::Button>(true);
                if (button) {
                    // Copied because the record may be a temporary that is gone when the click
                    // comes, as with the one GetDailyDoubleReward returns.
                    auto onClick = config.onClick;
                    button->onClick().AddListener([self, onClick] {
                        if (self && onClick) onClick(self.get());
                    });
                }
                if (!config.label.empty()) {
                    if (auto* text = FirstText(*made)) RichText::SetTextOn(*text, config.label);
                }
                if (config.isExclamationMark) KestovaHelper2::CreateExclamationMark(made->transform(), {-100, 35});
            }
        }
    }

    if (data.prefabs) {
        for (const PrefabConfig& config : *data.prefabs) {
            engine::Transform* parent = root.Find(config.parent);
            if (!parent) continue;
            parent->gameObject().SetActive(true);
            engine::GameObject* made = PrefabSource::Create(config.prefab, parent);
            if (!made) continue;
            IPrefabUI* item = nullptr;
            // The receiver is found by a cast to its interface, so an item may use any component
            // type that implements IPrefabUI. The first match gets the content.
            for (auto* component : made->GetComponentsInChildren<engine::Component>(true)) {
                if ((item = dynamic_cast<IPrefabUI*>(component))) break;
            }
            if (item) item->ReceiveMessage(config.content);
            made->transform().SetLocalPosition(config.localPosition);
        }
    }

    // Old avatars are cleared even when the record has no players, so a refill cannot keep those
    // of the row before.
    if (engine::Transform* targets = root.Find("targets")) {
        ClearChildren(*targets);
        if (data.players) {
            for (const CityPlayer& player : *data.players) {
                engine::GameObject* avatar = PrefabSource::Create(kAvatarTemplate, targets);
                if (!avatar) continue;
                if (auto* shown = avatar->GetComponentInChildren<PlayerAvatarUI>(true))
                    shown->UpdatePlayer(&player);
                else
                    engine::LogError(std::string("inbox: the avatar template \"") + kAvatarTemplate +
                                     "\" has no avatar widget");
            }
        }
    }
}

void InboxMessageUI::DestoryUI() {
    // A second call, such as one from a late callback, would otherwise start another tween on the
    // same row.
    if (leaving_) return;
    leaving_ = true;
    for (auto* button : gameObject().GetComponentsInChildren<engine::ui::Button>(true)) button->onClick().RemoveAllListeners();
    // A rebuild of the list can destroy the row before the 0.2 second tween ends, so the end
    // callback checks the handle first.
    engine::Handle<engine::GameObject> row(&gameObject());
    engine::ScaleX(transform(), 0.f, 0.2f).OnComplete([row] {
        if (row) row->world().Destroy(*row);
    });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(InboxMessageUI);

}  // namespace kestova
