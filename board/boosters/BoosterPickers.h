// The in-level booster pickers: a dimmed canvas over the level that waits for one cell or two neighbours.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvent.h"

namespace engine {
class GameObject;
class World;
namespace ui {
class CanvasScaler;
}
}  // namespace engine

namespace kestova {

class BaseGrid;
class BoardSprite;

// What a picker needs of the level screen. The canvas default builds the dimming and the relays from
// engine/ui, as the picker canvas asset is expected to hold them.
class BoosterPickerHost {
public:
    virtual ~BoosterPickerHost() = default;

    virtual BoardSprite* PickerBoard() = 0;
    // The level screen's object, parent of the picker canvas.
    virtual engine::GameObject* PickerParent() = 0;
    // The level screen's sorting order; its background canvas follows.
    virtual void SetSortingOrder(int order) { (void)order; }
    // The level screen's canvas scaler, whose modes the picker canvas copies; none without one.
    virtual engine::ui::CanvasScaler* PickerScaler() { return nullptr; }
    // A new picker canvas under `parent`: a full-screen dimming image first, and the pointer and drag
    // relays; none when it cannot be made.
    virtual engine::GameObject* CreatePickerCanvas(engine::GameObject& parent);
    // The interface effect shown on the copy of the pressed button.
    virtual void PlayInterfaceEffect(engine::GameObject& on, const std::string& effect, float scale) {
        (void)on, (void)effect, (void)scale;
    }
};

class BoosterPickers {
public:
    // Taking a choice spends the booster and starts its effect; false leaves the picker open.
    using AcceptOne = std::function<bool(BaseGrid& grid)>;
    using AcceptTwo = std::function<bool(BaseGrid& grid1, BaseGrid& grid2)>;

    static constexpr int kSceneOrderOpen = 100;
    static constexpr int kSceneOrderClosed = 300;
    static constexpr int kCanvasOrder = 105;
    static constexpr int kTutorialCanvasOrder = 350;
    static constexpr float kDimAlpha = 0.78f;

    // `isSpeacil` is normal play; false while a tutorial guides the booster: nothing dims, and neither
    // the back key nor a tap beside the board cancels. `callback` runs when the picker closes in any
    // way. Each returns the picker canvas, or none (logged, callback run) when it cannot be built.
    static engine::GameObject* CreateSelectOneBaseGridBooster(bool isSpeacil, BoosterPickerHost& playScene,
                                                              engine::GameObject* button,
                                                              std::function<void()> callback,
                                                              AcceptOne accept);
    static engine::GameObject* CreateDoubleEdgeBooster(bool isSpeacil, BoosterPickerHost& playScene,
                                                       engine::GameObject* button,
                                                       std::function<void()> callback, AcceptTwo accept);
    static engine::GameObject* CreateBoosterBackground(bool isSpeacil, BoosterPickerHost& playScene,
                                                       engine::GameObject* button);

    // The board cell under a screen point, or none.
    static BaseGrid* FindRayGrid(engine::World& world, engine::Vec2 position);
    // Orthogonal neighbours.
    static bool IsEdge(const BaseGrid& grid1, const BaseGrid& grid2);
};

// The record of one open picker; it lives on the picker canvas and goes with it.
class BoosterPicker : public engine::Component {
public:
    // The back key in normal mode: closes the picker and keeps the key from everything else.
    bool OnBack();
    void Close();
    bool IsClosed() const { return closed_; }

private:
    friend class BoosterPickers;

    void Click(const engine::PointerEventData& data);
    void PointerDown(const engine::PointerEventData& data);
    void PointerUp(const engine::PointerEventData& data);
    void BeginDrag(const engine::PointerEventData& data);
    void Drag(const engine::PointerEventData& data);
    void TryPair(BaseGrid& grid1, BaseGrid& grid2);
    void ClearSelection();
    bool InPage(const BaseGrid& cell) const;
    bool HitsNothing(engine::Vec2 position);

    BoosterPickerHost* host_ = nullptr;
    engine::Handle<BoardSprite> board_;
    std::function<void()> callback_;
    BoosterPickers::AcceptOne acceptOne_;
    BoosterPickers::AcceptTwo acceptTwo_;
    bool isSpeacil = true;
    engine::Handle<BaseGrid> _lastSelectBaseGrid;
    bool isMouseUp = false;
    engine::Handle<BaseGrid> _lastDragGrid;
    bool closed_ = false;
};

}  // namespace kestova
