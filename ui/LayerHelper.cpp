/*
 * Shows bubbles next to an anchor, on a layer that covers the whole canvas and closes them when
 * tapped. Each anchored method makes the layer first, then builds its bubble at the anchor and
 * moves it onto the layer, so destroying the layer removes everything. Messages and booster lists
 * share a Closing record among their callbacks; it lets the bubble close once, with a pop-out
 * before the layer goes. The button menu closes at once instead, and the picture message has no
 * anchor and uses its own prefab's background.
 */
#include "ui/LayerHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/EscapeInputHelper.h"
#include "framework/PrefabSource.h"
#include "framework/TransformExtension.h"
#include "ui/SceneEffectHelper.h"
#include "ui/TapAreas.h"

namespace kestova {
namespace {

// Lives on a catcher layer: its back-key handler goes with it, also when a screen takes the layer down.
class BubbleBackKey : public engine::Component {
public:
    PressBackEventHandler handler;

protected:
    void OnDestroy() override {
        // Exists is asked first so that a layer taken down late does not reach for a helper that
        // is already gone.
        if (handler && EscapeInputHelper::Exists()) EscapeInputHelper::Get().Remove(handler);
    }
};

// The layer becomes a child of the canvas and not of the anchor, so it can cover the whole canvas.
// An anchor outside any canvas gives null, and the callers then show nothing.
engine::GameObject* MakeCatcher(engine::Transform& anchor, const char* name) {
    auto* canvas = anchor.gameObject().GetComponentInParent<engine::ui::Canvas>();
    if (canvas == nullptr) {
        engine::LogError("A bubble's anchor \"" + anchor.gameObject().name() + "\" lies under no canvas");
        return nullptr;
    }
    engine::GameObject& layer = anchor.gameObject().world().CreateObject(name, &canvas->transform());
    layer.SetLayer(canvas->gameObject().layer());
    engine::ui::RectData d;
    // Anchors at opposite corners with no size difference make the layer exactly as large as the
    // canvas, at any screen size.
    d.anchorMin = {0, 0};
    d.anchorMax = {1, 1};
    d.sizeDelta = {0, 0};
    layer.AddComponent<engine::ui::RectTransform>().SetData(d);
    layer.AddComponent<UIEmpty>();
    return &layer;
}

// Made at the anchor with the template's offset, then moved onto the layer where it stands.
engine::GameObject* MakeBubble(engine::Transform& anchor, engine::GameObject& layer, const std::string& prefab) {
    engine::GameObject* bubble = PrefabSource::Create(prefab, &anchor);
    if (bubble == nullptr) return nullptr;
    // Keeps the world position, so the bubble stays beside the anchor although its new parent is
    // the canvas-wide layer.
    bubble->transform().SetParent(&layer.transform(), true);
    return bubble;
}

void SetFirstText(engine::GameObject& root, const std::string& value) {
    if (auto* text = root.GetComponentInChildren<engine::ui::Text>(true)) text->SetText(value);
}

// Grows from 0 to 1.1 in 0.15 s and settles at 1 in 0.05 s, 0.2 s in all. PopOut runs the same
// steps backwards.
engine::SequenceHandle PopIn(engine::Transform& bubble) {
    return TransformExtension::DOScale(bubble, 0.0f, 1.1f, 0.15f, 1.0f, 0.05f);
}

engine::SequenceHandle PopOut(engine::Transform& bubble) {
    return TransformExtension::DOScale(bubble, 1.0f, 1.1f, 0.05f, 0.0f, 0.15f);
}

// What a bubble's closing needs, shared by the tap and the back key so it closes only once.
struct Closing {
    // Handles, because the screen can destroy the layer or bubble while this record is still held
    // by callbacks.
    engine::Handle<engine::GameObject> layer;
    engine::Handle<engine::GameObject> bubble;
    std::function<void()> closed;
    bool done = false;

    static void Close(const std::shared_ptr<Closing>& c) {
        if (c->done) return;
        // Set before the pop-out starts, so a tap or back key during its 0.2 s does not start a
        // second closing.
        c->done = true;
        engine::GameObject* layer = c->layer.get();
        // When the layer was taken down from outside, the closed callback is not called.
        if (layer == nullptr) return;
        if (auto* back = layer->GetComponent<BubbleBackKey>()) {
            // Taken out now and not with the layer, so that during the pop-out the back key
            // already goes to whatever lies beneath.
            if (back->handler && EscapeInputHelper::Exists()) EscapeInputHelper::Get().Remove(back->handler);
        }
        // The layer is destroyed before the closed callback, so that callback may open another
        // bubble at once.
        auto finish = [c] {
            if (engine::GameObject* l = c->layer.get()) l->world().Destroy(*l);
            if (c->closed) c->closed();
        };
        engine::GameObject* bubble = c->bubble.get();
        if (bubble == nullptr) {
            finish();
            return;
        }
        PopOut(bubble->transform()).OnComplete(finish);
    }
};

// After the pop-in, a tap on the layer (or on the bubble) closes it.
void ArmTap(const std::shared_ptr<Closing>& c) {
    engine::GameObject* layer = c->layer.get();
    // The back key may have closed the bubble during the pop-in; then no button is added.
    if (layer == nullptr || c->done) return;
    auto& button = layer->AddComponent<engine::ui::Button>();
    engine::Handle<engine::ui::Button> h(button);
    button.onClick().AddListener([c, h] {
        if (auto* b = h.get()) b->onClick().RemoveAllListeners();
        Closing::Close(c);
    });
}

}  // namespace

// Has neither pop animation nor back-key handler: a tap beside the menu destroys the layer at
// once. If the menu prefab is missing, the empty layer is still returned and a tap still removes
// it.
engine::GameObject* LayerHelper::CreateButton(engine::Transform& anchor, const std::string& buttonBackPrefab,
                                              const std::vector<ButtonConfig>& buttons) {
    engine::GameObject* layer = MakeCatcher(anchor, "Button_Background");
    if (layer == nullptr) return nullptr;
    engine::Handle<engine::GameObject> layerHandle(*layer);
    auto& back = layer->AddComponent<engine::ui::Button>();
    back.onClick().AddListener([layerHandle] {
        if (engine::GameObject* l = layerHandle.get()) l->world().Destroy(*l);
    });
    engine::GameObject* menu = MakeBubble(anchor, *layer, buttonBackPrefab);
    if (menu == nullptr) return layer;
    for (const ButtonConfig& config : buttons) {
        engine::GameObject* made = PrefabSource::Create(config.prefab, &menu->transform());
        // An entry whose prefab is missing is left out and the others are still made.
        if (made == nullptr) continue;
        SetFirstText(*made, config.label);
        auto* button = made->GetComponentInChildren<engine::ui::Button>(true);
        if (button == nullptr) continue;
        // Copied, because the listener outlives the caller's list of configurations.
        auto onClick = config.onClick;
        button->onClick().AddListener([layerHandle, button, onClick] {
            // The menu goes first, so the action sees it closed; the button stays reachable to the end of
            // the frame, which is what the action is given.
            engine::GameObject* l = layerHandle.get();
            if (l == nullptr) return;
            l->world().Destroy(*l);
            if (onClick) onClick(button);
        });
    }
    return layer;
}

// The adjust callback sees the bubble at its place on the layer, before its text is set and before
// the pop-in scales it. Without a bubble it is not called.
engine::GameObject* LayerHelper::CreateMessage(engine::Transform& anchor, const std::string& prefab,
                                               const std::string& label,
                                               std::function<void(engine::Transform&)> adjust,
                                               std::function<void()> closed) {
    engine::GameObject* layer = MakeCatcher(anchor, "Background");
    if (layer == nullptr) return nullptr;
    auto c = std::make_shared<Closing>();
    c->layer = engine::Handle<engine::GameObject>(*layer);
    c->closed = std::move(closed);
    engine::GameObject* bubble = MakeBubble(anchor, *layer, prefab);
    if (bubble != nullptr) {
        c->bubble = engine::Handle<engine::GameObject>(*bubble);
        if (adjust) adjust(bubble->transform());
        SetFirstText(*bubble, label);
    }
    // The handler is registered before the pop-in ends, so the back key can close the message
    // earlier than a tap can.
    auto& back = layer->AddComponent<BubbleBackKey>();
    engine::Handle<engine::GameObject> layerHandle(*layer);
    back.handler = PressBackEventHandler::FromFunction(&back, [c, layerHandle] {
        // A layer already gone (its screen closed) lets the key through.
        if (!layerHandle.get()) return false;
        Closing::Close(c);
        return true;
    });
    EscapeInputHelper::Get().Append(back.handler, kBackKeyOrder);
    if (bubble == nullptr) {
        // There is no pop-in whose end could arm the tap, so it is armed at once; otherwise the
        // invisible layer would stay until the back key.
        ArmTap(c);
    } else {
        PopIn(bubble->transform()).OnComplete([c] { ArmTap(c); });
    }
    return layer;
}

// Works like CreateMessage but without a back-key handler or a closed callback, so only a tap
// closes it. Closing::Close allows for both being absent.
engine::GameObject* LayerHelper::CreateBoosters(engine::Transform& anchor, const std::vector<BoosterConfig>& boosters) {
    engine::GameObject* layer = MakeCatcher(anchor, "Background");
    if (layer == nullptr) return nullptr;
    auto c = std::make_shared<Closing>();
    c->layer = engine::Handle<engine::GameObject>(*layer);
    engine::GameObject* bubble = MakeBubble(anchor, *layer, kBoosterBubble);
    if (bubble == nullptr) {
        ArmTap(c);
        return layer;
    }
    c->bubble = engine::Handle<engine::GameObject>(*bubble);
    for (const BoosterConfig& booster : boosters) {
        if (engine::GameObject* row = PrefabSource::Create(kBoosterRow, &bubble->transform()))
            row->SendMessage("ReceiveMessage", std::any(booster));
    }
    PopIn(bubble->transform()).OnComplete([c] { ArmTap(c); });
    return layer;
}

// Needs no anchor or canvas, as the prefab is created without a parent. If it has no button on
// "background", the picture is returned as it is, with no fade-in and no tap to close it.
engine::GameObject* LayerHelper::CreateTextureMessage(const std::shared_ptr<engine::Sprite>& sprite) {
    engine::GameObject* made = PrefabSource::Create(kPicture, nullptr);
    if (made == nullptr) return nullptr;
    if (engine::Transform* picture = made->transform().Find("background/image")) {
        if (auto* image = picture->gameObject().GetComponent<engine::ui::Image>()) {
            image->SetSprite(sprite);
            // Comes after SetSprite, since the size is taken from the sprite.
            image->SetNativeSize();
        }
    }
    engine::Transform* back = made->transform().Find("background");
    auto* button = back != nullptr ? back->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    if (button == nullptr) return made;
    engine::Handle<engine::ui::Button> h(*button);
    engine::Handle<engine::GameObject> root(*made);
    SceneEffectHelper::ScaleFadeInEffect(*back, [h, root] {
        engine::ui::Button* b = h.get();
        if (b == nullptr) return;
        // The listener is added only once the fade-in has ended, so an early tap cannot start the
        // fade-out while the picture is still growing.
        b->onClick().AddListener([h, root] {
            engine::ui::Button* pressed = h.get();
            if (pressed == nullptr) return;
            pressed->onClick().RemoveAllListeners();
            SceneEffectHelper::ScaleFadeOutEffect(pressed->transform(), [root] {
                if (engine::GameObject* r = root.get()) r->world().Destroy(*r);
            });
        });
    });
    return made;
}

}  // namespace kestova
