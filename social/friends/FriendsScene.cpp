/*
 * Lets the player pick friends from a list and hands the picked ones to an action given by the
 * caller. Open creates the popup and passes everything to OnStart, which fills the list and wires
 * the buttons. Rows are drawn from two shared lists, Players for the selection and WaitPlayers for
 * friends already sent to, so code that changes either must also refresh the rows or buttons that
 * show it. The caller's action reports back through a callback, which marks the selected friends
 * as waiting.
 */
#include "social/friends/FriendsScene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "social/players/CityPlayerHelper.h"
#include "ui/ListView.h"

namespace kestova {

namespace {

std::string T(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

// A path missing from the prefab is passed over silently, here and in Show, so a changed layout
// loses a label but doesn't stop the scene.
void SetText(engine::Transform& root, const std::string& path, const std::string& text) {
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(root, path, label)) label->SetText(text);
}

void Show(engine::Transform& root, const std::string& path, bool shown) {
    if (engine::Transform* child = TransformExtension::FindPath(root, path)) child->gameObject().SetActive(shown);
}

// Compares pointers, not ids: two objects for the same friend would count as different players.
bool Holds(const std::vector<CityPlayer*>& list, const CityPlayer* player) {
    return std::find(list.begin(), list.end(), player) != list.end();
}

const std::vector<CityPlayer*>& Friends() { return CityPlayerHelper::Get().GetPlayers(); }

}  // namespace

FriendsScene* FriendsScene::Open(const std::string& message, const std::vector<std::string>& waitings,
                                 SendAction action) {
    auto* scene = MySceneManager::GetDefault().Popup<FriendsScene>(kTemplate, &SceneEffects::ScaleFadeInEffect,
                                                                   &SceneEffects::ScaleFadeOutEffect);
    // Popup may give no scene; the action is then dropped and the caller gets null.
    if (scene) scene->OnStart(message, waitings, std::move(action));
    return scene;
}

void FriendsScene::Close() {
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
}

bool FriendsScene::Selected(const CityPlayer* player) const { return Holds(Players, player); }
bool FriendsScene::Waiting(const CityPlayer* player) const { return Holds(WaitPlayers, player); }

// Rebuilds WaitPlayers from the caller's social ids, in the order of the friends list. Ids that
// match no friend are left out: "a" and "z" against friends a and b give only a. The ids stay in
// waitings_, so the match can be repeated when the list changes.
void FriendsScene::SetWaitings() {
    WaitPlayers.clear();
    for (CityPlayer* player : Friends())
        if (std::find(waitings_.begin(), waitings_.end(), player->socialId) != waitings_.end())
            WaitPlayers.push_back(player);
}

void FriendsScene::Refill() {
    ListView* view = PlayerView.get();
    if (!view) return;
    // The new count goes in before the refresh, so that the rows are redrawn against the current
    // number of friends.
    view->SetListItemCount(static_cast<int>(Friends().size()), false);
    view->RefreshAllShownItem();
}

void FriendsScene::OnStart(const std::string& message, const std::vector<std::string>& waitings, SendAction action) {
    engine::Transform& root = transform();
    SetText(root, kMessage, message);
    ListView* view = nullptr;
    // Without the list, nothing below is set up, neither the change subscription nor the buttons.
    if (!TransformExtension::FindType(root, kList, view)) return;
    PlayerView = engine::Handle<ListView>(view);
    // The row template sits hidden under the list; it is taken once as the list's item template.
    if (engine::Transform* bar = view->transform().Find(kItem)) {
        bar->gameObject().SetActive(true);
        view->AddItemTemplate(kItem, engine::Template::FromObject(bar->gameObject()));
        // Detached before it is destroyed, so that it is no longer a child of the list whenever
        // the destruction takes effect.
        bar->SetParent(nullptr, false);
        bar->gameObject().SetActive(false);
        world().Destroy(bar->gameObject());
    }

    waitings_ = waitings;
    // Must precede Initialize, because the rows the list asks for read WaitPlayers to decide
    // whether to show their time mark.
    SetWaitings();
    engine::Handle<FriendsScene> self(*this);
    view->Initialize(static_cast<int>(Friends().size()), [self](ListView& list, int index) -> ListViewItem* {
        auto* scene = self.get();
        return scene ? scene->OnGetItemByIndex(list, index) : nullptr;
    });
    CityPlayerHelper::Get().onOthersChanged.Subscribe(*this, [self] {
        auto* scene = self.get();
        if (!scene) return;
        // Sends made here count only until the list changes: waiting comes from the caller again.
        scene->SetWaitings();
        scene->Refill();
    });
    UpdateSelectBtn();

    engine::ui::Button* button = nullptr;
    if (TransformExtension::FindType(root, kClose, button))
        button->onClick().AddListener(*this, [self] {
            if (auto* scene = self.get()) scene->Close();
        });
    if (TransformExtension::FindType(root, kSend, button)) {
        button->onClick().RemoveAllListeners();
        // Action is captured by value, since the parameter ends with OnStart while the button can
        // be pressed much later.
        button->onClick().AddListener(*this, [self, action] {
            auto* scene = self.get();
            if (!scene || !action) return;
            // The action gets the selection and a callback to run once its send is done. Until
            // that callback runs, no row is marked as waiting. The scene is looked up again
            // inside, as it may have been closed meanwhile.
            action(scene->Players, [self] {
                auto* s = self.get();
                if (!s) return;
                for (CityPlayer* player : s->Players)
                    if (!s->Waiting(player)) s->WaitPlayers.push_back(player);
                s->Refill();
            });
        });
    }
}

// Brings both buttons in line with the selection, and has to run after every change to Players.
void FriendsScene::UpdateSelectBtn() {
    engine::Transform& root = transform();
    engine::Handle<FriendsScene> self(*this);
    engine::ui::Button* select = nullptr;
    if (TransformExtension::FindType(root, kSelect, select)) {
        // The listener keeps the value that all had in this run. It is therefore replaced each
        // time, or an old press would act on an outdated state.
        select->onClick().RemoveAllListeners();
        const bool all = Players.size() + WaitPlayers.size() == Friends().size();
        SetText(select->transform(), "Text", T(all ? "btn_unselect_all" : "btn_select_all"));
        select->onClick().AddListener(*this, [self, all] {
            auto* scene = self.get();
            if (!scene) return;
            if (all)
                scene->Players.clear();
            else
                scene->Players = Friends();
            // Changes only the check marks of rows that exist now; rows built later take theirs
            // from Selected.
            scene->UpdateAllSelectUI(!all);
            scene->UpdateSelectBtn();
        });
    }
    engine::ui::Button* send = nullptr;
    if (TransformExtension::FindType(root, kSend, send)) {
        // An empty selection can't be sent, so the button is both disabled and greyed.
        send->SetInteractable(!Players.empty());
        TransformExtension::SetGrayTransform(&send->transform(), Players.empty());
    }
}

void FriendsScene::UpdateAllSelectUI(bool active) {
    ListView* view = PlayerView.get();
    if (!view) return;
    engine::Transform* content = view->transform().Find("view/content");
    if (!content) return;
    // Goes over the row objects under the content node and not over the friends, so the cost
    // depends on the rows in place.
    for (int i = 0; i < content->childCount(); ++i) Show(*content->GetChild(i), "check/on", active);
}

ListViewItem* FriendsScene::OnGetItemByIndex(ListView& listView, int index) {
    const auto& friends = Friends();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. Null tells the list that there is no row.
    if (index < 0 || static_cast<std::size_t>(index) >= friends.size()) return nullptr;
    ListViewItem* item = listView.NewListViewItem(kItem);
    if (!item) return nullptr;
    CityPlayer* player = friends[static_cast<std::size_t>(index)];
    engine::Transform& row = item->transform();
    SetText(row, "name", player->GetName());
    SetText(row, "level", LocalizationHelper::Format(T("ui_level"), {std::to_string(player->level)}));
    // The position in the friends list counted from 1, so index 0 shows "1".
    SetText(row, "rank", std::to_string(index + 1));
    Show(row, "time", Waiting(player));
    Show(row, "check/on", Selected(player));
    if (auto* button = item->gameObject().GetComponent<engine::ui::Button>()) {
        // If the list hands back a row used before, its old listener would still toggle the
        // earlier friend, so it goes first.
        button->onClick().RemoveAllListeners();
        engine::Handle<FriendsScene> self(*this);
        // The row has a handle of its own because it can vanish while the scene lives on.
        engine::Handle<ListViewItem> shown(*item);
        button->onClick().AddListener(*this, [self, shown, player] {
            auto* scene = self.get();
            if (!scene) return;
            auto at = std::find(scene->Players.begin(), scene->Players.end(), player);
            // Worked out before the list changes, because push_back and erase may invalidate at.
            // With A and B selected, a tap on B finds it, so now is false, B is erased and its
            // check mark is hidden.
            const bool now = at == scene->Players.end();
            if (now)
                scene->Players.push_back(player);
            else
                scene->Players.erase(at);
            if (auto* r = shown.get()) Show(r->transform(), "check/on", now);
            scene->UpdateSelectBtn();
        });
    }
    return item;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(FriendsScene, Field("UICanvas", &FriendsScene::UICanvas),
                         Field("BackgroundCanvasUI", &FriendsScene::BackgroundCanvasUI));

}  // namespace kestova
