/*
 * Fires a colour bomb: it picks target cells, sends a line to each in turn, then clears their
 * pieces or turns them into boosters. Initialized chooses the targets and starts one of two
 * routines: StartChanged when the partner is a bomb, StartClear otherwise. SendLine reports each
 * arrival to LineArrived or ChangeArrived, which fill the lists that the routine works through
 * after a settling wait. The board component is disabled from the start until the last effect on
 * that board is destroyed. OnDestroy undoes whatever an interrupted run has left behind: marks,
 * shakes, hit effects, unstarted boosters and sound.
 */
#include "board/boosters/ColorBombBooster.h"

#include <algorithm>
#include <utility>

#include "board/boosters/BaseBooster.h"
#include "board/boosters/MyBoosterHelper.h"
#include "board/engine/BoardClearer.h"
#include "board/engine/BoardDelay.h"
#include "board/engine/BoardParts.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"
#include "board/model/BombPieces.h"
#include "board/model/NormalElement.h"
#include "board/model/ParticleSystemHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRunner.h"
#include "framework/TransformExtension.h"

namespace kestova {
namespace {

constexpr int kBombOrder = 275;
constexpr int kEffectOrder = 265;
constexpr int kSparkOrder = 266;
constexpr int kHitOrder = 120;

// Separate names let a routine lift its own marks while the bomb's cell keeps this one, which goes
// only in OnDestroy.
constexpr const char* kMainMark = "ColorBombBooster";
constexpr const char* kClearMark = "ColorBombBooster_StartClear";
constexpr const char* kChangeMark = "ColorBombBooster_StartChanged";
constexpr const char* kRemovedMark = "destory_element";

// How long the lines take, and what the routines wait, in seconds.
constexpr float kClearLine = 0.5f;
constexpr float kChangeLine = 0.4f;
constexpr float kLineLinger = 0.5f;
// Counted from after the last line's own random gap. With a gap of at least 0.02 and a flight of
// 0.5, the last line has been in place for about 0.87 seconds when clearing begins.
constexpr float kClearSettle = 1.35f;
// As long as a line's flight. The gap of at least 0.1 seconds after the last line sent is what
// lets that line arrive before the boosters start.
constexpr float kChangeSettle = 0.4f;
constexpr float kBoosterGap = 0.1f;
constexpr float kRemovedBusy = 0.3f;

const std::string& Name(const BaseElement& piece) {
    return piece.gameObject().name();
}

// Children that are no longer alive are skipped, so a piece already on its way out does not count.
bool HasChildNamed(const BaseGrid& cell, const std::string& name) {
    for (engine::Transform* child : cell.transform().children()) {
        if (child->gameObject().IsAlive() && child->gameObject().name() == name) return true;
    }
    return false;
}

engine::Vec3 WorldOf(const BaseGrid& cell) {
    return cell.transform().position();
}

}  // namespace

ColorBombBooster::BombArray::BombArray(engine::GameObject* hit, const std::vector<BaseBooster*>& made)
    : boosters(made.begin(), made.end()), fx_mf_hit(hit) {}

// Looked up through MainGrid on every call instead of being stored, so callers must handle null
// once the cell or its board is gone.
BoardSprite* ColorBombBooster::Board() const {
    BaseGrid* main = MainGrid.get();
    return main ? dynamic_cast<BoardSprite*>(main->BoardSprite.get()) : nullptr;
}

// Effects on other boards in the same world do not count, hence the board comparison.
bool ColorBombBooster::AnyAlive(const BoardSprite& board) {
    for (ColorBombBooster* effect : board.world().FindAll<ColorBombBooster>(true)) {
        if (effect->IsAlive() && effect->Board() == &board) return true;
    }
    return false;
}

// MainGrid has to be set before Board() is called, since the board is found through it. Without a
// board the effect destroys itself before it has disabled, marked or started anything.
void ColorBombBooster::Initialized(const std::string& step, BaseGrid& grid1, BaseElement* element2) {
    step_identifier = step;
    MainGrid = &grid1;
    BoardSprite* board = Board();
    if (!board) {
        engine::LogError("Colour bomb at " + grid1.gameObject().name() + " has no board; it does nothing");
        world().Destroy(gameObject());
        return;
    }
    mf_loop = board->Seams().PlayLoop("mf_loop.wav", 30);
    // The flag alone: the board's loop and scans are routines and keep running while it is off.
    board->SetEnabled(false);
    Mark(grid1, kMainMark);

    if (engine::Transform* background = transform().Find("background")) {
        background->SetLocalScale({0.8f, 0.8f, 0.8f});
        // Pulses between 0.8 and 0.95 without end, so it has to be killed in OnDestroy.
        if (engine::TweenManager* tweens = engine::TweenRunner::For(world())) {
            breathe_ = tweens->CreateSequence()
                           .Append(engine::Scale(*background, 0.95f, 0.4f))
                           .Append(engine::Scale(*background, 0.8f, 0.4f))
                           .SetLoops(-1);
        }
    }

    // A partner without a cell is dropped, because both the colour match and the conversion work
    // on the partner's cell.
    BaseGrid* partnerCell = element2 ? element2->_Grid.get() : nullptr;
    if (element2 && !partnerCell) {
        engine::LogError("Colour bomb partner " + Name(*element2) + " has no cell; the bomb fires alone");
        element2 = nullptr;
    }
    std::vector<BaseGrid*> targets;
    // A bomb partner converts the commonest colour. A plain partner clears the cells that match
    // its own cell, and with no partner or another kind of piece the commonest colour is cleared.
    if (element2 && element2->IsBomb()) {
        targets = GetMaxGrids();
        colour_ = FxString(targets.empty() ? nullptr : targets.front());
        StartRoutine(StartChanged(targets, partnerCell));
    } else {
        if (element2 && dynamic_cast<NormalElement*>(element2)) {
            for (BaseGrid* cell : board->GetVisableGrids2()) {
                if (cell->IsMatch(*partnerCell)) targets.push_back(cell);
            }
            targets = Shuffled(std::move(targets));
        } else {
            targets = GetMaxGrids();
        }
        // Set before the routine starts, because the lines build their asset names from it. With
        // no targets it becomes "blue".
        colour_ = FxString(targets.empty() ? nullptr : targets.front());
        StartRoutine(StartClear(targets));
    }

    if (engine::GameObject* aura = ParticleSystemHelper::Instantiate("fx_mf_loop_" + colour_ + ".prefab",
                                                                     &transform(), kEffectOrder)) {
        aura->transform().SetAsFirstSibling();
    }
}

void ColorBombBooster::UpdateLayer() {
    gameObject().SendMessage("UpdateSortingLayer", kBombOrder);
}

// Can be called repeatedly: the handle is reset, so the call from OnDestroy does nothing after a
// routine has already stopped the loop.
void ColorBombBooster::StopSound() {
    if (engine::AudioSource* source = mf_loop.get()) {
        source->Stop();
        // A source left looping is never handed out again by the sound player's pool.
        source->SetLoop(false);
    }
    mf_loop.Reset();
}

// The keys are drawn once, before sorting. Drawing them inside the comparison would give it
// inconsistent answers, which std::stable_sort does not allow.
std::vector<BaseGrid*> ColorBombBooster::Shuffled(std::vector<BaseGrid*> cells) {
    std::vector<std::pair<std::string, BaseGrid*>> keyed;
    keyed.reserve(cells.size());
    for (BaseGrid* cell : cells) keyed.emplace_back(world().random().NewGuid(), cell);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) cells[i] = keyed[i].second;
    return cells;
}

// Works in two passes: count the plain pieces by object name, then collect the cells for the
// winning name. Counts of 7, 9 and 9 choose the second group, since max_element returns the first
// of equal maxima. Without a plain piece in view the result is empty.
std::vector<BaseGrid*> ColorBombBooster::GetMaxGrids() {
    BoardSprite* board = Board();
    if (!board) return {};
    const std::vector<BaseGrid*> visible = board->GetVisableGrids2();
    // Groups in the order each name is first seen, so a tie goes to the colour seen first.
    std::vector<std::pair<std::string, int>> groups;
    for (BaseGrid* cell : visible) {
        const auto* piece = dynamic_cast<const NormalElement*>(cell->Element.get());
        if (!piece) continue;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return g.first == Name(*piece); });
        if (it == groups.end()) {
            groups.emplace_back(Name(*piece), 1);
        } else {
            ++it->second;
        }
    }
    if (groups.empty()) return {};
    const auto chosen = std::max_element(groups.begin(), groups.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<BaseGrid*> targets;
    for (BaseGrid* cell : visible) {
        // Tests the cell's children and not its Element, so a cell whose Element is something else
        // still qualifies when a piece of that name lies in it.
        if (HasChildNamed(*cell, chosen->first)) targets.push_back(cell);
    }
    return Shuffled(std::move(targets));
}

// Only the start of the object's name is compared, so a name beginning with "Cake" gives "purple"
// whatever follows. Unknown names fall back to "blue".
std::string ColorBombBooster::FxString(const BaseGrid* grid) {
    static const std::pair<const char*, const char*> words[] = {{"Apple", "red"},   {"Book", "orange"},
                                                                {"Cake", "purple"}, {"Coffee", "blue"},
                                                                {"Hat", "green"},   {"Flower", "yellow"}};
    const BaseElement* piece = grid ? grid->Element.get() : nullptr;
    if (!piece) return "blue";
    const std::string& name = Name(*piece);
    for (const auto& [prefix, word] : words) {
        if (name.starts_with(prefix)) return word;
    }
    return "blue";
}

// A target offset by (2, -3) gives an end of (2, -1), which the stretched art draws at -3 again.
// If the main cell is gone, the effect's own position serves as the start.
engine::Vec3 ColorBombBooster::GetLineEnd(const BaseGrid& target) const {
    const BaseGrid* main = MainGrid.get();
    engine::Vec3 end = WorldOf(target) - (main ? WorldOf(*main) : transform().position());
    // The line art is stretched three times vertically.
    end.y /= 3;
    return end;
}

engine::GameObject* ColorBombBooster::Spawn(const std::string& name, engine::Transform* parent,
                                            engine::Vec3 position, int sortingOrder) {
    return ParticleSystemHelper::Instantiate(name, parent, position, sortingOrder);
}

// Each mark is recorded as well as set, so that Unmark or OnDestroy can find the cell again later.
void ColorBombBooster::Mark(BaseGrid& cell, const std::string& name) {
    cell.AppendAnimation(AnimationStyle::ProhibitMatchable, name);
    marks_.emplace_back(&cell, name);
}

// Records with this name are dropped even when their cell no longer exists; other names stay
// untouched.
void ColorBombBooster::Unmark(const std::string& name) {
    std::erase_if(marks_, [&name](const auto& mark) {
        if (mark.second != name) return false;
        if (BaseGrid* cell = mark.first.get()) cell->DeleteAnimation(AnimationStyle::ProhibitMatchable, name);
        return true;
    });
}

// The result tells the routine whether to wait before the next line. `arrived` runs once the
// flight time is over, even if the line or spark could not be spawned.
bool ColorBombBooster::SendLine(const engine::Handle<BaseGrid>& target, bool underScreen, float seconds,
                                std::function<void(ColorBombBooster&)> arrived) {
    BaseGrid* cell = target.get();
    BaseGrid* main = MainGrid.get();
    BoardSprite* board = Board();
    if (!cell || !cell->Element || !main || !board) return false;
    engine::Transform* parent = underScreen ? board->LevelScreenTransform() : &board->transform();
    engine::GameObject* line = Spawn("fx_mf_line_" + colour_ + ".prefab", parent, WorldOf(*main),
                                     underScreen ? kSparkOrder : kEffectOrder);
    engine::GameObject* spark =
        Spawn("fx_mf_zd_loop_" + colour_ + ".prefab", &board->transform(), WorldOf(*main), kSparkOrder);
    engine::Handle<engine::GameObject> lineHandle(line), sparkHandle(spark);
    engine::Handle<ColorBombBooster> self(this);
    // Holds handles only, as it may run after the effect is gone. The line and spark are then
    // still removed, but `arrived` is not called.
    auto done = [self, lineHandle, sparkHandle, arrived = std::move(arrived)] {
        for (const auto& part : {lineHandle, sparkHandle}) {
            if (engine::GameObject* o = part.get()) o->world().Destroy(*o, kLineLinger);
        }
        if (ColorBombBooster* effect = self.get()) arrived(*effect);
    };
    // Without a tween manager the line counts as arrived at once, and true is still returned so
    // the caller keeps its pacing.
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) {
        done();
        return true;
    }
    engine::SequenceHandle sequence = tweens->CreateSequence();
    if (line) {
        if (auto* renderer = line->GetComponentInChildren<engine::LineRenderer>()) {
            sequence.Join(
                LineRendererExtensions::DOLineEnd(*renderer, {0, 0, 0}, GetLineEnd(*cell), seconds));
        }
    }
    // Joined with the line's tween, so the spark travels alongside the line's growing end.
    if (spark) sequence.Join(engine::Move(spark->transform(), WorldOf(*cell), seconds));
    // Without line art the timing still holds.
    if (sequence.Duration() < seconds) sequence.AppendInterval(seconds - float(sequence.Duration()));
    sequence.OnComplete(std::move(done));
    return true;
}

// Cells may disappear during the waits, so the raw pointers in `grids` are used only before the
// first co_await and the handles in `targets` after it.
engine::Routine ColorBombBooster::StartClear(std::vector<BaseGrid*> grids) {
    CellHandles targets(grids.begin(), grids.end());
    hits_.clear();
    shakes_.clear();
    for (BaseGrid* cell : grids) Mark(*cell, kClearMark);

    for (const auto& target : targets) {
        // A target that has lost its piece is skipped without a wait, so gaps in the list do not
        // slow the sequence.
        if (!SendLine(target, false, kClearLine,
                      [target](ColorBombBooster& effect) { effect.LineArrived(target); }))
            continue;
        co_await engine::WaitForSeconds{world().random().Range(0.02f, 0.1f)};
    }
    co_await engine::WaitForSeconds{kClearSettle};

    for (const auto& hit : hits_) {
        if (engine::GameObject* o = hit.get()) world().Destroy(*o, 0.4f);
    }
    hits_.clear();
    // The shakes must end before the pieces are put back below, or they would move them off centre
    // again.
    for (auto& shake : shakes_) shake.Kill();
    shakes_.clear();
    std::vector<BaseGrid*> removed;
    // Cells that still exist, whether or not their piece was removed. They are passed on so that
    // no target also takes an edge hit.
    std::vector<BaseGrid*> live;
    for (const auto& target : targets) {
        BaseGrid* cell = target.get();
        if (!cell) continue;
        live.push_back(cell);
        // A killed shake can leave its piece off centre, so the piece is returned to the middle of
        // the cell before it is hit.
        if (BaseElement* piece = cell->Element.get()) piece->transform().SetLocalPosition({0, 0, 0});
        DestoryGrid(*cell, removed);
    }

    StopSound();
    BoardSprite* board = Board();
    if (board) board->PlaySound("mf_end.wav");
    // Runs after the whole loop, because it needs the complete list of removed cells to hit each
    // neighbour once.
    DestoryEdgeGrids(live, removed);
    world().Destroy(gameObject(), 0.2f);
    if (board) Spawn("fx_mf_end.prefab", &board->transform(), transform().position(), kEffectOrder);
    Unmark(kClearMark);
}

// The hit effect appears even on a cell whose piece has gone meanwhile; only the shake needs a
// piece. Both are kept in lists so StartClear can end them together.
void ColorBombBooster::LineArrived(engine::Handle<BaseGrid> target) {
    BaseGrid* cell = target.get();
    BoardSprite* board = Board();
    if (!cell || !board) return;
    hits_.emplace_back(
        Spawn("fx_mf_hit_" + colour_ + ".prefab", &board->transform(), WorldOf(*cell), kHitOrder));
    BaseElement* piece = cell->Element.get();
    if (!piece) return;
    shakes_.push_back(engine::ShakePosition(piece->transform(), BaseBooster::WaitingShake()).SetLoops(-1));
}

// Hits in layers: an empty cell passes the hit to its extras, an overlay that takes the hit ends
// it there, and otherwise the piece reacts. Only a piece that does not survive and is still in its
// cell is removed and added to `grids`.
bool ColorBombBooster::DestoryGrid(BaseGrid& baseGrid, std::vector<BaseGrid*>& grids) {
    BaseElement* piece = baseGrid.Element.get();
    if (!piece) {
        baseGrid.DestoryExtra();
        return false;
    }
    if (baseGrid.DestoryElementExtra()) return false;
    // Matched may destroy the piece, so the handle is what tells later whether the pointer can
    // still be used.
    engine::Handle<BaseElement> hit(piece);
    const bool survives = piece->Matched(step_identifier, "ColorBombBooster");
    // A piece that left the cell by itself while reacting is not ours to remove.
    if (!survives && hit && baseGrid.Element.get() == piece) {
        grids.push_back(&baseGrid);
        // The cell is emptied before the piece is sent off, so the piece's closing animation no
        // longer belongs to the cell.
        baseGrid.UpdateElement(nullptr, false);
        const BaseGrid* main = MainGrid.get();
        baseGrid.GrasslandGrid(main && main->IsGrasslandGrid);
        if (BoardSprite* board = Board()) {
            Spawn("fx_sangexiaochu.prefab", &board->transform(), piece->transform().position(), kEffectOrder);
        }
        RemovePiece(*piece);
        baseGrid.AppendAnimation(AnimationStyle::ProhibitMatchable, kRemovedMark);
        engine::Handle<BaseGrid> cell(&baseGrid);
        // Scheduled on the world because the effect is destroyed 0.2 seconds after clearing,
        // sooner than this 0.3 second mark ends. The mark is not in marks_, so OnDestroy does not
        // lift it.
        RunAfter(world(), kRemovedBusy, [cell] {
            if (BaseGrid* c = cell.get()) c->DeleteAnimation(AnimationStyle::ProhibitMatchable, kRemovedMark);
        });
    }
    BaseElement* still = hit.get();
    // A blocking or eating piece keeps the hit from the cell's extras; the two differ only in the
    // value returned.
    if (still && still->BlockMatch()) return true;
    if (still && still->EatMatch()) return false;
    baseGrid.DestoryExtra();
    return false;
}

// The piece is counted for the level first, unless the game is already completed. Then
// LogicCollect decides its exit: if it accepts the piece, it flies to `goal`, otherwise it pops in
// place. Without a board it is simply destroyed.
void ColorBombBooster::RemovePiece(BaseElement& piece) {
    BoardSprite* board = Board();
    if (!board) {
        world().Destroy(piece.gameObject());
        return;
    }
    if (BoardLevelSeams* level = LevelSeamsOf(*board); level && !level->IsGameCompleted()) {
        level->CollectNumber(Name(piece), 1, piece.transform().position());
    }
    engine::Vec3 goal{};
    GoalLogic* goals = board->OverLogic();
    if (goals && goals->LogicCollect(Name(piece), goal)) {
        BoardClearer::FlyToGoal(*board, piece, goal, 0);
    } else {
        BoardClearer::PopAndDestroy(piece, 0.4f);
    }
}

// Neighbours are gathered first and hit afterwards. A cell lying between two removed targets is
// found twice but gets a single edge hit.
void ColorBombBooster::DestoryEdgeGrids(const std::vector<BaseGrid*>& grids,
                                        const std::vector<BaseGrid*>& edges) {
    std::vector<BaseGrid*> hit;
    for (BaseGrid* removed : edges) {
        for (BaseGrid* next : removed->GetEdgeGrids()) {
            if (std::find(grids.begin(), grids.end(), next) != grids.end()) continue;
            if (std::find(hit.begin(), hit.end(), next) != hit.end()) continue;
            hit.push_back(next);
        }
    }
    for (BaseGrid* next : hit) next->EdgeMatched(step_identifier, false);
}

// As in StartClear, `grids` and `otherGrid` are used only before the first co_await. The boosters
// are collected in arrays_ while the lines arrive and are started only after the settling wait.
engine::Routine ColorBombBooster::StartChanged(std::vector<BaseGrid*> grids, BaseGrid* otherGrid) {
    CellHandles targets(grids.begin(), grids.end());
    std::string bombType;
    // The partner's kind has to be read before its cell is emptied below. Any bomb that is neither
    // a FlyBomb nor a LineBomb counts as a BigBomb.
    if (BaseElement* partner = otherGrid ? otherGrid->Element.get() : nullptr) {
        if (dynamic_cast<FlyBomb*>(partner))
            bombType = "FlyBomb";
        else if (dynamic_cast<LineBomb*>(partner))
            bombType = "LineBomb";
        else
            bombType = "BigBomb";
    }
    if (otherGrid) {
        otherGrid->UpdateElement(nullptr, true);
        otherGrid->DestoryExtra();
        Mark(*otherGrid, kChangeMark);
    }
    arrays_.clear();
    started_ = 0;
    for (BaseGrid* cell : grids) Mark(*cell, kChangeMark);

    for (const auto& target : targets) {
        if (!SendLine(target, true, kChangeLine, [target, bombType](ColorBombBooster& effect) {
                effect.ChangeArrived(target, bombType);
            }))
            continue;
        co_await engine::WaitForSeconds{world().random().Range(0.1f, 0.15f)};
    }
    co_await engine::WaitForSeconds{kChangeSettle};

    StopSound();
    // Runs alongside the loop below: it takes the bomb's visuals away while this object stays
    // alive to start the remaining boosters.
    StartRoutine(DestoryColorBombBooster());
    // The position is a member so that OnDestroy knows where an interrupted run stopped. Ten
    // converted cells take 10 x 0.1 = 1 second to start.
    for (; started_ < arrays_.size(); ++started_) {
        for (const auto& booster : arrays_[started_].boosters) {
            if (BaseBooster* b = booster.get()) b->StartRunning();
        }
        if (engine::GameObject* hit = arrays_[started_].fx_mf_hit.get()) world().Destroy(*hit);
        co_await engine::WaitForSeconds{kBoosterGap};
    }
    world().Destroy(gameObject());
    Unmark(kChangeMark);
}

// Turns one reached target into waiting boosters. The goal, the score and GridElementMatched come
// first, while the piece is still in the cell and its name can be read.
void ColorBombBooster::ChangeArrived(engine::Handle<BaseGrid> target, const std::string& bombType) {
    BaseGrid* cell = target.get();
    BoardSprite* board = Board();
    if (!cell || !board) return;
    BaseElement* piece = cell->Element.get();
    // The piece went away, or an overlay on it took the hit: nothing turns here.
    if (!piece || cell->DestoryElementExtra()) return;
    if (GoalLogic* goals = board->OverLogic()) goals->Collect(Name(*piece));
    board->AppendScore(1);
    board->GridElementMatched(*cell);
    cell->UpdateElement(nullptr, true);
    const BaseGrid* main = MainGrid.get();
    cell->GrasslandGrid(main && main->IsGrasslandGrid);

    engine::GameObject* hit =
        Spawn("fx_mf_hit_" + colour_ + ".prefab", &board->transform(), WorldOf(*cell), kHitOrder);
    std::vector<BaseBooster*> made;
    auto add = [&made](BaseBooster* booster) {
        if (booster) made.push_back(booster);
    };
    // A FlyBomb partner puts two boosters on the cell, a cross and a butterfly; the other kinds
    // put one. An empty type is handled like "BigBomb".
    if (bombType == "FlyBomb") {
        add(MyBoosterHelper::CreateShakeBooster<BaseBooster>(step_identifier, "Boosters/CrossBooster.prefab",
                                                             *cell));
        add(MyBoosterHelper::CreateShakeBooster<BaseBooster>(step_identifier,
                                                             "Boosters/ButterflyBooster.prefab", *cell));
    } else if (bombType == "LineBomb") {
        // Drawn separately for each cell, so one conversion can mix directions: 37 is odd and
        // gives horizontal, 42 gives vertical.
        const bool horizontal = world().random().Range(0, 100) % 2 == 1;
        add(MyBoosterHelper::CreateShakeBooster<BaseBooster>(
            step_identifier,
            horizontal ? "Boosters/Horizontal_Booster.prefab" : "Boosters/Vertical_Booster.prefab", *cell));
    } else {
        add(MyBoosterHelper::CreateShakeBooster<BaseBooster>(step_identifier, "Boosters/Bomb_Booster.prefab",
                                                             *cell));
    }
    // Added even if no booster could be made, since the entry also holds the hit effect that has
    // to be removed later.
    arrays_.emplace_back(hit, made);
}

engine::Routine ColorBombBooster::DestoryColorBombBooster() {
    co_await engine::WaitForSeconds{0.2f};
    // Iterates over a copy, because destroying children may change the list being walked.
    for (engine::Transform* child : std::vector<engine::Transform*>(transform().children())) {
        world().Destroy(child->gameObject());
    }
    if (BoardSprite* board = Board()) {
        Spawn("fx_mf_end.prefab", &board->transform(), transform().position(), kEffectOrder);
    }
}

// Runs after a normal finish as well as an interruption. After a completed run the shakes, hits
// and unstarted boosters are already used up, so mainly the bomb cell's own mark and the board's
// enabled flag are left to restore.
void ColorBombBooster::OnDestroy() {
    if (BoardSprite* board = Board()) {
        bool another = false;
        for (ColorBombBooster* effect : world().FindAll<ColorBombBooster>(true)) {
            // The board stays disabled while another effect on it is alive; whichever effect is
            // destroyed last turns it on again.
            if (effect != this && effect->IsAlive() && effect->Board() == board) another = true;
        }
        if (!another) board->SetEnabled(true);
    }
    // Cut short (the level was won, the board went away): nothing else will lift these marks.
    for (const auto& [cell, name] : marks_) {
        if (BaseGrid* c = cell.get()) c->DeleteAnimation(AnimationStyle::ProhibitMatchable, name);
    }
    marks_.clear();
    for (auto& shake : shakes_) shake.Kill();
    for (const auto& hit : hits_) {
        if (engine::GameObject* o = hit.get()) world().Destroy(*o);
    }
    // Boosters that were never started would wait, and keep the board busy, for ever.
    for (std::size_t i = started_; i < arrays_.size(); ++i) {
        for (const auto& booster : arrays_[i].boosters) {
            if (BaseBooster* b = booster.get()) world().Destroy(b->gameObject());
        }
        if (engine::GameObject* hit = arrays_[i].fx_mf_hit.get()) world().Destroy(*hit);
    }
    breathe_.Kill();
    StopSound();
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ColorBombBooster);

}  // namespace kestova
