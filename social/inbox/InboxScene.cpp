/*
 * Shows the inbox popup and the badge that counts what waits in it. On Awake the popup fills its
 * list from the sources and subscribes to three of them, so that a later change rebuilds only that
 * source's rows. Rows of all groups share one content holder and are told apart by object name
 * alone. The badge listens to all four sources and redraws the sum of their counts.
 */
#include "social/inbox/InboxScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "social/inbox/FacebookMessageHelper.h"
#include "social/inbox/InboxClubHooks.h"
#include "social/inbox/InboxEvents.h"
#include "social/inbox/InboxMessageUI.h"
#include "social/inbox/LocalMessageHelper.h"
#include "social/inbox/ServerMessageHelper.h"

namespace kestova {

InboxScene* InboxScene::Open() {
    return MySceneManager::GetDefault().Popup<InboxScene>(kPrefab, &SceneEffects::ScaleFadeInEffect);
}

void InboxScene::Awake() {
    SoundScene::Awake();
    InboxEvents::close.Subscribe(*this, [this] {
        // The event reaches every living inbox, and only one that is active in the hierarchy may
        // close itself.
        if (gameObject().activeInHierarchy()) MySceneManager::GetDefault().Close(this);
    });
    auto& social = FacebookMessageHelper::Get();
    // This group gets no first fill here: its rows appear when onChanged fires.
    social.onChanged.Subscribe(*this, [this] {
        UpdateMessageUI(kFacebookGroup, FacebookMessageHelper::Get().GetRequestDatas(), true);
    });
    social.UpdateMessage();

    auto& notices = ServerMessageHelper::Get();
    // The cached notices are shown at once, without waiting for the server. The subscription comes
    // before the request so that the answer cannot be missed, and the refill then replaces these
    // rows.
    UpdateMessageUI(kServerGroup, notices.GetMessageDatas(), false);
    notices.onChanged.Subscribe(*this, [this] {
        UpdateMessageUI(kServerGroup, ServerMessageHelper::Get().GetMessageDatas(), true);
    });
    notices.ListReceiveMessage();

    // Same order as for the notices: current rows, then the subscription, then the download.
    auto& club = InboxClubHooks::Get();
    UpdateMessageUI(kTeamGroup, club.GetMessage(), false);
    club.onMessageChanged.Subscribe(
        *this, [this] { UpdateMessageUI(kTeamGroup, InboxClubHooks::Get().GetMessage(), true); });
    club.DownloadMyTeam();

    if (engine::Transform* close = transform().Find(kClose)) {
        if (auto* button = close->gameObject().GetComponent<engine::ui::Button>()) {
            button->onClick().AddListener(*this, [] {
                MySceneManager::GetDefault().Close(&SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
            });
        }
    }
    // Filled last and appended, so these rows start below the others. No subscription follows,
    // which is why the local callbacks refill or dismiss their own row themselves.
    UpdateMessageUI(kLocalGroup, LocalMessageHelper::Get().GetMessage(), false);
}

// Replaces the rows of one group and leaves the others alone. With firstSibling each new row goes
// to the very top, so messages A, B, C end up as C, B, A above all other groups; without it they
// are appended in their given order.
void InboxScene::UpdateMessageUI(const std::string& name, const std::vector<InboxMessageData>& messages,
                                 bool firstSibling) {
    engine::Transform* holder = transform().Find(kContent);
    if (!holder) return;
    // Counts down because a detached row shifts the index of those after it.
    for (int i = holder->childCount() - 1; i >= 0; --i) {
        engine::GameObject& row = holder->GetChild(i)->gameObject();
        if (row.name() != name) continue;
        // Detached and hidden right away, so the old row is out of the list before the new ones
        // are added.
        row.transform().SetParent(nullptr, false);
        row.SetActive(false);
        world().Destroy(row);
    }
    for (const InboxMessageData& message : messages) {
        engine::GameObject* row = PrefabSource::Create(InboxMessageUI::kTemplate, holder);
        if (!row) continue;
        if (firstSibling) row->transform().SetAsFirstSibling();
        row->SetName(name);
        auto* widget = row->GetComponent<InboxMessageUI>();
        // A template without the widget still works, as the component is added here.
        if (!widget) widget = &row->AddComponent<InboxMessageUI>();
        widget->OnStart(message);
    }
}

// Zero and negative counts hide the object, and a later positive count shows it again. Without a
// "number" label nothing changes.
void TransformNumberUI::UpdateNumber(int number) {
    engine::ui::Text* label = nullptr;
    if (!TransformExtension::FindType(transform(), "number", label)) return;
    label->SetText(std::to_string(number));
    gameObject().SetActive(number > 0);
}

void TransformNumberUI::UpdateString(const std::string& content) {
    engine::ui::Text* label = nullptr;
    if (!TransformExtension::FindType(transform(), "number", label)) return;
    label->SetText(content);
    gameObject().SetActive(!content.empty());
}

// Draws once before subscribing, since the sources may already hold messages and send no event for
// them.
void InboxNumberUI::Awake() {
    UpdateNumberUI();
    auto redraw = [this] { UpdateNumberUI(); };
    FacebookMessageHelper::Get().onChanged.Subscribe(*this, redraw);
    ServerMessageHelper::Get().onChanged.Subscribe(*this, redraw);
    LocalMessageHelper::Get().onChanged.Subscribe(*this, redraw);
    InboxClubHooks::Get().onMessageChanged.Subscribe(*this, redraw);
}

// Adds the four counts anew on each event instead of tracking differences, so a repeated event
// does no harm.
void InboxNumberUI::UpdateNumberUI() {
    TransformNumberUI* badge = nullptr;
    if (!TransformExtension::FindType(transform(), "background", badge)) return;
    badge->UpdateNumber(FacebookMessageHelper::Get().GetNumber() + ServerMessageHelper::Get().GetNumber() +
                        LocalMessageHelper::Get().GetNumber() + InboxClubHooks::Get().GetNumber());
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(InboxScene, Field("UICanvas", &InboxScene::UICanvas),
                         Field("BackgroundCanvasUI", &InboxScene::BackgroundCanvasUI));
KESTOVA_DEFINE_COMPONENT(TransformNumberUI);
KESTOVA_DEFINE_COMPONENT(InboxNumberUI);

}  // namespace kestova
