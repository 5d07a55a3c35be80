/*
 * Keeps one overlay object per sorting order in a shared table and builds it on first request. A
 * lookup returns the stored helper while it is alive and belongs to the requested world; otherwise
 * a new object takes over the slot.
 */
#include "ui/UIEffectHelper.h"

#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "framework/SingletonClass.h"

namespace kestova {
namespace {

struct Overlays {
    std::map<int16_t, engine::Handle<UIEffectHelper>> byOrder;
};

}  // namespace

UIEffectHelper& UIEffectHelper::Get(int16_t orderLayer) {
    // Needs a current world, as the pointer is dereferenced unchecked.
    return Get(*engine::World::Current(), orderLayer);
}

UIEffectHelper& UIEffectHelper::Get(engine::World& world, int16_t orderLayer) {
    auto& table = SingletonClass<Overlays>::Get().byOrder;
    // An order not seen before gets an empty handle here. The reference stays valid if other
    // orders are added meanwhile, because map insertion does not move entries.
    engine::Handle<UIEffectHelper>& slot = table[orderLayer];
    // A handle dies with its object, and every object dies with its world.
    if (UIEffectHelper* live = slot.get(); live != nullptr && &live->world() == &world) return *live;

    engine::GameObject& go = world.CreateObject("UIEffect");
    go.SetLayer(engine::Layers::kUI);
    auto& helper = go.AddComponent<UIEffectHelper>();
    auto& scaler = go.AddComponent<engine::ui::CanvasScaler>();
    scaler.settings.scaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
    scaler.settings.referenceResolution = {1920, 1080};
    scaler.settings.screenMatchMode = engine::ui::ScreenMatchMode::MatchWidthOrHeight;
    scaler.settings.matchWidthOrHeight = 0;
    auto& canvas = go.AddComponent<kestova::UICanvas>();
    canvas.UpdateLayer(orderLayer);
    helper.UICanvas = engine::Handle<kestova::UICanvas>(canvas);
    engine::ui::RectTransform& rect = canvas.canvas().rectTransform();
    // Works on a copy and writes it back, so fields other than the anchors keep their values.
    engine::ui::RectData d = rect.data();
    d.anchorMin = {0, 0};
    d.anchorMax = {0, 0};
    rect.SetData(d);
    slot = engine::Handle<UIEffectHelper>(helper);
    return helper;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UIEffectHelper);

}  // namespace kestova
