/*
 * Carries a board effect from its marks to its end. Initialized comes first: it marks the reached
 * cells and sets the main cell, through which the board is found, and the step passed to each hit.
 * StartRunning stops the waiting shake and calls Running; DestoryGrids then hits each cell after a
 * wait that grows with its distance. The last of those hits passes the match on to the edge cells
 * and ends the effect, and OnDestroy takes the marks off. The delayed hits hold handles, since the
 * effect or a cell may go while they wait.
 */
#include "board/boosters/BaseBooster.h"

#include <algorithm>
#include <memory>

#include "board/engine/BoardClearer.h"
#include "board/engine/BoardParts.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/WallBreaker.h"
#include "board/model/BaseGrid.h"
#include "board/model/CandyHelper.h"
#include "board/model/ParticleSystemHelper.h"
#include "board/model/PieceTween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRunner.h"
#include "framework/ConstHelper.h"

namespace kestova {
namespace {

// Distance from the main cell that adds no wait in Intervaly; half of it is the length of a popped
// piece's nudge.
constexpr float kCellSpan = 1.1f;
// The whole pop in PopPiece, 0.12 s of growth plus 0.4 s of shrink. The cell is kept from matching
// this long, so change it along with those two steps.
constexpr float kPopSeconds = 0.52f;

// The instance id keeps the name apart for each effect, so StartRunning kills its own shake and
// leaves those of other waiting effects.
std::string ShakeId(const engine::Object& effect) {
    return "Booster_" + std::to_string(effect.instanceId());
}

}  // namespace

// The animation name is read once and kept, because OnDestroy has to take the marks off under the
// same name they were set with.
void BaseBooster::Initialized(const std::string& step, BaseGrid& grid1) {
    MainGrid = &grid1;
    step_identifier = step;
    const std::string name = AnimationName();
    for (BaseGrid* cell : GetGrids()) {
        cell->AppendAnimation(AnimationStyle::Bombing, name);
        marked_.emplace_back(cell);
    }
    markName_ = name;
}

// Grows from nothing to 1.1 in 0.35 s and eases back to 1.0 in 0.15 s, while a second sequence
// repeats the shake until StartRunning kills it by id. Without a tween manager it leaves before
// the scale is zeroed, or the effect would stay invisible.
void BaseBooster::StartShake() {
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) return;
    engine::Transform& t = transform();
    t.SetLocalScale({0, 0, 0});
    engine::Handle<engine::GameObject> self(&gameObject());
    const engine::TweenTarget target{gameObject().instanceId(), [self] { return bool(self); }};
    engine::SequenceHandle grow = tweens->CreateSequence();
    grow.Append(engine::Scale(t, 1.1f, 0.35f)).Append(engine::Scale(t, 1.0f, 0.15f)).SetTarget(target);

    engine::SequenceHandle shake = tweens->CreateSequence();
    shake.Append(engine::ShakePosition(t, WaitingShake()))
        .SetLoops(-1)
        .SetId(ShakeId(gameObject()))
        .SetTarget(target);
}

engine::ShakeSettings BaseBooster::WaitingShake() {
    engine::ShakeSettings settings;
    settings.duration = 0.2f;
    settings.strength = {0.12f, 0.12f, 0};
    settings.vibrato = 10;
    settings.randomness = 90;
    settings.fadeOut = true;
    return settings;
}

void BaseBooster::StartRunning(LandingAction action) {
    if (engine::TweenManager* tweens = engine::TweenRunner::For(world())) tweens->Kill(ShakeId(gameObject()));
    Running(std::move(action));
    // Running may end the effect at once, and then there is no background left to look for.
    if (!gameObject().IsAlive()) return;
    if (engine::Transform* background = transform().Find("background"))
        world().Destroy(background->gameObject());
}

void BaseBooster::UpdateLayer() {
    gameObject().SendMessage("UpdateSortingLayer", int(ConstHelper::EffectOrderLayer));
}

// Read when a hit lands, not when its wait starts, so a change of either flag during the ripple
// counts for the cells still to come.
bool BaseBooster::IsMainGrasslandGrid() const {
    const BaseGrid* main = MainGrid.get();
    return IsGrasslandGrid || (main && main->IsGrasslandGrid);
}

BoardSprite* BaseBooster::Board() const {
    const BaseGrid* main = MainGrid.get();
    return main ? dynamic_cast<BoardSprite*>(main->BoardSprite.get()) : nullptr;
}

// Gives every cell its own wait, then lets the last hit close the ripple. An empty list or a
// missing board ends the effect at once; with a board, the walls are still broken in the empty
// case.
void BaseBooster::DestoryGrids(std::vector<BaseGrid*> grids) {
    BoardSprite* board = Board();
    if (grids.empty() || !board) {
        if (!board) engine::LogError("Effect " + gameObject().name() + " has no board; it ends at once");
        DestroySelf(0);
    } else {
        // What the hits of one ripple share: the cells still to go and the cells emptied so far.
        struct Ripple {
            int pending = 0;
            std::vector<engine::Handle<BaseGrid>> emptied;
        };
        // Shared by the callbacks, which run after this call has returned.
        auto ripple = std::make_shared<Ripple>();
        ripple->pending = int(grids.size());
        engine::Handle<BaseBooster> self(this);
        for (BaseGrid* cell : grids) {
            engine::Handle<BaseGrid> target(cell);
            After(Intervaly(*cell), [self, target, ripple] {
                BaseBooster* effect = self.get();
                if (!effect) return;
                if (BaseGrid* at = target.get()) {
                    std::vector<BaseGrid*> emptied;
                    effect->DestoryGrid(*at, effect->IsMainGrasslandGrid(), emptied);
                    ripple->emptied.insert(ripple->emptied.end(), emptied.begin(), emptied.end());
                }
                // Cells that are gone count down too, or the ripple would never close. With three
                // cells pending goes 2, 1, 0, and only the hit that reaches 0 goes on to the
                // edges.
                if (--ripple->pending > 0) return;
                std::vector<BaseGrid*> cells;
                for (const auto& handle : ripple->emptied)
                    if (BaseGrid* c = handle.get()) cells.push_back(c);
                effect->DestoryEdgeGrids(effect->step_identifier, cells);
                effect->DestroySelf(0.2f);
            });
        }
        if (const BaseGrid* main = MainGrid.get(); main && _ForceMethod)
            _ForceMethod(main->transform().position(), GetForceGrids());
    }
    if (board) WallBreaker(*board).DestoryWalls(GetDestoryWalls());
}

// With a factor of 0.1, a cell 3.3 away waits (3.3 - 1.1) * 0.1 = 0.22 s. The main cell, at
// distance 0, would come out negative and is held at 0.
float BaseBooster::Intervaly(const BaseGrid& grid) const {
    const BaseGrid* main = MainGrid.get();
    if (!main) return 0;
    const float d = engine::Vec3::Distance(grid.transform().position(), main->transform().position());
    return std::max(0.0f, (d - kCellSpan) * IntervalyFactor());
}

bool BaseBooster::DestoryGrid(BaseGrid& baseGrid, bool isGrasslandGrid, std::vector<BaseGrid*>& grids) {
    CandyHelper::CreatorLight(baseGrid);
    return HitCell(baseGrid, isGrasslandGrid, grids, false);
}

// Returns true only when the piece blocks; an empty cell, a hit taken by the element's extra and
// an eaten hit all give false. Cells found empty or emptied here are added to grids, which later
// decides whose neighbours get an edge hit.
bool BaseBooster::HitCell(BaseGrid& baseGrid, bool isGrasslandGrid, std::vector<BaseGrid*>& grids,
                          bool towards) {
    BaseElement* piece = baseGrid.Element.get();
    if (!piece) {
        grids.push_back(&baseGrid);
        baseGrid.GrasslandGrid(isGrasslandGrid);
        baseGrid.DestoryExtra();
        return false;
    }
    // An extra on the element takes the whole hit: the piece is not matched and the grassland flag
    // is not passed on.
    if (baseGrid.DestoryElementExtra()) return false;
    baseGrid.GrasslandGrid(isGrasslandGrid);

    engine::Handle<BaseElement> hit(piece);
    engine::Handle<BaseGrid> cell(&baseGrid);
    // A piece that breaks under the hit still blocks or eats it: a gone piece answers as it did before.
    const bool blocked = piece->BlockMatch(), eaten = piece->EatMatch();
    const bool survives = piece->Matched(step_identifier, AnimationName());
    // The hit may have set off a chain that moved or destroyed the piece or the cell; only a piece still
    // sitting in its cell is taken off.
    if (!survives && hit && cell && baseGrid.Element.get() == piece) {
        grids.push_back(&baseGrid);
        // The cell lets go of the piece before it flies or pops, as that animation goes on after
        // this call.
        baseGrid.UpdateElement(nullptr, false);
        BoardSprite* board = Board();
        BoardLevelSeams* level = board ? LevelSeamsOf(*board) : nullptr;
        if (level && !level->IsGameCompleted())
            level->CollectNumber(piece->gameObject().name(), 1, piece->transform().position());
        // The goal has first claim; the pop runs only when no goal takes the piece.
        if (!FlyToGoal(*piece, baseGrid)) PopRemoved(*piece, baseGrid, towards);
    }
    if (!cell) return false;
    BaseElement* after = hit.get();
    // A living piece answers for its state after the hit, a gone one by the values read before it.
    // Blocking is asked first, so a piece that does both returns true. Either answer leaves the
    // cell's own extra untouched.
    if (after ? after->BlockMatch() : blocked) return true;
    if (after ? after->EatMatch() : eaten) return false;
    baseGrid.DestoryExtra();
    return false;
}

// LogicCollect both decides and fills in the goal's position. On false nothing has been marked or
// moved, so the caller is free to pop the piece instead.
bool BaseBooster::FlyToGoal(BaseElement& piece, BaseGrid& cell) {
    BoardSprite* board = Board();
    GoalLogic* goals = board ? board->OverLogic() : nullptr;
    engine::Vec3 goal{};
    if (!goals || !goals->LogicCollect(piece.gameObject().name(), goal)) return false;
    // The mark only bridges the frame in which the piece leaves.
    cell.AppendAnimation(AnimationStyle::ProhibitMatchable, 0.0f);
    BoardClearer::FlyToGoal(*board, piece, goal, 0);
    return true;
}

// Swells the piece, then shrinks it while nudging it out and back, and destroys it at the end. The
// nudge points away from the main cell, or to it when towards is set, and is 0.55 long: a piece
// offset by (3, 4, 0) gets (0.33, 0.44, 0). The main cell's own piece is not nudged.
void BaseBooster::PopPiece(BaseElement& piece, BaseGrid& cell, bool towards) {
    engine::Vec3 away{};
    if (const BaseGrid* main = MainGrid.get(); main && main != &cell) {
        const engine::Vec3 d = piece.transform().position() - main->transform().position();
        const float length = d.Length();
        // Pieces practically on the main cell have no direction, and dividing by their length
        // would blow up.
        if (length > 1e-5f) away = d * (0.5f * kCellSpan / length);
    }
    if (towards) away = -away;
    cell.AppendAnimation(AnimationStyle::ProhibitMatchable, kPopSeconds);
    engine::GameObject& object = piece.gameObject();
    engine::Transform* t = &object.transform();
    engine::Handle<engine::GameObject> popping(&object);
    PieceTween::On(object)
        .Append(0.12f,
                [t](float p) {
                    const float s = 1 + 0.25f * p;
                    t->SetLocalScale({s, s, s});
                })
        // The shrink runs alongside the nudge out and back.
        .Append(0.4f,
                [t, away](float p) {
                    // Starts at 1.25, where the growth ended, so the size does not jump; it ends
                    // at 0.4.
                    const float s = 1.25f + (0.4f - 1.25f) * p;
                    t->SetLocalScale({s, s, s});
                    // Rises from 0 to 1 at half time and falls back to 0: p = 0.25 gives 0.5, and
                    // so does p = 0.75.
                    const float out = p < 0.5f ? p * 2 : (1 - p) * 2;
                    t->SetLocalPosition(away * out);
                })
        .AppendCallback([popping] {
            if (engine::GameObject* o = popping.get()) o->world().Destroy(*o);
        });
}

// Cells within the effect's own reach are left out, as the ripple deals with them itself, and a
// cell bordering two emptied ones is hit once. All edges are gathered before the first hit,
// because a hit can change the board being walked.
void BaseBooster::DestoryEdgeGrids(const std::string& step, const std::vector<BaseGrid*>& grids) {
    const std::vector<BaseGrid*> reach = GetGrids();
    std::vector<engine::Handle<BaseGrid>> edges;
    for (BaseGrid* cell : grids) {
        for (BaseGrid* next : cell->GetEdgeGrids()) {
            if (std::find(reach.begin(), reach.end(), next) != reach.end()) continue;
            if (std::find(edges.begin(), edges.end(), next) != edges.end()) continue;
            edges.emplace_back(next);
        }
    }
    // An edge hit can set off more effects; a cell gone meanwhile is skipped.
    for (const auto& handle : edges)
        if (BaseGrid* next = handle.get()) next->EdgeMatched(step, true);
}

std::vector<BaseGrid*> BaseBooster::GetEdges(const BaseGrid& grid) const {
    BoardSprite* board = Board();
    if (!board) return {};
    const Point p = grid.Point;
    return board->GetVisableGrids({p.AddRow(-1), p.AddRow(1), p.AddCol(-1), p.AddCol(1)});
}

Point BaseBooster::Center() const {
    const BaseGrid* main = MainGrid.get();
    return main ? main->Point : Point(0, 0);
}

std::vector<BaseGrid*> BaseBooster::VisibleAt(const std::vector<Point>& points) const {
    BoardSprite* board = Board();
    return board ? board->GetVisableGrids(points) : std::vector<BaseGrid*>{};
}

bool BaseBooster::AnyAlive(const BoardSprite& board) {
    return board.world().FindFirst<BaseBooster>(true) != nullptr;
}

// Uses the world's tweens, and DelayDo only where there is no tween manager. The wait is not tied
// to the effect's life here, so an action must check for itself that what it uses still exists.
void BaseBooster::After(float seconds, std::function<void()> action) {
    // A zero wait still waits for the next tween update, so fields set right after creation count.
    if (engine::TweenManager* tweens = engine::TweenRunner::For(world())) {
        engine::SequenceHandle wait = tweens->CreateSequence();
        wait.AppendInterval(std::max(0.0f, seconds));
        wait.AppendCallback(std::move(action));
        return;
    }
    DelayDo(engine::WaitForSeconds{std::max(0.0f, seconds)}, std::move(action));
}

void BaseBooster::DestroySelf(float seconds) {
    if (!gameObject().IsAlive()) return;
    if (seconds <= 0)
        world().Destroy(gameObject());
    else
        world().Destroy(gameObject(), seconds);
}

void BaseBooster::OnDestroy() {
    // Exactly the marks this effect set, so overlapping effects each take away only their own.
    for (const auto& handle : marked_)
        if (BaseGrid* cell = handle.get()) cell->DeleteAnimation(AnimationStyle::Bombing, markName_);
    marked_.clear();
    DelayBehaviour::OnDestroy();
}

}  // namespace kestova
