// Test fixture: small level files opened through the stand-in level screen on the fixed-step clock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/engine/BoardSprite.h"
#include "board/engine/host/BoardHost.h"
#include "board/model/BaseElement.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenRunner.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::test {

// A piece whose answers a test sets; colour pieces match by name.
class TestPiece : public BaseElement {
public:
    bool matchable = true, moveable = true, dropable = true, bomb = false, colorBomb = false;
    ElementFamily family = ElementFamily::Plain;
    int errors = 0;

    bool IsMatchable() const override { return matchable; }
    bool IsComposite() const override { return matchable; }
    bool IsMoveable() const override { return moveable; }
    bool IsDropable() const override { return dropable; }
    bool IsBomb() const override { return bomb; }
    bool IsColorBomb() const override { return colorBomb; }
    bool IsMatchByColorBomb() const override { return matchable; }
    bool IsMultilayer() const override { return false; }
    bool IsObstacle() const override { return !moveable; }
    bool IsCoverAvailable() const override { return true; }
    ElementFamily Family() const override { return family; }
    void Error() override { ++errors; }
};

// The stand-in level screen with a settled test and counters a test can drive.
class TestScene : public BoardHost {
public:
    using BoardHost::BoardHost;

    // When set, decides the settled test instead of the busy marks.
    std::function<bool()> settled;
    bool effects = false;
    std::vector<std::string> calls;
    std::vector<std::pair<int, Point>> detections;  // (frame, cell)
    std::vector<int> shuffles;                      // frames

    bool IsStepCompleted(BoardSprite& board, bool withMatches) override;
    void UpdateCheese(BoardSprite&) override { calls.push_back("UpdateCheese"); }
    void StartShuffle(BoardSprite& board) override;
    bool HasBoosterEffects(BoardSprite&) override { return effects; }
    void UpdateDetection(BoardSprite& board, BaseGrid& cell, bool isStay) override;
    void UpdateDetection(BoardSprite&, const MatchPoint& match) override {
        calls.push_back("UpdateDetection(match of " + std::to_string(match.GetAllGrids().size()) + ")");
    }
    void CreateBooster(BoardSprite&, const std::string&, BaseGrid&) override {
        calls.push_back("CreateBooster");
    }
    void CreateBooster(BoardSprite&, BaseGrid&, BaseGrid&) override {
        calls.push_back("CreateBooster(pair)");
    }
    void PlaySound(std::string_view clip) override { calls.push_back(std::string(clip)); }
};

class BoardFixture {
public:
    BoardFixture();
    ~BoardFixture();

    // The level screen outlives the world, as the real one outlives its board.
    std::unique_ptr<TestScene> scene;
    kestova::testing::HeadlessWorld headless{7};
    engine::World& world() { return headless.world(); }
    std::unique_ptr<engine::TweenRunner> tweens;
    engine::Camera* camera = nullptr;
    BoardSprite* board = nullptr;
    bool ready = false;

    // Level text of one or more pages from rows of tokens separated by spaces:
    // "." no cell, "_" empty cell, "A".."F" a colour piece (Apple, Book, Cake, Coffee, Hat, Flower),
    // "X" a box that neither moves nor falls, "K" cheese, "S" a special piece, "T" a through cell,
    // "V" a placeholder cell, "*" an empty creator cell. "+Name" adds a cell overlay, "+Name@tag" with a tag;
    // "^Name" adds an overlay to the piece.
    static std::string LevelText(const std::vector<std::string>& rows, int across = 1, int down = 1,
                                 const std::string& more = "");
    // Opens the level and runs the intro pan to its end.
    BoardSprite& Open(const std::vector<std::string>& rows, int across = 1, int down = 1,
                      const std::string& more = "");
    // Opens without running any frame.
    BoardSprite& OpenOnly(const std::string& text);

    BaseGrid* Cell(int row, int col) const { return board->grids.At(row, col); }
    TestPiece* Piece(int row, int col) const;
    std::string NameAt(int row, int col) const;
    engine::Vec2 ScreenOf(int row, int col) const;
    engine::PointerEventData Pointer(int row, int col) const;
    void Tap(int row, int col);
    void DragFrom(int row, int col, int toRow, int toCol);

private:
    std::unordered_map<std::string, std::function<void(engine::GameObject&)>> builders_;
};

}  // namespace kestova::test
