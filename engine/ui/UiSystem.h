// Runs the interface each frame: places canvases on the screen, lays them out, builds and draws their meshes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class Camera;
class RenderSystem;
class RenderQueue;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Graphic;
class RectTransform;

// One graphic ready to draw: vertices in screen pixels (origin top-left, y down).
struct UiDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::optional<PixelRect> clip;
    bool untextured = false;  // drawn in its vertex colours only
};

// Screen space of canvases: pixels with the origin at the bottom-left and y up; screen points (pointer
// positions) have the origin at the top-left and y down.
class UiSystem : public Component {
public:
    static UiSystem* Find(World& world);

    // Follows the render system's output when one is attached.
    Vec2 screenSize() const;
    void SetScreenSize(Vec2 size) { screenSize_ = size; }
    Vec3 ScreenToCanvasSpace(Vec2 screenPoint) const;
    Vec2 CanvasToScreenSpace(Vec3 canvasPoint) const;
    // The same for any root canvas: a camera canvas maps through its camera, an overlay as above.
    Vec3 ScreenToWorld(const Canvas& root, Vec2 screenPoint) const;
    Vec2 WorldToScreen(const Canvas& root, Vec3 worldPoint) const;

    // DejaVu Sans unless another font file is set; loaded once, null (logged once) when it cannot be.
    Font* defaultFont();
    void SetDefaultFontPath(std::string path);

    // Runs after the meshes are built and before the canvases draw, once per frame.
    Event<> onPreRender;
    // A pre-render handler that changed the interface calls this: the canvases are laid out and rebuilt
    // again, so the change shows in this same frame.
    void UpdateAfterPreRender() { updateAfterPreRender_ = true; }

    // Places, lays out and rebuilds every canvas now.
    void UpdateCanvases();
    // Lays out this subtree now.
    void ForceRebuildLayout(RectTransform& root);

    // Root canvases in drawing order: camera canvases by camera depth, then overlays; within each, by
    // sorting order, then creation.
    std::vector<Canvas*> SortedRootCanvases() const;
    // Graphics of a canvas in drawing order.
    std::vector<Graphic*> GraphicsOf(Canvas& canvas) const;
    // What the overlay pass draws (camera canvases draw inside their camera's pass).
    std::vector<UiDrawItem> BuildDrawList() const;
    // The items of the camera canvases of `camera`, in world units, for that camera's queue.
    void CollectCamera(const Camera& camera, RenderQueue& queue);

    // Draws through this render system's overlay pass from now on.
    void AttachRenderSystem(RenderSystem& render);
    void Draw(RenderBackend& backend);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void PrepareFrame();
    void PlaceCanvas(Canvas& canvas);

    Vec2 screenSize_{1920, 1080};
    RenderSystem* render_ = nullptr;
    std::string defaultFontPath_ = Font::DefaultPath();
    // Shared, as a text holds its font: the font library then stays with the code that loads one.
    std::shared_ptr<Font> defaultFont_;
    bool defaultFontTried_ = false;
    int64_t preparedFrame_ = -1;
    bool updateAfterPreRender_ = false;
    Subscription drawPhase_;
    Subscription overlay_;
    Subscription cameraItems_;
};

KESTOVA_DECLARE_COMPONENT(UiSystem);

}  // namespace engine::ui
