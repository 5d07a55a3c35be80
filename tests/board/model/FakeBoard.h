// A board stand-in for piece tests: a map of cells, recorded calls, and pieces made by kind name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/model/BaseElement.h"
#include "board/model/BaseGrid.h"
#include "board/model/BoardServices.h"
#include "board/model/Frame.h"
#include "board/model/Grids.h"
#include "board/model/LayeredExtras.h"
#include "board/model/SimpleExtras.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenRunner.h"
#include "framework/PrefabSource.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::test {

// An element whose answers a test sets.
class TestElement : public BaseElement {
public:
    bool matchable = true, composite = true, shuffleable = true, dropable = true, moveable = true;
    bool grasslandable = true, multilayer = false, obstacle = false, coverAvailable = true, eats = false;
    ElementFamily family = ElementFamily::Plain;
    int upperInBoard = 0;

    bool IsMatchable() const override { return matchable; }
    bool IsComposite() const override { return composite; }
    bool IsShuffleable() const override { return shuffleable; }
    bool IsDropable() const override { return dropable; }
    bool IsMoveable() const override { return moveable; }
    bool IsGrasslandable() const override { return grasslandable; }
    bool IsMultilayer() const override { return multilayer; }
    bool IsObstacle() const override { return obstacle; }
    bool IsCoverAvailable() const override { return coverAvailable; }
    bool EatMatch() const override { return eats; }
    ElementFamily Family() const override { return family; }
    void UpperInBoard() override { ++upperInBoard; }
};

class FakeGoals : public GoalLogic {
public:
    std::vector<std::string> collected, uiCollected;
    std::map<std::string, int> wanted;
    std::vector<std::tuple<int, bool, float>> appended;

    void Collect(const std::string& prefab) override { collected.push_back(prefab); }
    bool LogicCollect(const std::string& prefab, engine::Vec3& position) override {
        position = {5, 5, 0};
        auto it = wanted.find(prefab);
        if (it == wanted.end() || it->second == 0) return false;
        --it->second;
        return true;
    }
    void UICollect(const std::string& prefab) override { uiCollected.push_back(prefab); }
    void AppendVaule(int step, bool isOver, float delay) override {
        appended.emplace_back(step, isOver, delay);
    }
};

// Builds objects by template name from code: the test's stand-in for the asset loader.
class CodeTemplates {
public:
    std::unordered_map<std::string, std::function<void(engine::GameObject&)>> builders;
    std::vector<std::string> asked;
    // Any name not registered becomes an object with one sprite renderer (tiles, looks).
    bool spriteForUnknown = true;

    engine::GameObject* Instantiate(std::string_view loaderName, engine::Transform* parent);
};

class FakeBoard : public BoardServices {
public:
    FakeGoals goals;
    bool hasGoals = true;
    int score = 0;
    std::vector<BaseGrid*> matchedCells, detected;
    std::vector<Point> grassUpdates;
    std::map<std::pair<int, int>, engine::Handle<BaseGrid>> cells;
    std::vector<std::string> sounds, effects;
    engine::Transform* label = nullptr;
    std::vector<std::string> flown;
    std::vector<Point> vines;

    GoalLogic* OverLogic() override { return hasGoals ? &goals : nullptr; }
    void GridElementMatched(BaseGrid& cell) override { matchedCells.push_back(&cell); }
    void AppendScore(int s) override { score += s; }
    std::vector<BaseGrid*> GetVisableGrids(const std::vector<Point>& points) override {
        return GetGrids(points);
    }
    std::vector<BaseGrid*> GetGrids(const std::vector<Point>& points) override;
    void UpdateDetection(BaseGrid& cell, bool) override { detected.push_back(&cell); }
    void UpdateGrasslands(Point p) override { grassUpdates.push_back(p); }
    void UpdateCheese(Point) override {}
    engine::GameObject* CreatePiece(std::string_view name, engine::Transform* parent,
                                    const std::string& tag) override;
    bool IsUnderVine(const BaseGrid& cell) const override;
    engine::Transform* MoveCounterLabel() override { return label; }
    void PlaySound(std::string_view clip) override { sounds.emplace_back(clip); }
    void PlayEffect(std::string_view prefab, engine::Vec3, engine::Transform*, int, float) override {
        effects.emplace_back(prefab);
    }
    void FlyText(const std::string& text, engine::Vec3, engine::Vec3, float, std::string_view) override {
        flown.push_back(text);
    }
};

// A world with a board object, the code templates and helpers to place cells.
class BoardFixture {
public:
    BoardFixture();
    ~BoardFixture();

    kestova::testing::HeadlessWorld headless{11};
    engine::World& world() { return headless.world(); }
    CodeTemplates templates;
    FakeBoard* board = nullptr;
    // Pieces animate through the world's tweens, as in the game.
    std::unique_ptr<engine::TweenRunner> tweens = std::make_unique<engine::TweenRunner>(world());

    // A cell of kind T at (row, col) built from `config` (an empty record when none).
    template <class T>
    T& AddCell(int row, int col, std::shared_ptr<GridConfig> config = nullptr) {
        auto& go = world().CreateObject("(" + std::to_string(row) + "," + std::to_string(col) + ")",
                                        &board->transform());
        go.transform().SetLocalPosition({float(col) * 1.1f, -float(row) * 1.1f, 0});
        T& cell = go.AddComponent<T>();
        if (!config) config = std::make_shared<GridConfig>();
        cell.Init(*board, config, {row, col});
        board->cells[{row, col}] = &cell;
        return cell;
    }
    // A cell holding the named starting piece and overlays.
    BaseGrid& AddPiece(int row, int col, const std::string& piece, std::vector<std::string> pieceExtras = {},
                       std::vector<std::string> cellExtras = {});
    // Runs one frame so that start hooks (overlay carriers) have run.
    void Settle() { headless.RunFrames(1); }
};

}  // namespace kestova::test
