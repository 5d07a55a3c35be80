/*
 * Keeps one stretched image on its own canvas and fades its alpha as screens come and go. Awake
 * builds both transparent and untappable; UpdateLayer then walks the stacks of all scene managers
 * to set tap blocking, order and fade. Install puts a callback in GrayLayerHook that fetches the
 * singleton when called.
 */
#include "ui/BackgroundHelper.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameObject.h"
#include "engine/tween/PropertyTweens.h"
#include "engine/ui/RectTransform.h"
#include "framework/GrayLayerHook.h"
#include "framework/MySceneManager.h"

namespace kestova {

void BackgroundHelper::Awake() {
    auto& canvas = gameObject().AddComponent<kestova::UICanvas>();
    UICanvas = engine::Handle<kestova::UICanvas>(canvas);
    canvas.SetGraphicRaycaster(false);
    engine::ui::RectTransform& rect = canvas.canvas().rectTransform();
    engine::ui::RectData d = rect.data();
    d.anchorMin = {0, 0};
    d.anchorMax = {0, 0};
    rect.SetData(d);

    engine::GameObject& back = world().CreateObject("Background", &transform());
    // Anchors at opposite corners with no size delta make the image fill its parent at whatever
    // size that has.
    engine::ui::RectData full;
    full.anchorMin = {0, 0};
    full.anchorMax = {1, 1};
    full.sizeDelta = {0, 0};
    back.AddComponent<engine::ui::RectTransform>().SetData(full);
    auto& image = back.AddComponent<engine::ui::Image>();
    image.SetColor({0, 0, 0, 0});
    Background = engine::Handle<engine::ui::Image>(image);
}

void BackgroundHelper::UpdateLayer(float grayColor) {
    kestova::UICanvas* canvas = UICanvas.get();
    engine::ui::Image* image = Background.get();
    if (canvas == nullptr || image == nullptr) return;

    // Tap blocking counts the scenes in the hierarchy, while order and grey below count the
    // stacked ones, so the two can change at different times.
    size_t inHierarchy = 0;
    for (MySceneManager* m : MySceneManager::All()) inHierarchy += m->GetScenesInHierarchy().size();
    canvas->SetGraphicRaycaster(inHierarchy > 1);

    size_t stacked = 0;
    int highest = INT_MIN;
    for (MySceneManager* m : MySceneManager::All()) {
        for (BaseScene* scene : m->GetScenes()) {
            ++stacked;
            highest = std::max(highest, scene->GetLayer());
        }
    }
    float target = grayColor;
    // With scenes on layers 100 and 200 the canvas goes to 160, between them. With one scene or
    // none it keeps its last layer and fades out, so the INT_MIN start value is not used in the
    // subtraction.
    if (stacked > 1) {
        canvas->UpdateLayer(highest - kBelowTop);
    } else {
        target = 0;
    }
    // A new fade does not stop one still running; both write the alpha until each ends.
    engine::TweenAlpha(*image, &engine::ui::Image::color, &engine::ui::Image::SetColor, target, kFadeSeconds)
        .SetUpdate(engine::UpdateType::Unscaled);
}

void BackgroundHelper::Install() {
    GrayLayerHook::Install([](float grayColor) { BackgroundHelper::Get().UpdateLayer(grayColor); });
}

}  // namespace kestova
