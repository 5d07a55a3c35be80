/*
 * Sets up the object tree a board lives in, opens a level on it and answers the board's calls
 * about moves and matches. The constructor builds the scene and its input surface once; opening a
 * level then hangs a new board under the same root. Play starts in a callback that the board runs
 * when its intro is over, and the host follows board and scene through handles, since either can
 * be destroyed apart from it.
 */
#include "board/engine/host/BoardHost.h"

#include "board/engine/BoardSprite.h"
#include "board/engine/host/PieceKinds.h"
#include "board/model/EngineRandom.h"
#include "board/model/LevelFiles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/PointerHandler.h"
#include "engine/physics/BoxCollider2D.h"

namespace kestova {

BoardHost::BoardHost(engine::World& world) : world_(world) {
    LinkBoardPieceKinds();
    auto& root = world.CreateObject("PlayScene");
    root_ = &root;
    auto& canvas = world.CreateObject("Canvas", &root.transform());
    auto& background = world.CreateObject("Background", &canvas.transform());
    auto& surface = world.CreateObject("BoardSpriteHandler", &background.transform());
    surface.SetLayer(kInputLayer);
    // Covers any board; the pointer events of the whole screen reach the board through it.
    surface.AddComponent<engine::BoxCollider2D>().size = {1000, 1000};
    handler_ = &surface.AddComponent<engine::PointerHandler>();
}

// The board is told first, while its objects are still in place; destroying the root then takes
// the canvas and the board holder below it along. Either handle may already be empty.
BoardHost::~BoardHost() {
    if (BoardSprite* board = board_.get()) board->ForgetPlayScene();
    if (engine::GameObject* root = root_.get()) root->world().Destroy(*root);
}

BoardSprite* BoardHost::OpenLevel(const TextAssetSource& assets, int level, std::function<void()> ready) {
    std::optional<LevelConfig> file = LoadLevel(assets, "Normals", level);
    if (!file) {
        engine::LogError("Level " + std::to_string(level) + " cannot be opened");
        return nullptr;
    }
    LevelConfig copy = file->Clone();
    EngineRandom random(world_.random());
    copy.RandomElements(random);
    return Open(std::move(copy), std::move(ready));
}

// The root must still exist here. `board_` is set before OnStart, so Board() already answers while
// the board builds itself, and the colliders come after it because they go on the cells listed by
// then.
BoardSprite* BoardHost::Open(LevelConfig config, std::function<void()> ready, bool startAtReady) {
    auto& holder = world_.CreateObject("BoardSprites", &root_->transform());
    auto& object = world_.CreateObject("Board", &holder.transform());
    BoardSprite& board = object.AddComponent<BoardSprite>();
    board_ = &board;
    board.OnStart(*this, std::move(config));
    // Cell templates bring no collider of their own yet; taps need one on every cell.
    for (BaseGrid* cell : board.grids_List) {
        auto& box = cell->gameObject().AddComponent<engine::BoxCollider2D>();
        box.size = {1.1f, 1.1f};
    }
    engine::Handle<BoardSprite> handle(&board);
    // If the board is gone by then, `ready` is not called either. Otherwise logic starts before
    // the shuffle, and `ready` comes last, so it sees a started board unless `startAtReady` is
    // false.
    board.Initialized([handle, ready = std::move(ready), startAtReady] {
        BoardSprite* b = handle.get();
        if (!b) return;
        if (startAtReady) {
            b->StartLogic();
            b->StartShuffle();
        }
        if (ready) ready();
    });
    return &board;
}

void BoardHost::UseStep() {
    ++usedSteps_;
    // Stopping at 0 matters: one step further would be -1, which means no limit. A negative count
    // stays as it is.
    if (remainSteps > 0) --remainSteps;
}

MatchPoint BoardHost::CheckDetection(BoardSprite& board, BaseGrid& cell, const GridTable& grids,
                                     bool isStay) {
    (void)board, (void)isStay;
    MatchPoint match(&cell);
    // Walks from the cell until a null or a piece unlike the cell itself, so At has to give null
    // past the table's edge to end the loop. The cell is in none of the lists: with equals at one
    // column left and two right, Lefts holds 1 and Rights 2.
    auto run = [&](MatchPoint::Cells& into, int dr, int dc) {
        for (int r = cell.Point.row + dr, c = cell.Point.col + dc;; r += dr, c += dc) {
            BaseGrid* next = grids.At(r, c);
            if (!next || !cell.IsMatch(*next)) return;
            into.emplace_back(next);
        }
    };
    run(match.Tops, -1, 0);
    run(match.Downs, 1, 0);
    run(match.Lefts, 0, -1);
    run(match.Rights, 0, 1);
    return match;
}

}  // namespace kestova
