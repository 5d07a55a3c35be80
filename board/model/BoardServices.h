// What the board pieces ask of the board controller and, through its level screen, of the level rules.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "framework/Point.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kestova {

class BaseGrid;

// The goal counters of the running level.
class GoalLogic {
public:
    virtual ~GoalLogic() = default;
    virtual void Collect(const std::string& prefab) = 0;
    // True when the goal still needs the item; `position` is then its counter's world position.
    virtual bool LogicCollect(const std::string& prefab, engine::Vec3& position) = 0;
    virtual void UICollect(const std::string& prefab) = 0;
    virtual void AppendVaule(int step, bool isOver, float delay) = 0;
};

// The board controller implements this; cells, overlays and outlines only ever see it.
class BoardServices : public engine::Component {
public:
    // Raised when a player move and all its cascades have settled.
    engine::Event<> OnStepEnd;

    // The level rules of the running level; none before the board starts.
    virtual GoalLogic* OverLogic() = 0;
    virtual void GridElementMatched(BaseGrid& cell) = 0;
    virtual void AppendScore(int score) = 0;
    // Cells of the current page window at the points, in order, missing ones left out.
    virtual std::vector<BaseGrid*> GetVisableGrids(const std::vector<Point>& points) = 0;
    // The same over the whole board.
    virtual std::vector<BaseGrid*> GetGrids(const std::vector<Point>& points) = 0;
    virtual void UpdateDetection(BaseGrid& cell, bool isStay) = 0;
    virtual void UpdateGrasslands(Point point) = 0;
    virtual void UpdateCheese(Point point) = 0;
    // Makes a piece or overlay from its level name ("Jelly_2") under `parent`, or none.
    virtual engine::GameObject* CreatePiece(std::string_view name, engine::Transform* parent,
                                            const std::string& tag) = 0;
    // Whether a vine covers the cell.
    virtual bool IsUnderVine(const BaseGrid& cell) const;
    // The level screen's move counter label; none when the screen has no such label.
    virtual engine::Transform* MoveCounterLabel() { return nullptr; }
    virtual void CollectBuildActivity(engine::Vec3 position) { (void)position; }

    // Sounds, effects and flying labels; a headless board shows nothing.
    virtual void PlaySound(std::string_view clip) { (void)clip; }
    virtual void PlayEffect(std::string_view prefab, engine::Vec3 position, engine::Transform* parent,
                            int order, float delay) {
        (void)prefab, (void)position, (void)parent, (void)order, (void)delay;
    }
    virtual void FlyText(const std::string& text, engine::Vec3 from, engine::Vec3 to, float duration,
                         std::string_view prefab) {
        (void)text, (void)from, (void)to, (void)duration, (void)prefab;
    }

    // The board's combined tests of one cell, from the cell's overlays, its element and the element's.
    bool IsShuffleable(const BaseGrid& cell) const;
    bool IsDragable(const BaseGrid& cell) const;
    bool IsDropable(const BaseGrid& cell) const;
    bool IsCoverAvailable(const BaseGrid& cell) const;
    bool IsMultilayer(const BaseGrid& cell) const;
    bool IsObstacle(const BaseGrid& cell) const;
};

}  // namespace kestova
