/*
 * Builds short-lived interface objects from prefabs and ties their removal to tweens, callbacks or
 * a matching call. Badges, spinners and effect holders are found again by a fixed name among the
 * direct children of their parent, so no caller has to keep a pointer. Flying labels go on the top
 * overlay and destroy themselves when their movement ends. Effects take turns on five layers
 * through a counter shared across the current world. The reward sequence combines these parts: it
 * locks input, plays a gift animation, then unlocks and opens a popup. Delayed callbacks hold
 * handles to the objects they remove, since those may be gone by then.
 */
#include "ui/KestovaHelper2.h"

#include <cmath>
#include <numbers>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/PropertyTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/EscapeInputHelper.h"
#include "framework/HandSystemHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonClass.h"
#include "framework/TransformExtension.h"
#include "ui/BundleSprites.h"
#include "ui/PopupStarts.h"
#include "ui/SpinnerMark.h"
#include "ui/UIEffectHelper.h"

namespace kestova::KestovaHelper2 {
namespace {

// The index only counts up; it is reduced to one of the five names where it is used, so it also
// serves as the number of effects made.
struct EffectLayers {
    std::vector<std::string> names{"ui_effect_layer_1", "ui_effect_layer_2", "ui_effect_layer_3",
                                   "ui_effect_layer_4", "ui_effect_layer_5"};
    int index = 0;
    // The world the count belongs to: a new world starts again at the first layer.
    engine::Handle<engine::GameObject> worldMark;
};

// Finds the shared counter and restarts it when its marker object is gone or belongs to another
// world. The marker is persistent so that a scene change alone does not restart the count.
EffectLayers& Layers(engine::World& world) {
    EffectLayers& state = SingletonClass<EffectLayers>::Get();
    engine::GameObject* mark = state.worldMark.get();
    if (mark == nullptr || &mark->world() != &world) {
        engine::GameObject& made = world.CreateObject("_ui_effect_layers");
        made.SetPersistent(true);
        state.worldMark = engine::Handle<engine::GameObject>(made);
        state.index = 0;
    }
    return state;
}

// The root is set separately from the children, since particles and cameras pick objects by each
// object's own layer.
void SetLayerDeep(engine::Transform& root, int layer) {
    root.gameObject().SetLayer(layer);
    for (engine::Transform* child : TransformExtension::GetAllChilds(root))
        child->gameObject().SetLayer(layer);
}

engine::Transform& Overlay() {
    return UIEffectHelper::Get(UIEffectHelper::kTopOrder).root();
}

// A particle effect on the top overlay, drawn by the interface's camera above every screen.
engine::GameObject* OverlayParticles(const std::string& name, engine::Transform& parent) {
    engine::GameObject* fx = PrefabSource::Create(name, &parent);
    if (fx == nullptr) return nullptr;
    // The layer decides which camera sees the particles, and the sorting order on the next line
    // decides what they are drawn above. Both are needed.
    SetLayerDeep(fx->transform(), engine::Layers::kUI);
    ParticleSystemExtension::UpdateParticleSystemLayer(fx->transform(), UIEffectHelper::kTopOrder);
    return fx;
}

// Looks one level down only, so a badge or spinner belonging to a nested button is not mistaken
// for this one's. Children that are no longer alive are passed over, so a removed one does not
// block a new one.
engine::Transform* DirectChild(engine::Transform& parent, const std::string& name) {
    for (engine::Transform* child : parent.children()) {
        if (child->gameObject().IsAlive() && child->gameObject().name() == name) return child;
    }
    return nullptr;
}

// Without the localisation table the key itself serves as the format, so the caller still gets a
// string.
std::string FormatNumber(const std::string& key, int64_t value) {
    auto table = LocalizationHelper::Get("NormalRegions");
    std::string format = table ? table->GetString(key) : key;
    return LocalizationHelper::Format(format, {std::to_string(value)});
}

}  // namespace

const std::vector<std::string>& layers() {
    return SingletonClass<EffectLayers>::Get().names;
}

// Goes through Layers, so asking may itself create the marker and reset the count in a new world.
// Without a current world it gives 0.
int layerIndex() {
    engine::World* world = engine::World::Current();
    return world != nullptr ? Layers(*world).index : 0;
}

// The holder carries both the particles and a camera that sees just their layer. When the effect
// prefab is missing, the empty holder is still returned and a layer is still used up.
engine::GameObject* CreateEffect(engine::Transform& transform, const std::string& prefab, float localScale,
                                 engine::Vec3 localPosition) {
    engine::GameObject* holder = PrefabSource::Create(kEffectHolder, &transform);
    if (holder == nullptr) return nullptr;
    EffectLayers& state = Layers(transform.gameObject().world());
    // Indices 0 to 4 take the five layers in turn and index 5 comes back to the first. A sixth
    // effect alive at the same time therefore shares a layer with the first, and each one's camera
    // sees both.
    const std::string& layerName = state.names[static_cast<size_t>(state.index) % state.names.size()];
    ++state.index;
    const int layer = engine::Layers::NameToLayer(layerName);
    // StopEffect searches for this name, so it must stay the same as the constant used there.
    holder->SetName(kEffectHolder);
    if (engine::GameObject* effect = PrefabSource::Create(prefab, &holder->transform())) {
        SetLayerDeep(effect->transform(), layer);
        // Multiplies the prefab's own scale: a localScale of 1 makes it 100 times larger, 0.5
        // makes it 50 times.
        effect->transform().SetLocalScale(effect->transform().localScale() * (localScale * 100));
    }
    TransformExtension::ShaderRecover(&holder->transform());
    holder->transform().SetLocalPosition(localPosition);
    holder->transform().SetAsFirstSibling();
    if (auto* camera = holder->GetComponentInChildren<engine::Camera>(true)) {
        float height = 0;
        if (engine::RenderSystem* render = engine::RenderSystem::Current())
            height = static_cast<float>(render->screenSize().height);
        // The orthographic size is half the view's height, so this gives 100 pixels to a unit: a
        // screen 1920 high gives 9.6, a view of 19.2 units. Without a render system the size is 0.
        camera->orthographicSize = height * 0.005f;
        camera->cullingMask = 1u << layer;
    }
    return holder;
}

// Removes one holder per call; a parent with several effects needs a call for each.
void StopEffect(engine::Transform& transform) {
    if (engine::Transform* holder = DirectChild(transform, kEffectHolder))
        transform.gameObject().world().Destroy(holder->gameObject());
}

// The label is moved by a curve tween, with the trail as its child so that it follows along.
// Returns null when the label prefab is missing; a missing text, trail or burst leaves the rest
// working.
engine::GameObject* FlyText(const std::string& text, engine::Vec3 position, engine::Vec3 endPosition,
                            float duration, const std::string& prefab) {
    engine::GameObject* label = PrefabSource::Create(prefab, &Overlay());
    if (label == nullptr) return nullptr;
    label->transform().SetPosition(position);
    if (auto* t = label->GetComponentInChildren<engine::ui::Text>(true)) t->SetText(text);
    if (engine::GameObject* trail = OverlayParticles(kTrail, label->transform()))
        trail->transform().SetLocalScale({2, 2, 2});
    engine::Handle<engine::GameObject> h(*label);
    TransformExtension::DOBeizer(label->transform(), duration, endPosition).OnComplete([h] {
        engine::GameObject* go = h.get();
        if (go == nullptr) return;
        // The landing point is read before the label is destroyed. The burst goes on the overlay
        // and not under the label, or it would vanish with it.
        const engine::Vec3 at = go->transform().position();
        go->world().Destroy(*go);
        if (engine::GameObject* burst = OverlayParticles(kBurst, Overlay()))
            burst->transform().SetPosition(at);
    });
    return label;
}

// Rising and fading are separate tweens that end together. With a duration of 1 the item stays
// opaque for 0.2 s and fades over the remaining 0.8 s while it rises for the whole second.
engine::GameObject* FlyText(const std::string& icon, const std::string& content, engine::Vec3 position,
                            float duration) {
    engine::GameObject* item = PrefabSource::Create(kRewardItem, &Overlay());
    if (item == nullptr) return nullptr;
    if (engine::Transform* i = item->transform().Find("icon")) {
        // Only the loader's index is asked: the name may come from a configuration or a download.
        if (auto* image = i->gameObject().GetComponent<engine::ui::Image>())
            image->SetSprite(BundleSprites::Get(icon));
    }
    if (engine::Transform* n = item->transform().Find("number")) {
        if (auto* text = n->gameObject().GetComponent<engine::ui::Text>()) text->SetText(content);
    }
    item->transform().SetPosition(position);
    for (auto* graphic : item->GetComponentsInChildren<engine::ui::Graphic>(true)) {
        engine::TweenAlpha(*graphic, &engine::ui::Graphic::color, &engine::ui::Graphic::SetColor, 0,
                           0.8f * duration)
            .SetDelay(0.2f * duration);
    }
    // A shadow keeps a colour of its own which the loop over the graphics does not touch, so it
    // would stay visible behind the faded text. Only the alpha goes to 0; the hue is kept.
    for (auto* shadow : item->GetComponentsInChildren<engine::ui::Shadow>(true)) {
        engine::Color faded = shadow->effectColor;
        faded.a = 0;
        engine::TweenProperty<engine::Color>(
            *shadow, [](const engine::ui::Shadow& s) { return s.effectColor; },
            [](engine::ui::Shadow& s, engine::Color c) { s.effectColor = c; }, faded, 0.8f * duration)
            .SetDelay(0.2f * duration);
    }
    engine::Handle<engine::GameObject> h(*item);
    // The end of the rise is what removes the item, and the handle covers an item already removed
    // by then.
    engine::MoveY(item->transform(), position.y + 1.1f, duration).OnComplete([h] {
        if (engine::GameObject* go = h.get()) go->world().Destroy(*go);
    });
    return item;
}

// A booster with minutes is shown as a time, otherwise as an amount: number 3 with minute 0 gives
// "+3", while minute 30 goes to NumbersMinutes and the number is not shown.
engine::GameObject* FlyBooster(const BoosterConfig& booster, engine::Vec3 position, float duration) {
    const std::string icon = "icon_" + booster.booster + ".png";
    const std::string content =
        booster.minute <= 0 ? "+" + std::to_string(booster.number) : NumbersMinutes(booster.minute);
    return FlyText(icon, content, position, duration);
}

// Integer division drops the rest: 59 stays minutes, 60 is 1 hour and 150 is 2 hours.
std::string NumbersMinutes(int64_t minute) {
    if (minute < 60) return FormatNumber("numbers_minute", minute);
    return FormatNumber("numbers_hours", minute / 60);
}

// Overwrites the key passed in, so use a fresh string for each lock; a key overwritten while still
// held can no longer be released.
void AppendInputBusy(std::string& key) {
    engine::World* world = engine::World::Current();
    // The visual stream: a lock taken during a level must not change a seeded run.
    // Without one, keys still differ, or one holder's release would free another's lock.
    std::random_device device;
    // Without a world, two draws from the device fill the 64-bit seed, one of them shifted into
    // the upper half.
    key = world != nullptr ? world->visualRandom().NewGuid()
                           : engine::Random((uint64_t(device()) << 32) ^ device()).NewGuid();
    // The same key is entered in both helpers, one for the back key and one for taps.
    // DeleteInputBusy must take it out of both.
    EscapeInputHelper::Get().AppendBusy(key);
    HandSystemHelper::Get().AppendBusy(key);
}

void DeleteInputBusy(const std::string& key) {
    EscapeInputHelper::Get().RemoveBusy(key);
    HandSystemHelper::Get().RemoveBusy(key);
}

// One badge per parent: a second call changes nothing, not even the position of the badge already
// there.
void CreateExclamationMark(engine::Transform& transform, engine::Vec2 localPosition) {
    if (DirectChild(transform, ExclamationMark_String) != nullptr) return;
    engine::GameObject* badge = PrefabSource::Create(kBadge, &transform);
    if (badge == nullptr) return;
    badge->SetName(ExclamationMark_String);
    if (auto* rect = badge->GetComponent<engine::ui::RectTransform>()) {
        engine::ui::RectData d = rect->data();
        d.anchoredPosition = localPosition;
        rect->SetData(d);
    }
    engine::Transform* label = badge->transform().Find("label");
    engine::TweenManager* tweens = engine::TweenRunner::For(transform.gameObject().world());
    // Without a label or a tween manager the badge still shows, only without movement.
    if (label == nullptr || tweens == nullptr) return;
    const float a0 = label->localEulerAngles().z;
    engine::Handle<engine::GameObject> h(label->gameObject());
    // One round takes 2.5 s: 0.5 s up to 35, 1 s of swinging, 0.5 s back to 0 and 0.5 s of rest.
    // It loops without end, with the label set as its target.
    engine::SequenceHandle seq = tweens->CreateSequence();
    seq.SetTarget(engine::TargetOf(label->gameObject()));
    seq.Append(engine::LocalMoveY(*label, 35, 0.5f));
    seq.Append(engine::TweenProgress(
        *tweens,
        [h, a0](float t) {
            if (engine::GameObject* l = h.get()) {
                engine::Vec3 e = l->transform().localEulerAngles();
                // Two full swings of 15 degrees around the starting angle as t goes from 0 to 1: t
                // = 0.125 gives +15, t = 0.375 gives -15, and t = 1 is back at the start, so the
                // next round begins without a jump.
                e.z = a0 + 15 * std::sin(std::numbers::pi_v<float> * 4 * t);
                l->transform().SetLocalEulerAngles(e);
            }
        },
        1.0f));
    seq.Append(engine::LocalMoveY(*label, 0, 0.5f));
    seq.AppendInterval(0.5f);
    seq.SetLoops(-1);
}

void DestoryExclamationMark(engine::Transform& transform) {
    if (engine::Transform* badge = DirectChild(transform, ExclamationMark_String))
        transform.gameObject().world().Destroy(badge->gameObject());
}

// Blocks the button and puts a spinner in place of its text until DeleteButtonLoading. The
// blocking comes before the spinner check, so a repeated call also blocks a button that was made
// interactable in between.
void AppendButtonLoading(engine::ui::Button* button, bool gray_button) {
    if (button == nullptr) return;
    button->SetInteractable(false);
    if (gray_button) TransformExtension::SetGrayTransform(&button->transform(), true);
    engine::Transform& own = button->transform();
    // A second call keeps the one spinner, and the text it switched off.
    if (DirectChild(own, ___LOADING_IMAGE) != nullptr) return;
    engine::ui::Text* text = nullptr;
    for (auto* t : button->gameObject().GetComponentsInChildren<engine::ui::Text>(true)) {
        // Takes the first text that is enabled. One that was already off is skipped, so that it is
        // not switched on at the end.
        if (t->enabled()) {
            text = t;
            break;
        }
    }
    if (text != nullptr) text->SetEnabled(false);
    engine::GameObject* spinner = PrefabSource::Create(kSpinner, &own);
    if (spinner == nullptr) return;
    spinner->SetName(___LOADING_IMAGE);
    auto& mark = spinner->AddComponent<SpinnerMark>();
    // The spinner itself remembers which text it replaced, so DeleteButtonLoading needs nothing
    // but the button.
    if (text != nullptr) mark.disabledText = engine::Handle<engine::ui::Text>(*text);
}

// Undoes AppendButtonLoading and can also be called without it: the button then becomes
// interactable and loses its gray, whatever state it was in.
void DeleteButtonLoading(engine::ui::Button* button) {
    if (button == nullptr) return;
    button->SetInteractable(true);
    TransformExtension::SetGrayTransform(&button->transform(), false);
    engine::Transform& own = button->transform();
    engine::Transform* spinner = DirectChild(own, ___LOADING_IMAGE);
    engine::ui::Text* text = nullptr;
    if (spinner != nullptr) {
        if (auto* mark = spinner->gameObject().GetComponent<SpinnerMark>()) text = mark->disabledText.get();
    }
    // With no spinner, or with a remembered text that no longer exists, the child named "label" is
    // switched on instead.
    if (text == nullptr) {
        if (engine::Transform* label = own.Find("label"))
            text = label->gameObject().GetComponent<engine::ui::Text>();
    }
    if (text != nullptr) text->SetEnabled(true);
    // Destroyed last, because the text to restore was read from its mark.
    if (spinner != nullptr) own.gameObject().world().Destroy(spinner->gameObject());
}

// The action waits for the popup's closed state. If the popup cannot be opened, it does not run.
void ShareScreenshot(const std::string& title, const std::string& subject, std::function<void()> action) {
    BaseScene* scene = MySceneManager::GetDefault().Popup<BaseScene>(
        kShareScene, &SceneEffects::ScaleFadeInEffect, &SceneEffects::ScaleFadeOutEffect);
    if (scene == nullptr) return;
    if (auto* start = scene->gameObject().GetComponentInChildren<IShareSceneStart>(true))
        start->OnStart(title, subject);
    if (action) {
        scene->AddListener([action](const std::string& state, BaseScene*) {
            if (state == BaseScene::_Closed) action();
        });
    }
}

// Returns at once; the popup opens from a callback 4 s later, which is why everything it needs is
// captured by value.
void ShowRewardScene(const std::string& titleContent, const std::string& reward_button_content,
                     const BoosterPackageConfig& package, std::function<void()> action,
                     const std::string& prefab, std::function<void()> record) {
    engine::World* world = engine::World::Current();
    engine::TweenManager* tweens = world != nullptr ? engine::TweenRunner::For(*world) : nullptr;
    // Left before the input lock is taken, since without tweens no callback would come to release
    // it. Neither the action nor the record runs in that case.
    if (tweens == nullptr) return;
    engine::World* w = world;
    engine::SequenceHandle sounds = tweens->CreateSequence();
    // Each time is measured from the start of the sequence, not from the previous sound.
    for (float at : {1.28f, 2.134f, 3.054f})
        sounds.InsertCallback(at, [w] { AudioHelper::GetSound(*w).Play(kJump, false, {}); });

    engine::Handle<engine::GameObject> gift;
    if (engine::GameObject* made = PrefabSource::Create(prefab, nullptr)) {
        made->transform().SetPosition({0, -3, 0});
        SetLayerDeep(made->transform(), engine::Layers::kUI);
        gift = engine::Handle<engine::GameObject>(*made);
    } else {
        engine::LogError("Reward animation \"" + prefab + "\" is missing; the reward popup opens without it");
    }
    std::string key;
    AppendInputBusy(key);
    // Timed by the tween manager and tied to no object, so the lock is released whatever happens to the gift.
    engine::SequenceHandle open = tweens->CreateSequence();
    open.AppendInterval(4.0f);
    open.AppendCallback([key, gift, titleContent, reward_button_content, package, action, record] {
        DeleteInputBusy(key);
        // The gift stays for another half second so that it does not disappear before the popup
        // begins to show.
        if (engine::GameObject* g = gift.get()) g->world().Destroy(*g, 0.5f);
        // A filled hook opens the popup in place of the default scene. It must return the scene,
        // or null to stop here.
        auto& opener = PopupHooks::Get().rewardScene;
        BaseScene* scene =
            opener ? opener(package, action, record)
                   : MySceneManager::GetDefault().Popup<BaseScene>(
                         kRewardScene, &SceneEffects::ColorFadeInEffect, &SceneEffects::ScaleFadeOutEffect);
        if (scene == nullptr) return;
        if (auto* start = scene->gameObject().GetComponentInChildren<IRewardSceneStart>(true)) {
            // The record is handed over before OnStart, so it is already in place if starting the
            // scene leads to the grant.
            start->SetRecordWithGrant(record);
            start->OnStart(titleContent, reward_button_content, package, action);
        }
    });
}

}  // namespace kestova::KestovaHelper2
