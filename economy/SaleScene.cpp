/*
 * Builds the sale pages under "Canvas/content" and slides between them. OnStart creates every page
 * up front, leaves the first one active and wires the buttons; these change index_ and pass it to
 * UpdatePage, which treats it as a child position. The opener's action runs from the close
 * listener, except during a purchase, when the purchase handler takes a copy of it and sets
 * `purchasing` before closing the screen.
 */
#include "economy/SaleScene.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "ui/PurchaseWidgets.h"
#include "ui/UIRemainLabel.h"

namespace kestova {

namespace {

// How far a page travels from the centre, in local units, when it slides in or out.
constexpr float kPageWidth = 1920;

engine::Transform* Content(engine::Transform& root) { return TransformExtension::FindPath(root, "Canvas/content"); }

}  // namespace

// Meant to be called once per screen: it adds pages and listeners without removing earlier ones.
void SpecialSaleScene::OnStart(const std::vector<SaleGroupConfig>& configs, std::function<void()> onClosed) {
    onClosed_ = std::move(onClosed);
    engine::Transform& root = transform();
    const int count = static_cast<int>(configs.size());
    if (engine::Transform* buttons = TransformExtension::FindPath(root, "Canvas/buttons")) {
        // A single sale has nothing to page to, so the buttons are hidden and get no listeners.
        buttons->gameObject().SetActive(count > 1);
        engine::ui::Button* next = nullptr;
        engine::ui::Button* previous = nullptr;
        if (count > 1 && TransformExtension::FindType(*buttons, "btn_next", next))
            next->onClick().AddListener(*this, [this, count] {
                // Wraps at the end: with 3 sales, page 2 is followed by page 0.
                index_ = (index_ + 1) % count;
                UpdatePage(index_, true);
            });
        if (count > 1 && TransformExtension::FindType(*buttons, "btn_previous", previous))
            previous->onClick().AddListener(*this, [this, count] {
                // `count` is added first because % keeps the sign of a negative number in C++:
                // from page 0 of 3 this gives 2, where -1 % 3 would give -1.
                index_ = (index_ - 1 + count) % count;
                UpdatePage(index_, false);
            });
    }
    if (engine::Transform* content = Content(root)) {
        for (const auto& sale : configs) {
            engine::GameObject* page = PrefabSource::Create(sale.prefab, content);
            if (!page) {
                engine::LogWarning("Sale page \"" + sale.prefab + "\" is missing; skipped");
                continue;
            }
            if (auto* remain = page->GetComponentInChildren<UIRemainLabel>(true)) remain->SetString(sale.GetTimeSpan(), {});
            const auto cards = page->GetComponentsInChildren<SpecialSaleUI>(true);
            const auto& offers = *sale.saleGroupItemConfigs;
            // Cards and offers are paired by position. With 3 cards and 2 offers the third card is
            // not started; with more offers than cards the extra offers do not appear.
            for (size_t i = 0; i < cards.size() && i < offers.size(); ++i) cards[i]->OnStart(sale.identifier, offers[i]);
            page->SetActive(false);
        }
        if (content->childCount() > 0) content->children().front()->gameObject().SetActive(true);
    }
    engine::Handle<SpecialSaleScene> self(this);
    engine::ui::Button* close = nullptr;
    if (TransformExtension::FindType(root, "Canvas/Close", close))
        close->onClick().AddListener(*this, [self] {
            if (self)
                MySceneManager::GetDefault().Close(self.get(), &SceneEffects::ScaleFadeOutEffect,
                                                   &SceneEffects::ScaleFadeInEffect);
        });
    // The listener can outlive the screen, hence the handle. The action is copied before it is
    // called, so it stays valid even if running it destroys the screen.
    AddListener([self](const std::string& state, BaseScene*) {
        if (!self || state != _Closed || self->purchasing) return;
        if (auto action = self->onClosed_) action();
    });
}

// Slides the page at `index` in while the active one leaves on the other side. For next, the new
// page starts at +1920 and the old one ends at -1920; for previous the signs are swapped.
void SpecialSaleScene::UpdatePage(int index, bool next) {
    engine::Transform* content = Content(transform());
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    // Checked before the raycaster token is taken, since an early return after that would never
    // give it back.
    if (!content || index < 0 || index >= content->childCount() || !tweens) return;
    std::string token;
    AppendGraphicRaycaster(token);
    engine::Transform* shown = nullptr;
    for (engine::Transform* child : content->children())
        if (child->gameObject().activeSelf()) {
            shown = child;
            break;
        }
    engine::Transform& target = *content->children()[size_t(index)];
    target.gameObject().SetActive(true);
    target.SetLocalPosition({next ? kPageWidth : -kPageWidth, 0, 0});
    target.SetLocalScale({0, 0, 0});
    engine::LocalMoveX(target, 0, 0.5f);
    engine::Scale(target, 1.0f, 0.5f);
    engine::Handle<SpecialSaleScene> self(this);
    // Empty when the target is already the active page; otherwise the delayed call would switch
    // off the page just shown.
    engine::Handle<engine::GameObject> leaving(shown && shown != &target ? &shown->gameObject() : nullptr);
    if (leaving) {
        engine::LocalMoveX(*shown, next ? -kPageWidth : kPageWidth, 0.5f);
        engine::Scale(*shown, 0.0f, 0.5f);
    }
    // The delay equals the length of the tweens, so the old page is switched off only once it has
    // moved out. The token is copied because this runs after the method has returned.
    tweens->DelayedCall(0.5f, [self, leaving, token] {
        if (leaving) leaving->SetActive(false);
        if (self) self->DeleteGraphicRaycaster(token);
    });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SpecialSaleScene, Field("UICanvas", &SpecialSaleScene::UICanvas),
                         Field("BackgroundCanvasUI", &SpecialSaleScene::BackgroundCanvasUI));

}  // namespace kestova
