#include "tools/levelrun/LevelRunner.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "board/boosters/standin/RulesPlayScene.h"
#include "board/engine/BoardGravity.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/standin/StandinPieces.h"
// The piece kinds the shipped templates name register themselves through their headers.
#include "board/model/BaseElement.h"
#include "board/model/Bottle.h"
#include "board/model/Box.h"
#include "board/model/BoxGrassland.h"
#include "board/model/Bucket.h"
#include "board/model/Cheese.h"
#include "board/model/ColaMachine.h"
#include "board/model/Collectibles.h"
#include "board/model/ContentAssets.h"
#include "board/model/EngineRandom.h"
#include "board/model/Frame.h"
#include "board/model/Grids.h"
#include "board/model/HotDogMachine.h"
#include "board/model/LayeredExtras.h"
#include "board/model/LevelConfig.h"
#include "board/model/NormalElement.h"
#include "board/model/RattanFlower.h"
#include "board/model/Roadblock.h"
#include "board/model/SimpleExtras.h"
#include "board/model/BombPieces.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenRunner.h"

namespace kestova {
namespace {

constexpr float kFrame = 1.0f / 60;

std::string Strip(std::string name) {
    for (auto at = name.find("(Clone)"); at != std::string::npos; at = name.find("(Clone)"))
        name.erase(at, 7);
    return name;
}

std::string CellText(const BaseGrid& cell) {
    std::ostringstream out;
    out << "(" << cell.Point.row << "," << cell.Point.col << ")";
    out << (cell.Element ? Strip(cell.Element->gameObject().name()) : "-");
    return out.str();
}

// The rules' level screen with no player: fired special pieces leave the board until their effects
// exist, the out-of-moves offer is declined, and every board event is counted and traced.
class RunnerScene : public RulesPlayScene {
public:
    RunnerScene(engine::World& world, RunReport& report, bool trace)
        : RulesPlayScene(world), report_(report), trace_(trace) {}

    int frame = 0;
    int detectionsThisMove = 0;

    void Trace(const std::string& event, const std::string& cells) {
        if (trace_)
            report_.trace.push_back(std::to_string(frame) + " " + event + (cells.empty() ? "" : " " + cells));
    }

    void UpdateDetection(BoardSprite& board, BaseGrid& cell, bool isStay) override {
        RulesPlayScene::UpdateDetection(board, cell, isStay);
    }
    void UpdateDetection(BoardSprite& board, const MatchPoint& match) override {
        const std::vector<BaseGrid*> cells = match.GetAllGrids();
        std::string text;
        for (BaseGrid* cell : cells) text += (text.empty() ? "" : " ") + CellText(*cell);
        Trace("match", text);
        if (cells.size() >= 4) ++report_.specials;
        if (++detectionsThisMove > 1) ++report_.cascades;
        RulesPlayScene::UpdateDetection(board, match);
    }
    void CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell) override {
        Trace("fire", CellText(cell));
        board.PieceBoard::CreateBooster(step_identifier, cell);
    }
    void CreateBooster(BoardSprite& board, BaseGrid& grid1, BaseGrid& grid2) override {
        Trace("fire-pair", CellText(grid1) + " " + CellText(grid2));
        const std::string step = board.world().random().NewGuid();
        board.PieceBoard::CreateBooster(step, grid1);
        board.PieceBoard::CreateBooster(step, grid2);
    }
    void StartShuffle(BoardSprite& board) override {
        ++report_.shuffles;
        Trace("shuffle", "");
        RulesPlayScene::StartShuffle(board);
    }
    void ShowOutOfMoves(const std::string& title, const GoalCounts& goals, int append_step_number,
                        int faildNumber, OutOfMovesAnswer answer) override {
        RulesPlayScene::ShowOutOfMoves(title, goals, append_step_number, faildNumber, {});
        if (answer) answer(false, nullptr);
    }

private:
    RunReport& report_;
    bool trace_;
};

std::optional<LevelConfig> ReadLevelFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::LogError("Level file " + path + " cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::optional<LevelConfig> level = LevelConfig::FromJson(text.str(), path);
    if (!level) engine::LogError("Level file " + path + " is refused");
    return level;
}

bool Settled(BoardSprite& board) {
    return !board.isSteping && BoardGravity(board).IsStepCompleted(false);
}

}  // namespace

RunReport RunLevel(const RunOptions& options) {
    RunReport report;
    std::optional<LevelConfig> file;
    if (!options.levelFile.empty()) {
        file = ReadLevelFile(options.levelFile);
        if (!file) {
            report.refused = true;
            return report;
        }
    }
    engine::World world(engine::WorldOptions{options.seed, nullptr});
    engine::TweenRunner tweens(world);
    auto& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<engine::Camera>().orthographicSize = 9.4f;
    StandinTemplates templates(ContentAssets::DefaultContentDir());
    auto scene = std::make_unique<RunnerScene>(world, report, options.trace);
    BoardSprite* board = nullptr;
    if (file) {
        LevelConfig copy = file->Clone();
        EngineRandom random(world.random());
        copy.RandomElements(random);
        board = scene->Play(std::move(copy));
    } else {
        board = scene->PlayLevel(templates.assets(), options.level);
    }
    if (!board) {
        report.refused = true;
        return report;
    }
    const int limit = int(options.watchdogSeconds * 60);
    auto step = [&] {
        world.Step(kFrame);
        scene->frame = ++report.frames;
    };
    for (int n = 0; n < limit && !scene->IsRunning(); ++n) step();
    int unsettled = 0;  // frames the board has stayed unsettled
    int sinceMove = 0;  // frames since the last move
    while (!scene->LevelResult()) {
        if (!scene->IsRunning() || unsettled >= limit || sinceMove >= limit) {
            report.watchdog = true;
            scene->Trace("watchdog", "");
            break;
        }
        const bool settled = sinceMove > 2 && Settled(*board);
        if (settled && scene->IsStepable()) {
            std::optional<HintResult> move;
            if (options.policy == MovePolicy::Greedy) {
                move = BoardHint::FindBestHintResult(*board);
            } else {
                std::vector<HintResult> all = BoardHint::FindHints(*board);
                if (!all.empty()) move = all[std::size_t(world.random().Range(0, int(all.size())))];
            }
            BaseGrid* main = move ? move->MainGrid.get() : nullptr;
            if (main) {
                scene->detectionsThisMove = 0;
                if (BaseGrid* to = move->ToGrid.get()) {
                    scene->Trace("swap", CellText(*main) + " " + CellText(*to));
                    board->SwapMatched(main, to);
                } else {
                    scene->Trace("tap", CellText(*main));
                    board->DoubleClickGrid(*main);
                }
                sinceMove = 0;
                unsettled = 0;
            }
        }
        step();
        ++sinceMove;
        unsettled = Settled(*board) ? 0 : unsettled + 1;
    }
    if (const auto& result = scene->LevelResult()) {
        report.won = result->completed;
        report.movesUsed = result->useStep;
        report.movesLeft = result->remainStep;
        for (const auto& [name, count] : result->targets) report.goalsLeft += count;
        scene->Trace(report.won ? "won" : "lost", "");
    }
    scene.reset();
    return report;
}

}  // namespace kestova
