/*
 * Fills the scrolling store with cards built from StoreConfig and animates them in and out.
 * OnStart checks the template's parts, has CreateCards put one card per config entry into the big
 * or small area, then calls UpdateAnimation, which finds the cards by walking those areas and so
 * must run after them. The more button empties both areas and repeats the two steps with the full
 * list. Closing goes through MySceneManager, and CustomizeCloseEffect fades the cards out with the
 * same stagger they came in with. Buying is left to the PurchasingStoreUI on each card.
 */
#include "economy/StoreScene.h"

#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/EconomyConfigs.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
// What the offer templates carry besides the offers' own widgets.
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "framework/EscapeButtonControler.h"
#include "framework/UILocalization.h"
#include "ui/NumberUI.h"
#include "ui/PurchaseWidgets.h"

namespace kestova {

namespace {

// Parent of the big and small areas. Card lookups append "/big" or "/small" to it, so the
// template's node names must keep matching this path.
constexpr const char* kContent = "Canvas/CommonPopup/Scroll View/Viewport/Content";

engine::Transform* Part(engine::Transform& root, const std::string& path) {
    return TransformExtension::FindPath(root, path);
}

// Fades from the card's current alpha to `to`, starting `after` seconds from now. The tween holds
// a handle instead of the raw pointer, so if the card is destroyed while it waits or runs, the
// getter returns 0 and the setter does nothing.
void Fade(engine::TweenManager& tweens, engine::GameObject& card, float to, float after) {
    auto* group = card.GetComponent<engine::ui::CanvasGroup>();
    if (!group) group = &card.AddComponent<engine::ui::CanvasGroup>();
    engine::Handle<engine::ui::CanvasGroup> g(group);
    engine::TweenTo<float>(
        tweens, [g] { return g ? g->alpha : 0.0f; },
        [g](float a) {
            if (g) g->alpha = a;
        },
        to, StoreScene::_duration)
        .SetDelay(after);
}

}  // namespace

void StoreScene::OnStart(const std::string&, std::function<void()> onClosed) {
    onClosed_ = std::move(onClosed);
    engine::Transform& root = transform();
    const std::string content = kContent;
    engine::Transform* more = Part(root, content + "/small/more_btn");
    engine::ui::Button* moreButton = nullptr;
    engine::ui::Button* close = nullptr;
    engine::Transform* money = Part(root, "Canvas/CommonPopup/Money");
    engine::Transform* big = Part(root, content + "/big");
    engine::Transform* small = Part(root, content + "/small");
    TransformExtension::FindType(root, content + "/small/more_btn/icon", moreButton);
    TransformExtension::FindType(root, "Canvas/CommonPopup/Close", close);
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    // Checked before anything on screen is changed, so the code below can use these pointers
    // freely. The money count and the scroll view are not in this list: each is simply left as it
    // is when its part is missing.
    if (!more || !moreButton || !close || !money || !big || !small || !tweens) {
        engine::LogError("Store template lacks a part; it shows no cards");
        return;
    }
    engine::ui::Text* count = nullptr;
    if (TransformExtension::FindType(*money, "count", count))
        count->SetText(std::to_string(BoosterHelper::Inventory()->GetBoosterNumber("booster_money")));
    // The scroll view's parts are found by path, as templates name them.
    engine::ui::ScrollRect* scroll = nullptr;
    engine::Transform* viewport = Part(root, "Canvas/CommonPopup/Scroll View/Viewport");
    engine::Transform* list = Part(root, content);
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/Scroll View", scroll) && viewport && list) {
        scroll->viewport = engine::Handle<engine::ui::RectTransform>(
            viewport->gameObject().GetComponent<engine::ui::RectTransform>());
        scroll->content =
            engine::Handle<engine::ui::RectTransform>(list->gameObject().GetComponent<engine::ui::RectTransform>());
    }
    // Starts at zero so the money panel pops in: it waits 0.5 s, grows for 0.25 s and is full size
    // after 0.75 s.
    money->SetLocalScale({0, 0, 0});
    engine::Scale(*money, 1.0f, _duration).SetDelay(0.5f);
    CreateCards(false);
    // The button shares its parent with the small cards, so it is moved behind the ones just
    // created. With four cards and the button, childCount is 5 and the button goes to index 4, the
    // last place.
    more->SetSiblingIndex(static_cast<int>(small->childCount()) - 1);
    // Both areas are emptied first because CreateCards only adds: without that, the entries shown
    // from the start would appear twice. The areas are looked up again by path, so no pointer from
    // OnStart is kept in the listener.
    moreButton->onClick().AddListener(*this, [this] {
        for (engine::Transform* area : {Part(transform(), std::string(kContent) + "/big"),
                                        Part(transform(), std::string(kContent) + "/small")})
            if (area) TransformExtension::DestroyChild(*area);
        CreateCards(true);
        UpdateAnimation();
    });
    engine::Transform& closeT = close->transform();
    closeT.SetLocalScale({0, 0, 0});
    // Handles, because the completion below runs about 1.25 s later (1.0 s delay plus 0.25 s
    // growth), when the scene or the button may already be gone.
    engine::Handle<StoreScene> self(this);
    engine::Handle<engine::ui::Button> closeH(close);
    engine::Scale(closeT, 1.0f, _duration).SetDelay(1.0f).OnComplete([self, closeH] {
        if (!self || !closeH) return;
        self->closeReady_ = true;
        closeH->onClick().AddListener(*self, [self] {
            if (!self) return;
            // Copied out before Close, since closing may destroy the scene and its onClosed_ with
            // it; the local copy can still be called afterwards.
            auto closed = self->onClosed_;
            MySceneManager::GetDefault().Close(self.get(), &SceneEffects::CustomizeCloseEffect,
                                               &SceneEffects::ScaleFadeInEffect);
            if (closed) closed();
        });
    });
    UpdateAnimation();
}

// Adds cards in the order of the config's Packages. With `all` false, entries without VisableInOut
// are left out. A missing prefab costs only its own card, while a missing config leaves both areas
// without new cards.
void StoreScene::CreateCards(bool all) {
    const std::string content = kContent;
    engine::Transform* big = Part(transform(), content + "/big");
    engine::Transform* small = Part(transform(), content + "/small");
    if (!big || !small) return;
    auto config = StoreConfig::GetDefault();
    if (!config) {
        engine::LogError("No StoreConfig is loaded; the store is empty");
        return;
    }
    for (const auto& entry : config->Packages) {
        if (!all && !entry.VisableInOut) continue;
        engine::GameObject* card = PrefabSource::Create(entry.Prefab, entry.IsPackage() ? big : small);
        if (!card) {
            engine::LogWarning("Store card \"" + entry.Prefab + "\" is missing; skipped");
            continue;
        }
        // A prefab without the component gets one here, so every created card receives its config
        // entry.
        auto* ui = card->GetComponent<PurchasingStoreUI>();
        if (!ui) ui = &card->AddComponent<PurchasingStoreUI>();
        ui->OnStart(entry);
    }
}

void StoreScene::UpdateAnimation() {
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) return;
    int counter = 0;
    for (const char* area : {"/big", "/small"}) {
        engine::Transform* parent = Part(transform(), std::string(kContent) + area);
        if (!parent) continue;
        for (engine::Transform* card : TransformExtension::GetChilds(*parent)) {
            const float after = float(counter) * delay;
            auto* group = card->gameObject().GetComponent<engine::ui::CanvasGroup>();
            if (!group) group = &card->gameObject().AddComponent<engine::ui::CanvasGroup>();
            // Alpha and scale are set now, not when the delayed tweens begin; otherwise later
            // cards would stand fully visible until their turn came.
            group->alpha = 0;
            Fade(*tweens, card->gameObject(), 1.0f, after);
            card->SetLocalScale({startScale, startScale, startScale});
            engine::Scale(*card, 1.0f, _duration).SetDelay(after);
            ++counter;
        }
    }
}

// Ignores the given duration and waits a fixed second, which is also when the close button starts
// to grow.
void StoreScene::CustomizeOpenEffect(std::function<void()> done, float) {
    DelayDo(engine::WaitForSeconds{1.0f}, std::move(done));
}

void StoreScene::CustomizeCloseEffect(std::function<void()> done, float) {
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    int counter = 0;
    if (tweens) {
        // The title, money panel and close button shrink at once, without a place in the cards'
        // stagger.
        for (const char* path : {"Canvas/CommonPopup/title", "Canvas/CommonPopup/Money", "Canvas/CommonPopup/Close"})
            if (engine::Transform* part = Part(transform(), path)) engine::Scale(*part, 0.0f, _duration);
        for (const char* area : {"/big", "/small"}) {
            engine::Transform* parent = Part(transform(), std::string(kContent) + area);
            if (!parent) continue;
            for (engine::Transform* card : TransformExtension::GetChilds(*parent)) {
                const float after = float(counter) * delay;
                Fade(*tweens, card->gameObject(), 0.0f, after);
                engine::Scale(*card, startScale, _duration).SetDelay(after);
                ++counter;
            }
        }
    }
    // Waits until the last card has finished. With ten cards the last starts at 0.36 s and ends at
    // 0.61 s, and `done` is due at 0.65 s. Without cards or a tween manager the wait is 0.25 s, so
    // `done` still follows.
    DelayDo(engine::WaitForSeconds{float(counter) * delay + _duration}, std::move(done));
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(StoreScene, Field("UICanvas", &StoreScene::UICanvas),
                         Field("BackgroundCanvasUI", &StoreScene::BackgroundCanvasUI));

}  // namespace kestova
