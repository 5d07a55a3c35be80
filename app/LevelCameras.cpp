#include "app/LevelCameras.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "board/engine/BoardSprite.h"
#include "board/engine/host/BoardHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics2DRaycaster.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "framework/ConstHelper.h"
#include "framework/MySceneManager.h"
#include "level/PlayScene.h"

namespace kestova::app {
namespace {

// Shows a page of 13 x 9 cells with a margin, until the page camera fits the page's own cells.
constexpr float kCameraSize = 9.4f;
// Room left around the page's cells, in world units.
constexpr float kPageMargin = 0.6f;
// The share of the window's width left for the board between the level screen's side panels: goals and
// moves on the left, boosters and gear on the right.
constexpr float kBoardShareOfWidth = 0.62f;

// Keeps the main camera on the current page: its cells, however few, fill the window with a margin
// and are never cut off. The board's own pans still move the pieces under it; a change of page
// glides the camera to the new fit.
class PageCamera : public engine::Component {
protected:
    void LateUpdate() override {
        auto* screen = dynamic_cast<PlayScene*>(MySceneManager::GetBack().GetTopScene());
        BoardSprite* owner = screen ? screen->Board() : nullptr;
        if (owner != board_.get()) {
            board_ = owner ? engine::Handle<BoardSprite>(*owner) : engine::Handle<BoardSprite>();
            placed_ = false;
        }
        auto* camera = gameObject().GetComponent<engine::Camera>();
        const engine::RenderSystem* render = engine::RenderSystem::Current();
        if (!owner || !camera || !render || owner->VisableList().empty()) return;
        const engine::PixelSize screenSize = render->screenSize();
        if (screenSize.width <= 0 || screenSize.height <= 0) return;
        const float aspect = float(screenSize.width) / float(screenSize.height);
        const auto& centres = owner->Level().centers;
        if (owner->currentVisable < 0 || owner->currentVisable >= int(centres.size())) return;
        const BoardCenter centre = centres[std::size_t(owner->currentVisable)];
        int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
        for (const BaseGrid* cell : owner->VisableList()) {
            top = std::min(top, cell->Point.row), bottom = std::max(bottom, cell->Point.row);
            left = std::min(left, cell->Point.col), right = std::max(right, cell->Point.col);
        }
        // The board puts the page centre at the origin; the camera looks at the middle of its cells.
        const float cell = ConstHelper::GridWidth;
        const engine::Vec3 at{(float(left + right) * 0.5f - centre.col) * cell,
                              -(float(top + bottom) * 0.5f - centre.row) * cell, -10};
        const float width = float(right - left + 1) * cell + 2 * kPageMargin;
        const float height = float(bottom - top + 1) * cell + 2 * kPageMargin;
        const float size = std::max(height * 0.5f, width * 0.5f / (aspect * kBoardShareOfWidth));
        float follow = 1;
        if (placed_) follow = 1 - std::exp(-8 * world().time().unscaledDeltaTime);
        placed_ = true;
        const engine::Vec3 from = transform().position();
        transform().SetPosition(from + (at - from) * follow);
        camera->orthographicSize += (size - camera->orthographicSize) * follow;
    }

private:
    engine::Handle<BoardSprite> board_;
    bool placed_ = false;
};

engine::Camera& AddCamera(engine::World& world, const char* name, uint32_t mask) {
    engine::GameObject& object = world.CreateObject(name);
    object.transform().SetPosition({0, 0, -10});
    auto& camera = object.AddComponent<engine::Camera>();
    camera.orthographicSize = kCameraSize;
    camera.cullingMask = mask;
    return camera;
}

}  // namespace

void AddLevelCameras(engine::World& world) {
    const uint32_t inputLayer = 1u << BoardHost::kInputLayer;
    engine::Camera& main = AddCamera(world, "Main Camera", ~inputLayer);
    main.gameObject().SetTag("MainCamera");
    main.backgroundColor = {0.09f, 0.11f, 0.16f, 1};
    main.gameObject().AddComponent<PageCamera>();
    // The board's pointer surface is seen by its own camera, which draws nothing else. It is asked after
    // the interface, so a popup, button or tutorial overlay over the board gets its taps first.
    engine::Camera& ui = AddCamera(world, "UI Camera", inputLayer);
    ui.clearFlags = engine::CameraClearFlags::Nothing;
    ui.depth = 1;
    ui.gameObject().AddComponent<engine::Physics2DRaycaster>().order = 1;
}

}  // namespace kestova::app
