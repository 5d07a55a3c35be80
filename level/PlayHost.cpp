/*
 * Plays one level on a bare board and turns its ending into a single PlayData record. Play opens
 * the board before it attaches the rules, and the board's opening callback, OnBoardReady, sets
 * both running. From then on the board reports moves and asks for shuffles and hints here, while
 * the rules ask here about the board's state. GameCompleted and GameFaild meet in End, whose
 * record passes through Finish to RaiseCompleted and the listeners. A player booster is spent
 * before it acts, and its effect works through handles, so a board or cell that has gone meanwhile
 * cancels it.
 */
#include "level/PlayHost.h"

#include "level/LevelRoadHooks.h"

#include <algorithm>

#include "board/boosters/ColorBombBooster.h"
#include "board/boosters/LineBombBooster.h"
#include "board/boosters/MyBoosterHelper.h"
#include "board/boosters/StepOverBonus.h"
#include "board/boosters/StepOverLogic.h"
#include "board/engine/BoardDelay.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardShuffle.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/BoosterTargeting.h"
#include "board/model/BaseElement.h"
#include "board/model/CandyHelper.h"
#include "board/model/NormalElement.h"
#include "board/model/EngineRandom.h"
#include "board/model/LayeredExtras.h"
#include "board/model/LevelFiles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace kestova {

BoardSprite* PlayHost::PlayLevel(const TextAssetSource& assets, int level) {
    std::optional<LevelConfig> file = LoadLevel(assets, "Normals", level);
    if (!file) {
        engine::LogError("Level " + std::to_string(level) + " cannot be opened");
        return nullptr;
    }
    // The file was read for this play alone, so it is the play copy; Play copies it for the rules.
    LevelConfig copy = std::move(*file);
    // The random elements are settled before Play, because Play takes the rules' copy from the
    // same config it gives the board.
    EngineRandom random(Root()->world().random());
    copy.RandomElements(random);
    return Play(std::move(copy));
}

BoardSprite* PlayHost::Play(LevelConfig config) {
    // The rules start from the built board (the cheese goal counts it), so the board comes first. They
    // read the mode and goals only, so their copy leaves the cells out.
    LevelConfig level = config.CloneWithoutCells();
    // The board and its callback go with this screen's root object.
    BoardSprite* board = Open(std::move(config), [this] { OnBoardReady(); }, StartsAtReady());
    // Until this assignment the rules handle is empty, so calls the board makes while it opens get
    // the answers for no rules: IsStepable says false and UseStep counts the move without telling
    // any rules.
    rules_ = &BaseOverLogic::Attach(*Root(), *this, level);
    return board;
}

// The flag is set ahead of Running, so rules that ask IsRunning from inside that call already read
// true.
void PlayHost::OnBoardReady() {
    running_ = true;
    if (BaseOverLogic* rules = rules_.get()) rules->Running();
    // No tutorial here: the idle hint comes right after the goals banner.
    if (BoardSprite* board = Board()) {
        board->gameObject().AddComponent<BoardHint>();
        board->HintInitialized();
    }
}

BoardSeams::BuildActivityOdds PlayHost::BuildActivity(const std::string& hard) {
    auto& hook = LevelRoadHooks::Get().buildActivityOdds;
    // With no hook installed the activity's default odds stand.
    if (!hook) return {};
    const auto odds = hook(hard);
    return {odds.total, odds.random, odds.running};
}

bool PlayHost::IsStepable() {
    return rules_ && rules_->IsStepable();
}

// The count goes up first, so StepsUsed already includes this move when the base and the rules
// react to it, even if the rules end the level on it.
void PlayHost::UseStep() {
    ++stepsUsed_;
    BoardHost::UseStep();
    if (rules_) rules_->UseStep();
}

void PlayHost::UpdateUI() {
    if (rules_) rules_->UpdateUI();
}

// The shuffle component is made on the first request and reused by later ones, so one board does
// not gather several.
void PlayHost::StartShuffle(BoardSprite& board) {
    auto* shuffle = board.gameObject().GetComponent<BoardShuffle>();
    if (!shuffle) shuffle = &board.gameObject().AddComponent<BoardShuffle>();
    shuffle->StartShuffle();
}

void PlayHost::StartSubscriptionHint(BoardSprite& board) {
    if (auto* hint = board.gameObject().GetComponent<BoardHint>()) hint->StartSubscriptionHint();
}

void PlayHost::StopSubscriptionHint(BoardSprite& board) {
    if (auto* hint = board.gameObject().GetComponent<BoardHint>()) hint->StopSubscriptionHint();
}

bool PlayHost::IsBoardSettled() {
    BoardSprite* board = Board();
    return board && board->IsStepCompleted(true);
}

bool PlayHost::IsBoardEmpty() {
    BoardSprite* board = Board();
    return board && board->IsEmpty();
}

// Without a board this says false, and so does IsBoardEmpty; the two answers are therefore not
// opposites, and neither may be worked out from the other.
bool PlayHost::HasPiecesLeft() {
    BoardSprite* board = Board();
    return board && board->HoldsPieces();
}

int PlayHost::CheeseCount() {
    BoardSprite* board = Board();
    if (!board) return 0;
    int count = 0;
    // Walks the board's whole grid list, not the GetVisableGrids2 list that the piece searches
    // below use. A cell adds at most one.
    for (BaseGrid* cell : board->grids.ToList()) {
        if (cell->Element && cell->Element->Family() == ElementFamily::Cheese) ++count;
    }
    return count;
}

bool PlayHost::IsPanning() {
    BoardSprite* board = Board();
    return board && board->IsMovingCamera();
}

// Looks for a goal piece that one more hit would finish, meaning its Life is below 2. The name is
// matched as a prefix of the piece's object name, so a longer object name that begins with it
// counts too.
bool PlayHost::HasLastHitPiece(const std::string& name) {
    BoardSprite* board = Board();
    if (!board) return false;
    for (BaseGrid* cell : board->GetVisableGrids2()) {
        if (!cell->IsAlive()) continue;
        // Jelly is an extra lying on the cell, not the cell's element, so it is looked up by type.
        // The continue keeps the piece on that cell out of a jelly search.
        if (name == "Jelly") {
            if (Jelly* jelly = cell->GetExtra<Jelly>(); jelly && jelly->Life() < 2) return true;
            continue;
        }
        // A piece on a cell the board reports as multilayer does not count, however little life it
        // has.
        BaseElement* piece = cell->Element.get();
        if (piece && !board->IsMultilayer(*cell) && piece->gameObject().name().starts_with(name) &&
            piece->Life() < 2)
            return true;
    }
    return false;
}

bool PlayHost::HasCollectibleOneDropAbove(const std::string& name) {
    BoardSprite* board = Board();
    if (!board) return false;
    for (BaseGrid* cell : board->GetVisableGrids2()) {
        if (!cell->IsAlive() || !cell->HasCollectElement()) continue;
        // A drop path of exactly one cell means the piece there is a single step from the
        // collecting cell. An empty path or one of two cells is passed over, even if the piece is
        // further along it.
        std::vector<BaseGrid*> path = BoosterTargeting::GetOddsDrops(*board, *cell);
        if (path.size() != 1) continue;
        BaseElement* piece = path.front()->Element.get();
        if (piece && !board->IsMultilayer(*path.front()) && piece->gameObject().name().starts_with(name))
            return true;
    }
    return false;
}

// The first ending wins. The result is stored before the rules are paused, so an ending raised by
// the pause itself is turned away by the check above it.
void PlayHost::End(Result result) {
    if (result_) return;
    result_ = std::move(result);
    if (rules_) rules_->Pause(true);
    PlayData data;
    BoardSprite* board = Board();
    data.isPlaying = board && board->IsPlaying();
    data.analyticsScore = board ? board->AnalyticsScore() : 0;
    data.isCompleted = result_->completed;
    data.remain_step = result_->remainStep;
    data.use_step = result_->useStep;
    data.faild_number = result_->faildNumber;
    data.reward_number = result_->completed ? result_->reward : 0;
    // A win leaves targets unset, while a loss always sets it, if need be to an empty map; readers
    // can tell the two apart by whether it holds a value.
    if (!result_->completed) data.targets = result_->targets;
    // The record starts with the three player boosters at 0, so the ones not used in this level
    // stay listed with 0.
    for (const auto& [booster, count] : boostersUsed) data.play_boosters[booster] = count;
    engine::LogInfo(result_->completed ? "Game Completed!" : "Game Faild!");
    engine::LogWarning("Level score: " + std::to_string(data.analyticsScore));
    // Comes last because a screen may hold the record back while it hides its panels. LevelResult
    // is filled from the start of End, but Completed stays empty until RaiseCompleted runs.
    Finish(std::move(data));
}

void PlayHost::AddCompletedListener(std::function<void(const PlayData&)> listener) {
    // Calling an empty std::function throws, so an empty listener is dropped here and not met at
    // the end of the level.
    if (listener) completedListeners_.push_back(std::move(listener));
}

void PlayHost::RaiseCompleted(PlayData data) {
    if (completed_) return;
    completed_ = std::move(data);
    // Taken out first: a listener may open the next screen, which can end this host.
    auto listeners = std::move(completedListeners_);
    // A moved-from vector has no promised contents; clearing it makes sure no listener is left
    // behind.
    completedListeners_.clear();
    // The listeners get a local copy, which stays valid if one of them destroys this host along
    // with completed_.
    const PlayData record = *completed_;
    for (auto& listener : listeners) listener(record);
}

bool PlayHost::Spend(const std::string& booster) {
    // Without an inventory hook the booster is free. A refusal leaves boostersUsed untouched, as
    // the callers count after this check.
    if (!spendBooster || spendBooster(booster)) return true;
    engine::LogWarning("The booster \"" + booster + "\" could not be spent at its pick; nothing happens");
    return false;
}

namespace {

// A plain piece at rest with no overlay on it or its cell: a dropped piece may replace it.
bool TakesDroppedPiece(const BaseGrid& cell) {
    BaseElement* piece = cell.Element.get();
    if (!cell.IsAlive() || !piece || !dynamic_cast<NormalElement*>(piece)) return false;
    if (cell.IsAnimation() || cell.IsLocked() || cell.IsCompositing) return false;
    return cell.GetExtras<BaseExtra>().empty();
}

// The dropped pieces come only from the loader's piece templates.
bool IsPieceName(const std::string& name) {
    // Land puts the name behind "Elements/", so a separator or ".." could lead out of that folder.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

}  // namespace

// Gathers the free cells once for the whole call, then deals them out. With three free cells and
// four names, the first name gets its pick and two standbys, the second its pick and one, the
// third its pick alone, and the fourth goes to skipped at once.
void PlayHost::AppendBoosters(const std::vector<std::string>& names) {
    BoardSprite* board = Board();
    if (!board) return;
    std::vector<engine::Handle<BaseGrid>> candidates;
    for (BaseGrid* cell : board->GetVisableGrids2())
        if (cell && TakesDroppedPiece(*cell)) candidates.emplace_back(*cell);
    engine::Random& random = board->world().random();
    for (const std::string& name : names) {
        if (!IsPieceName(name)) {
            engine::LogError("Refused to drop the piece \"" + name + "\": not a piece template name");
            skipped.push_back(name);
            continue;
        }
        if (candidates.empty()) {
            skipped.push_back(name);
            continue;
        }
        // The chosen cell goes first; the others stand by in case it is taken meanwhile.
        const std::size_t pick = std::size_t(random.Range(0, int(candidates.size())));
        std::vector<engine::Handle<BaseGrid>> order{candidates[pick]};
        candidates.erase(candidates.begin() + std::ptrdiff_t(pick));
        order.insert(order.end(), candidates.begin(), candidates.end());
        static_cast<BoardSeams*>(this)->PlaySound("complex.wav");
        // The effect shows at the picked cell straight away, even if the piece later has to land
        // on a standby.
        if (BaseGrid* cell = order.front().get()) PlayEffect("fx_ui_newProp.prefab", cell->transform(), 265, 1.0f);
        engine::Handle<BoardSprite> held(board);
        // If the board goes before the wait is over, the name ends up in neither appended nor
        // skipped.
        RunAfter(board->world(), kAppendSeconds, [this, held, name, order = std::move(order)]() mutable {
            if (held) Land(std::move(name), std::move(order));
        });
    }
}

// Checks each cell again, since a match or a fall during the wait may have changed it, and takes
// the first that still fits. The name is recorded exactly once, as appended or as skipped.
void PlayHost::Land(std::string name, std::vector<engine::Handle<BaseGrid>> candidates) {
    for (auto& handle : candidates) {
        BaseGrid* cell = handle.get();
        if (!cell || !TakesDroppedPiece(*cell)) continue;
        auto* piece = CandyHelper::Create<BaseElement>("Elements/" + name, &cell->transform());
        // A missing template would be missing for the next cell too, so the search stops here.
        if (!piece) {
            skipped.push_back(name);
            return;
        }
        cell->UpdateElement(piece, true);
        cell->UpdateLayer(115);
        appended.push_back(name);
        return;
    }
    skipped.push_back(name);
}

// The two endings take their numbers in different orders, and Result has a third: remaining moves,
// used moves, offers answered, reward. These are plain ints, so a swapped pair would compile
// unnoticed.
void PlayHost::GameCompleted(int faildNumber, int use_step, int remainStep, int reward_number) {
    End({true, remainStep, use_step, faildNumber, reward_number, {}});
}

void PlayHost::GameFaild(int remain_step_number, int use_step, int faildNumber,
                               const std::map<std::string, int>& targets) {
    End({false, remain_step_number, use_step, faildNumber, 0, targets});
}

// Nothing is answered here. The rules wait until someone calls the stored offer, and a newer offer
// replaces the older one.
void PlayHost::ShowOutOfMoves(const std::string&, const GoalCounts&, int, int,
                                    OutOfMovesAnswer answer) {
    ++offersShown;
    offer = std::move(answer);
}

void PlayHost::StartWinSequence(StepOverLogic& rules) {
    if (playEndBonus)
        StepOverBonus::Start(rules);
    else
        LevelRulesHost::StartWinSequence(rules);
}

void PlayHost::ShowTargetBanner(const std::string&, const GoalCounts&,
                                      std::function<void()> closedBack) {
    ++bannersShown;
    RunAfter(Root()->world(), bannerSeconds, std::move(closedBack));
}

bool PlayHost::TapContinue() {
    if (!tapContinue_) return false;
    // Taken out first: the action may end the level, and a second tap must find nothing.
    std::function<void()> action = std::move(tapContinue_);
    // A moved-from std::function may still hold something, so it is emptied by hand for
    // IsTapContinueShown and a second tap.
    tapContinue_ = nullptr;
    action();
    return true;
}

bool PlayHost::AcceptShovel(BaseGrid& cell) {
    BoardSprite* board = Board();
    if (!board) return false;
    // A booster that could not be spent still returns true, the same answer as for a used one, but
    // without count, sound or effect. False is kept for a missing board.
    if (!Spend("booster_shovel")) return true;
    ++boostersUsed["booster_shovel"];
    static_cast<BoardSeams*>(this)->PlaySound("booster_shovel.wav");
    board->OnStartSwapChanged();
    engine::Handle<BoardSprite> held(board);
    engine::Handle<BaseGrid> target(cell);
    // The dig runs at once without a screen and after the figure's animation with one, so both the
    // board and the cell are checked again inside.
    ShovelFigure(cell, [held, target] {
        BoardSprite* board = held.get();
        if (!board || !target) return;
        board->ClearGrid2(board->world().random().NewGuid(), *target);
        board->StartSubscriptionHint();
    });
    return true;
}

bool PlayHost::AcceptGloves(BaseGrid& grid1, BaseGrid& grid2) {
    BoardSprite* board = Board();
    // The pair is tested before anything is spent, so two cells that cannot be swapped cost no
    // booster and return false.
    if (!board || !board->IsForceSwapEnable(&grid1, &grid2)) return false;
    if (!Spend("booster_gloves")) return true;
    ++boostersUsed["booster_gloves"];
    board->OnStartSwapChanged();
    engine::Handle<engine::GameObject> figure = GlovesFigure(grid1);
    engine::Handle<BoardSprite> held(board);
    engine::Handle<BaseGrid> a(grid1), b(grid2);
    RunAfter(Root()->world(), kGlovesSeconds, [this, held, a, b, figure] {
        BoardSprite* board = held.get();
        if (!board || !a || !b) return;
        board->ForceSwap(a.get(), b.get());
        static_cast<BoardSeams*>(this)->PlaySound("booster_gloves.wav");
        board->StartSubscriptionHint();
        // Called after the swap, so that the figure follows the pieces to the second cell. The
        // figure handle is empty when no figure was shown.
        GlovesSwapped(figure, *b);
    });
    return true;
}

bool PlayHost::AcceptPaintRoll(BaseGrid& cell) {
    BoardSprite* board = Board();
    if (!board) return false;
    if (!Spend("booster_paint_roll")) return true;
    ++boostersUsed["booster_paint_roll"];
    board->OnStartSwapChanged();
    PaintRollFigure(cell);
    engine::Handle<BoardSprite> held(board);
    engine::Handle<BaseGrid> target(cell);
    RunAfter(Root()->world(), kPaintRollSeconds, [this, held, target] {
        BoardSprite* board = held.get();
        if (!board || !target) return;
        // One step identifier serves both the cleared cell and the rockets, which ties them
        // together as a single step.
        const std::string step = board->world().random().NewGuid();
        board->ClearGrid2(step, *target);
        board->StartSubscriptionHint();
        if (paintRollLine) {
            paintRollLine(*board, step, *target);
        } else if (auto* line = MyBoosterHelper::CreateBooster<LineBombBooster>(
                       step, "Horizontal_Vertical_Booster.prefab", *target)) {
            // The roller's rockets have their own look, read after the rockets' first frame.
            line->fx_skill_h_fileName = "fx_skill_h_2.prefab";
        }
    });
    return true;
}

void PlayHost::CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell) {
    MyBoosterHelper::CreateBooster(board, step_identifier, cell);
}

void PlayHost::CreateBooster(BoardSprite& board, BaseGrid& grid1, BaseGrid& grid2) {
    MyBoosterHelper::CreateBooster(board, grid1, grid2);
}

void PlayHost::GrasslanBox(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell,
                                 bool isHorizontal, bool isVertical) {
    (void)board;
    MyBoosterHelper::GrasslanBox(step_identifier, cell, isHorizontal, isVertical);
}

bool PlayHost::HasBoosterEffects(BoardSprite& board) {
    return BaseBooster::AnyAlive(board) || ColorBombBooster::AnyAlive(board);
}

// Step rules can report completion through their own flag before End has stored a result; rules of
// another type count only once the result is in. This is separate from the isGameCompleted field,
// which SetGameCompleted sets.
bool PlayHost::IsGameCompleted() {
    if (result_ && result_->completed) return true;
    const auto* steps = dynamic_cast<const StepOverLogic*>(rules_.get());
    return steps && steps->isCompleted;
}

}  // namespace kestova
