#include "tools/levelrun/LevelRunner.h"

#include <cmath>
#include <memory>

#include "board/boosters/AutoMoves.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/host/BoardTemplates.h"
// The piece kinds the shipped templates name register themselves through their headers.
#include "board/model/BaseElement.h"
#include "board/model/BombPieces.h"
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
#include "board/model/LevelFiles.h"
#include "board/model/NormalElement.h"
#include "board/model/RattanFlower.h"
#include "board/model/Roadblock.h"
#include "board/model/SimpleExtras.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenRunner.h"
#include "level/PlayHost.h"

namespace kestova {
namespace {

constexpr float kFrame = 1.0f / 60;

std::string Strip(std::string name) {
    for (auto at = name.find("(Clone)"); at != std::string::npos; at = name.find("(Clone)"))
        name.erase(at, 7);
    return name;
}

std::string CellName(const BaseGrid& cell) {
    return "(" + std::to_string(cell.Point.row) + "," + std::to_string(cell.Point.col) + ")";
}

std::string CellText(const BaseGrid& cell) {
    return CellName(cell) + (cell.Element ? Strip(cell.Element->gameObject().name()) : "-");
}

// The rules' level screen with no player: the out-of-moves offer is declined, and every board event is
// counted and traced.
class RunnerScene : public PlayHost {
public:
    RunnerScene(engine::World& world, RunReport& report, bool trace)
        : PlayHost(world), report_(report), trace_(trace) {}

    int frame = 0;

    void Trace(const std::string& event, const std::string& cells) {
        if (trace_)
            report_.trace.push_back(std::to_string(frame) + " " + event + (cells.empty() ? "" : " " + cells));
    }

    // A move has been made: the next clearing is its own.
    void StartMove() {
        moveOpen_ = true;
        firstClearFrame_ = -1;
    }

    // The board sounds every match it clears just before clearing it, and a shape that turns out to
    // clear nothing the same way; the swap hands in both kinds.
    void PlaySound(std::string_view clip) override {
        if (clip.starts_with("eliminate_")) ++matchesSounded_;
        WithBoardParts<BoardHost>::PlaySound(clip);
    }
    void UpdateDetection(BoardSprite& board, const MatchPoint& match) override {
        PlayHost::UpdateDetection(board, match);
        if ((!match.IsMatch() || !match.MainGrid) && matchesSounded_ > 0) --matchesSounded_;
    }
    // A single cell hit by a special piece's effect; it reports its piece like a match would.
    bool ClearGrid2(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell) override {
        ++clearingCell_;
        const bool cleared = PlayHost::ClearGrid2(board, step_identifier, cell);
        --clearingCell_;
        return cleared;
    }
    // A cleared match reports its pieces here once, naming its main cell; so do the pieces that
    // special-piece effects remove, one by one and unsounded.
    void CollectNumber(const std::string& name, int number, engine::Vec3 position) override {
        PlayHost::CollectNumber(name, number, position);
        if (matchesSounded_ == 0 || clearingCell_ > 0) return;
        --matchesSounded_;
        BaseGrid* cell = CellAt(position);
        const bool forming = cell && cell->IsCompositing;
        if (forming) ++report_.specials;
        if (Clearing()) ++report_.cascades;
        if (trace_) {
            std::string text = cell ? CellName(*cell) + Strip(name) : Strip(name);
            text += " " + std::to_string(number);
            Trace(forming ? "match-special" : "match", text);
        }
    }
    void CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell) override {
        Trace("fire", CellText(cell));
        Clearing();
        PlayHost::CreateBooster(board, step_identifier, cell);
    }
    void CreateBooster(BoardSprite& board, BaseGrid& grid1, BaseGrid& grid2) override {
        Trace("fire-pair", CellText(grid1) + " " + CellText(grid2));
        Clearing();
        PlayHost::CreateBooster(board, grid1, grid2);
    }
    void ShowOutOfMoves(const std::string& title, const GoalCounts& goals, int append_step_number,
                        int faildNumber, OutOfMovesAnswer answer) override {
        PlayHost::ShowOutOfMoves(title, goals, append_step_number, faildNumber, {});
        if (answer) answer(false, nullptr);
    }

private:
    // Whether a clearing now is a cascade: anything after the frame of a move's first clearing, and
    // anything the board clears on its own before the first move.
    bool Clearing() {
        if (!moveOpen_) return true;
        if (firstClearFrame_ < 0) firstClearFrame_ = frame;
        return frame != firstClearFrame_;
    }
    BaseGrid* CellAt(engine::Vec3 position) {
        BoardSprite* board = Board();
        if (!board) return nullptr;
        for (BaseGrid* cell : board->VisableList()) {
            const engine::Vec3 at = cell->transform().position();
            if (std::abs(at.x - position.x) < 1e-3f && std::abs(at.y - position.y) < 1e-3f) return cell;
        }
        return nullptr;
    }

    RunReport& report_;
    bool trace_;
    int matchesSounded_ = 0;  // matches sounded and not yet cleared
    int clearingCell_ = 0;
    bool moveOpen_ = false;
    int firstClearFrame_ = -1;
};

}  // namespace

RunReport RunLevel(const RunOptions& options) {
    BoardTemplates content(ContentAssets::DefaultContentDir());
    return RunLevel(options, content);
}

RunReport RunLevel(const RunOptions& options, BoardTemplates& templates) {
    LevelCache cache;
    return RunLevel(options, templates, cache);
}

RunReport RunLevel(const RunOptions& options, BoardTemplates& templates, LevelCache& cache) {
    RunReport report;
    const bool known = cache.read && cache.level == options.level && cache.levelFile == options.levelFile;
    std::optional<LevelConfig> file;
    if (!known && !options.levelFile.empty()) {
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
    // Without the board's templates every level would open empty and end as a plain loss.
    if (!templates.assets().FindText("Grids/NormalGrid.prefab")) {
        engine::LogError("No board templates under " + ContentAssets::DefaultContentDir().string() +
                         "; run from the project folder or set KESTOVA_CONTENT_DIR");
        report.refused = true;
        return report;
    }
    const std::string name =
        options.levelFile.empty() ? LevelFileName("Normals", options.level) : options.levelFile;
    if (!known && !file) file = LoadLevel(templates.assets(), "Normals", options.level);
    if (!known && !file) engine::LogError("Level " + name + " cannot be opened");
    if (!known && file)
        cache = {options.level, options.levelFile, std::make_shared<const LevelConfig>(std::move(*file))};
    const LevelConfig* level = known || file ? cache.read.get() : nullptr;
    // A level the game would not offer (a mode without moves or time, a name no template answers)
    // is refused rather than played empty or for ever. The answer holds for the batch.
    if (level && !cache.playable) {
        std::optional<SupportConfig> support = LoadSupportConfig(templates.assets());
        cache.playable = support && IsPlayable(*level, *support, name);
    }
    if (!level || !cache.playable) {
        report.refused = true;
        return report;
    }
    auto scene = std::make_unique<RunnerScene>(world, report, options.trace);
    LevelConfig copy = level->Clone();
    EngineRandom random(world.random());
    copy.RandomElements(random);
    BoardSprite* board = scene->Play(std::move(copy));
    if (!board) {
        report.refused = true;
        return report;
    }
    const int limit = int(options.watchdogSeconds * 60);
    const long long lastFrame = (long long)(double(options.maxGameSeconds) * 60);
    auto step = [&] {
        world.Step(kFrame);
        scene->frame = ++report.frames;
    };
    // The intro pans over every page (1.5 s each) before play starts; the watchdog counts from there.
    const int intro = limit + int(board->Level().centers.size()) * 90;
    for (int n = 0; n < intro && !scene->IsRunning(); ++n) step();
    BoardWatchdog watchdog(limit);
    bool shuffling = false;
    AutoMoves moves(options.policy);
    bool calm = IsBoardSettled(*board);  // the settled test, once a frame
    while (!scene->LevelResult()) {
        if (!scene->IsRunning() || watchdog.Tripped() || report.frames >= lastFrame) {
            report.watchdog = true;
            scene->Trace("watchdog", "");
            break;
        }
        const bool settled = watchdog.FramesSinceMove() > 2 && calm;
        if (settled && !board->isShuffling && scene->IsStepable()) {
            std::optional<HintResult> move = moves.Choose(*board);
            if (BaseGrid* main = move ? move->MainGrid.get() : nullptr) {
                BaseGrid* to = move->ToGrid.get();
                const int before = scene->StepsUsed();
                scene->StartMove();
                if (to)
                    scene->Trace("swap", CellText(*main) + " " + CellText(*to));
                else
                    scene->Trace("tap", CellText(*main));
                AutoMoves::Play(*board, *move);
                if (scene->StepsUsed() != before) {
                    watchdog.MoveTaken();
                    moves.Taken();
                } else {
                    scene->Trace("refused", "");
                    moves.Refused(*move);
                }
            }
        }
        step();
        calm = IsBoardSettled(*board);
        watchdog.Frame(calm);
        if (board->isShuffling && !shuffling) {
            ++report.shuffles;
            scene->Trace("shuffle", "");
        }
        shuffling = board->isShuffling;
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
