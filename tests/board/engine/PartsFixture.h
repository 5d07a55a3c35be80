// Test fixture: small boards on the real piece templates, with matching, clearing and gravity hooked in.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/engine/BoardParts.h"
#include "board/engine/LevelRulesSeams.h"
#include "board/engine/host/BoardHost.h"
#include "board/engine/host/BoardTemplates.h"
#include "board/model/ContentAssets.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenRunner.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::test {

// Goal counters that want a given number of pieces of some names and record what they hear.
class PartsGoals : public GoalLogic {
public:
    std::map<std::string, int> wanted;
    std::vector<std::string> logic, ui, collected;

    void Collect(const std::string& prefab) override { collected.push_back(Strip(prefab)); }
    bool LogicCollect(const std::string& prefab, engine::Vec3& position) override;
    void UICollect(const std::string& prefab) override { ui.push_back(Strip(prefab)); }
    void AppendVaule(int, bool, float) override {}
    static std::string Strip(std::string name);
};

class PartsScene : public WithBoardParts<BoardHost>, public LevelRulesSeams {
public:
    using WithBoardParts::WithBoardParts;

    PartsGoals goals;
    std::vector<std::string> sounds, effects;
    std::vector<std::string> targets;
    // Effects that are missing from the content: showing one fails.
    std::vector<std::string> missingEffects;

    GoalLogic* OverLogic() override { return &goals; }
    void PlaySound(std::string_view clip) override { sounds.emplace_back(clip); }
    void PlayEffect(std::string_view prefab, engine::Transform& parent, int order, float lifetime) override;
    bool HasTarget(const std::string& name) override;
    // Tests of the real effects route fired pieces and swapped pairs here; unset, they just leave the board.
    std::function<void(BoardSprite&, const std::string&, BaseGrid&)> fire;
    std::function<void(BoardSprite&, BaseGrid&, BaseGrid&)> firePair;
    std::function<bool(BoardSprite&)> effectsAlive;
    // The level screen's won flag, and what the collect event heard.
    bool completed = false;
    std::vector<std::string> collectEvent;

    void CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell) override;
    void CreateBooster(BoardSprite& board, BaseGrid& grid1, BaseGrid& grid2) override;
    bool HasBoosterEffects(BoardSprite& board) override { return effectsAlive && effectsAlive(board); }
    bool IsGameCompleted() override { return completed; }
    void CollectNumber(const std::string& name, int number, engine::Vec3 position) override;
};

class PartsFixture {
public:
    explicit PartsFixture(unsigned seed = 7);
    ~PartsFixture();

    std::unique_ptr<PartsScene> scene;
    kestova::testing::HeadlessWorld headless;
    engine::World& world() { return headless.world(); }
    std::unique_ptr<engine::TweenRunner> tweens;
    std::unique_ptr<BoardTemplates> templates;
    std::unique_ptr<ContentAssets> assets;
    BoardSprite* board = nullptr;

    // Board rows in the token form of the board tests; `queues` gives each top-row creator cell's scripted
    // spawns, one letter a piece ("A".."F").
    static std::string Level(const std::vector<std::string>& rows,
                             const std::map<int, std::string>& queues = {});
    // Opens the level and lets it settle: the main loop and gravity run.
    BoardSprite& Open(const std::string& level);
    // Opens shipped level `level` of the content folder and lets it settle; none when it cannot be read.
    BoardSprite* OpenShipped(int level);
    // Builds the level and shows it without starting the main loop: nothing falls.
    BoardSprite& OpenStill(const std::string& level);
    // Runs frames until the board is settled with no match open; false after `seconds`.
    bool Settle(float seconds = 10);

    BaseGrid* Cell(int row, int col) const { return board->grids.At(row, col); }
    // One token per cell: "." no cell, "_" empty, a colour letter, "X" box, "K" cheese, "|" column line
    // piece, "-" row line piece, "O" bomb, "Y" fly bomb, "@" colour bomb, "?" anything else.
    std::vector<std::string> Snapshot(int rows, int cols) const;
    // Swaps two cells as the player would.
    void Swap(int row1, int col1, int row2, int col2);
    int Count(const std::vector<std::string>& list, const std::string& item) const;
};

}  // namespace kestova::test
