// The board host: opens a level's board with simple level rules, under the level screen, the level runner and
// the automatic player.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/engine/BoardSeams.h"
#include "board/model/BoardServices.h"
#include "board/model/LevelConfig.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class PointerHandler;
class World;
}  // namespace engine

namespace kestova {

class BoardSprite;
class TextAssetSource;

// Goal counters that only record what the board reports.
class RecordedGoals : public GoalLogic {
public:
    std::vector<std::string> collected;
    void Collect(const std::string& prefab) override { collected.push_back(prefab); }
    bool LogicCollect(const std::string& prefab, engine::Vec3& position) override {
        (void)prefab, (void)position;
        return false;
    }
    void UICollect(const std::string& prefab) override { (void)prefab; }
    void AppendVaule(int step, bool isOver, float delay) override { (void)step, (void)isOver, (void)delay; }
};

class BoardHost : public BoardSeams {
public:
    // Render layer of the board's input surface; the main camera does not draw it.
    static constexpr int kInputLayer = 5;

    explicit BoardHost(engine::World& world);
    ~BoardHost() override;
    BoardHost(const BoardHost&) = delete;
    BoardHost& operator=(const BoardHost&) = delete;

    // Loads level `level` of "Normals", prepares a play copy and opens it; none (logged) when the
    // level cannot be read.
    BoardSprite* OpenLevel(const TextAssetSource& assets, int level, std::function<void()> ready = {});
    // Builds the board from a prepared play copy and, unless told otherwise, starts it once the
    // intro pan has ended.
    BoardSprite* Open(LevelConfig config, std::function<void()> ready = {}, bool startAtReady = true);

    BoardSprite* Board() const { return board_.get(); }
    engine::GameObject* Root() const { return root_.get(); }
    RecordedGoals& Goals() { return goals_; }
    int UsedSteps() const { return usedSteps_; }

    // Moves left; at 0 no further move is allowed. Negative means no limit.
    int remainSteps = -1;

    GoalLogic* OverLogic() override { return &goals_; }
    engine::PointerHandler* BoardSpriteHandler() override { return handler_.get(); }
    bool IsStepable() override { return remainSteps != 0; }
    void UseStep() override;
    // Straight runs of equal pieces through the cell, so that swaps can be judged before matching lands.
    MatchPoint CheckDetection(BoardSprite& board, BaseGrid& cell, const GridTable& grids,
                              bool isStay) override;

private:
    engine::World& world_;
    engine::Handle<engine::GameObject> root_;
    engine::Handle<engine::PointerHandler> handler_;
    engine::Handle<BoardSprite> board_;
    RecordedGoals goals_;
    int usedSteps_ = 0;
};

}  // namespace kestova
