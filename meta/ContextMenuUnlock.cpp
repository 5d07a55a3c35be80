/*
 * Offers a themed look for tokens and reports whether it was paid for. OnStart looks up the parts,
 * keeps handles to them, raises the preview event and wires the buttons; each button ends in
 * Finish, with true only when Save managed to spend the tokens. Finish reports the result,
 * restores the scene's UI, scales the panel out, destroys the popup and ends the preview. Input is
 * marked busy during both scale effects.
 */
#include "meta/ContextMenuUnlock.h"

#include "economy/BoosterHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/JoinText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "level/SmallPopups.h"
#include "meta/BuildActivityHelper.h"
#include "meta/DecorationHelper.h"
#include "meta/RoomEvents.h"
#include "meta/VisableScene.h"
#include "ui/KestovaHelper2.h"
#include "ui/SceneEffectHelper.h"
#include "ui/UiSprite.h"

namespace kestova {

void ContextMenuUnlock::OnStart(VisableScene& apartmentScene, const BuildThemeConfig& buildThemeConfig,
                                std::function<void(bool)> callback) {
    engine::Transform& root = transform();
    engine::ui::Button *cancel = nullptr, *save = nullptr, *close = nullptr;
    engine::ui::Image* icon = nullptr;
    engine::ui::Text* price = nullptr;
    engine::Transform* panel = TransformExtension::FindPath(root, "background");
    // The parts are checked before anything is changed: if one is missing, the scene's UI, the
    // input state and the preview stay as they were and the callback is not called.
    if (!TransformExtension::FindType(root, "background/Cancel", cancel) ||
        !TransformExtension::FindType(root, "background/Save", save) ||
        !TransformExtension::FindType(root, "background/Items/icon_background/icon", icon) ||
        !TransformExtension::FindType(root, "background/Items/booster_number", price) || !panel ||
        !(close = gameObject().GetComponent<engine::ui::Button>())) {
        engine::LogError("The unlock popup misses one of its parts; it does nothing");
        return;
    }
    config_ = buildThemeConfig;
    callback_ = std::move(callback);
    scene_ = engine::Handle<VisableScene>(apartmentScene);
    panel_ = engine::Handle<engine::GameObject>(panel->gameObject());
    cancel_ = engine::Handle<engine::ui::Button>(*cancel);
    save_ = engine::Handle<engine::ui::Button>(*save);
    close_ = engine::Handle<engine::ui::Button>(*close);

    apartmentScene.UpdateUI(false, {}, 0.3f);
    std::string key;
    // The same key is handed back once the effect calls back; the lambda holds a copy because the
    // local is gone by then.
    KestovaHelper2::AppendInputBusy(key);
    SceneEffectHelper::ScaleFadeInEffect(*panel, [key] { KestovaHelper2::DeleteInputBusy(key); });
    if (auto sprite = FindUiSprite(config_.icon())) icon->SetSprite(sprite);
    price->SetText("x" + std::to_string(config_.number));
    RoomEvents::previewEdit.Invoke(config_.object_id, config_.id(), config_.theme_prefab, true);

    engine::Handle<ContextMenuUnlock> self(*this);
    auto no = [self] {
        if (self) self->Finish(false);
    };
    close->onClick().AddListener(*this, no);
    cancel->onClick().AddListener(*this, no);
    save->onClick().AddListener(*this, [self] {
        if (!self) return;
        auto inventory = BoosterHelper::Inventory();
        // A missing inventory counts as unpaid, just like a refused spend: the popup then closes
        // with false and the tips popup opens.
        const bool paid =
            inventory && inventory->UseBooser(BuildActivityHelper::kToken, self->config_.number);
        // Fetched before Finish, which removes this listener and may destroy the popup.
        engine::World& world = self->world();
        self->Finish(paid);
        if (paid) {
            AudioHelper::GetSound(world).Play("build_confirm.wav");
            return;
        }
        if (!MySceneManager::GetDefault().Popup<PlayLevelTipsScene>(kTips, &SceneEffects::ScaleFadeInEffect))
            engine::LogError(engine::JoinText("The tokens tip \"", kTips, "\" is missing"));
    });
}

void ContextMenuUnlock::Finish(bool result) {
    // A second press during the scale-out, such as Close right after Save, must not report again.
    if (finished_) return;
    finished_ = true;
    // Taken first: the callback may start what ends this popup.
    auto callback = std::move(callback_);
    callback_ = nullptr;
    if (callback) callback(result);
    if (VisableScene* scene = scene_.get()) scene->UpdateUI(true, {}, 0.3f);
    for (auto* button : {close_.get(), cancel_.get(), save_.get()})
        if (button) button->onClick().RemoveAllListeners();
    std::string key;
    KestovaHelper2::AppendInputBusy(key);
    engine::Handle<engine::GameObject> self(gameObject());
    auto destroy = [key, self] {
        // Released before the handle is tested, so input is freed even if the popup has already
        // gone.
        KestovaHelper2::DeleteInputBusy(key);
        if (self) self->world().Destroy(*self);
    };
    if (engine::GameObject* panel = panel_.get())
        SceneEffectHelper::ScaleFadeOutEffect(panel->transform(), destroy);
    else
        destroy();
    // The theme is read after the callback has run, so one saved there is what the preview ends
    // on; without a saved theme the event carries an empty text.
    RoomEvents::previewEditEnd.Invoke(
        config_.object_id,
        DecorationHelper::SavedTheme(DecorationHelper::ApartmentRoomId, config_.object_id));
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ContextMenuUnlock);

}  // namespace kestova
