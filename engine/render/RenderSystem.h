// Builds the draw list from the scene each frame and hands it to the back-end, camera by camera.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/FrameRecord.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

namespace engine {

class World;
class Camera;
class Material;
class SpriteMask;
class Texture;

class RenderSystem {
public:
    // What ended up on a target, in drawing order; lets tests read the order without pixels.
    struct Drawn {
        int cameraId = 0;
        int rendererId = 0;
        int sortingOrder = 0;
        size_t triangles = 0;  // after mask clipping
    };

    // Draws in the world's Draw phase for as long as it lives; the latest one is Current().
    RenderSystem(World& world, std::unique_ptr<RenderBackend> backend);
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* Current();

    RenderBackend& backend() { return *backend_; }
    PixelSize screenSize() const { return backend_->OutputSize(); }

    // Headless players may switch drawing off; the frame loop stays the same.
    bool drawingEnabled = true;
    Color screenClearColor = Color::Black();

    // One frame: every camera in depth order, then the overlays, then Present.
    void Render();
    // A window that sits still: a frame that would draw what the last one drew is not drawn or presented.
    void SkipUnchangedFrames(bool skip);
    // The next frame draws even if unchanged (the window was uncovered or shown again).
    void RedrawNextFrame();
    // Frames handed to the back-end; an unchanged frame that was skipped does not count.
    uint64_t presentedFrames() const { return presented_; }
    // Screen-space drawing after all cameras (overlay canvases).
    Event<RenderBackend&> onOverlay;
    // Extra items a camera sorts among its renderers (canvases that lie in its view).
    Event<const Camera&, RenderQueue&> onCollectCamera;

    Image ReadScreen();
    bool SaveScreenshot(const std::string& path);
    // Pixels a camera drew into a render target.
    Image ReadTexture(const std::shared_ptr<Texture>& texture);

    // The back-end texture for `texture`, uploaded (again) when new or changed; 0 when missing.
    TextureId Resolve(const std::shared_ptr<Texture>& texture, bool desaturate = false);

    const std::vector<Drawn>& drawnLastFrame() const { return drawn_; }

private:
    struct Upload {
        std::weak_ptr<Texture> owner;
        TextureId id = 0;
        TextureId greyId = 0;
        uint64_t version = 0;
    };

    // What clipping a masked item to its masks gave, kept for the next frame: pieces on a board sit still
    // under the same masks most frames.
    struct ClippedItem {
        std::vector<WorldVertex> vertices;  // on the screen
        std::vector<int> indices;
        SpriteMaskInteraction interaction = SpriteMaskInteraction::None;
        std::vector<Vec2> masks;  // the corners of the masks it met, one mask after another
        std::vector<DrawVertex> clippedVertices;
        std::vector<int> clippedIndices;
    };

    // What a camera with a full-screen pass draws into, and the grey copy a desaturating pass shows.
    struct PassPicture {
        std::shared_ptr<Texture> picture;
        std::shared_ptr<Texture> grey;
    };

    void RenderCamera(RenderBackend& out, Camera& camera);
    TextureId PassTarget(const Camera& camera);
    void DrawPass(const Camera& camera, const Material& material, TextureId destination);
    void DropDeadUploads();
    void PixelsChanged(TextureId texture);

    World& world_;
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<FrameRecord> record_;
    uint64_t presented_ = 0;
    Subscription drawPhase_;
    RenderSystem* previous_ = nullptr;
    std::map<const Texture*, Upload> uploads_;
    std::map<int, PassPicture> passPictures_;  // by camera id
    std::vector<Drawn> drawn_;
    std::vector<DrawVertex> vertexScratch_;
    std::vector<int> indexScratch_;
    std::vector<WorldVertex> triangleScratch_;
    std::vector<Vec2> maskScratch_;
    // Every renderer and mask, on active objects or not, and the world's change count they were found at.
    std::vector<Renderer*> renderers_;
    std::optional<uint64_t> renderersAt_;
    std::vector<SpriteMask*> masks_;
    std::optional<uint64_t> masksAt_;
    RenderQueue queue_;
    std::vector<DrawItem*> order_;  // this camera's queue in drawing order
    // By camera id, in the order the camera drew them.
    std::map<int, std::vector<ClippedItem>> clipped_;
};

}  // namespace engine
