/*
 * Removes pieces from cells, as a whole matched group that may form a special piece or one cell at
 * a time, and starts the animations that take them away. A removed piece leaves its cell at once,
 * while its object lives on until its flight, pop or slide is over. Before that, the cell's
 * element extra and the piece itself may each keep the piece in place. Goals are then asked
 * whether they want it, which decides between a flight and plain destruction. Callbacks that run
 * later hold handles, since the board, cell or piece may be gone by then.
 */
#include "board/engine/BoardClearer.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "board/engine/BoardDelay.h"
#include "board/engine/BoardParts.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/MatchFinder.h"
#include "board/model/CandyHelper.h"
#include "board/model/ParticleSystemHelper.h"
#include "board/model/PieceTween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "framework/ConstHelper.h"
#include "framework/TransformExtension.h"

namespace kestova {
namespace {

// Seconds between two take-offs of a pass: the third flying piece waits 2 * 0.12 = 0.24 s.
constexpr float kStagger = 0.12f;
constexpr int kFlyingOrder = ConstHelper::CollectLayer;
constexpr int kLiftedOrder = 390;
constexpr int kRestingOrder = ConstHelper::NormalOrderLayer;

// What one pass shares with the animations it starts.
struct Pass {
    std::string prefab;
    bool scaleIn = true;
    // One identifier for the whole pass, given to every Matched and EdgeMatched call, so that a
    // piece reached from several sides can tell that it is the same step.
    std::string step;
    // Counts the pieces sent to the goal. It gives the next take-off slot, and a value above zero
    // also means that goal holds a real position.
    int flights = 0;
    // Counts every piece taken off its cell, whether or not a goal wanted it.
    int removed = 0;
    // Where the last wanted piece of the pass went; later pieces of the pass follow it there.
    engine::Vec3 goal{};
};

}  // namespace

void BoardClearer::FlyToGoal(BoardSprite& board, BaseElement& piece, engine::Vec3 goal, float wait) {
    engine::GameObject& object = piece.gameObject();
    // The flight leaves the masked board area, so the piece must no longer be clipped.
    ParticleSystemHelper::ClearSpriteMaskInteraction(object.transform());
    piece.UpdateLayer(kFlyingOrder);
    engine::Handle<BoardSprite> owner(&board);
    // Copied, so that the landing can report the piece without reading the object again.
    const std::string name = object.name();
    engine::Handle<engine::GameObject> flying(&object);
    auto land = [owner, flying, name] {
        if (BoardSprite* b = owner.get()) {
            if (GoalLogic* goals = b->OverLogic()) goals->UICollect(name);
        }
        if (engine::GameObject* o = flying.get()) o->world().Destroy(*o);
    };
    // The wait and the take-off are appended to the object's own sequence, one behind the other,
    // so the flight cannot begin before the wait is over.
    if (wait > 0) PieceTween::On(object).AppendInterval(wait);
    PieceTween::On(object).AppendCallback([flying, goal, land] {
        if (engine::GameObject* o = flying.get()) PieceMotion::FlyTo(*o, goal, land);
    });
}

// Swells to 1.2 in 0.1 s and goes to the end size in 0.15 s, after which the object is destroyed.
// Together that is 0.25 s, the time for which the callers block the cell.
void BoardClearer::PopAndDestroy(BaseElement& piece, float end) {
    engine::Handle<engine::GameObject> popping(&piece.gameObject());
    PieceMotion::Scale(piece.gameObject(), 1, 1.2f, 0.1f, end, 0.15f, [popping] {
        if (engine::GameObject* o = popping.get()) o->world().Destroy(*o);
    });
}

namespace {

// Asks the goals about a piece that leaves the board; true with the counter's position when one wants it.
bool WantedByGoal(BoardSprite& board, const BaseElement& piece, engine::Vec3& position) {
    // Goals go by the object's name. A board without goals wants nothing.
    GoalLogic* goals = board.OverLogic();
    return goals && goals->LogicCollect(piece.gameObject().name(), position);
}

// The same for a piece of a pass: once one piece of the pass flies, the rest fly after it.
bool FliesToGoal(BoardSprite& board, const BaseElement& piece, Pass& pass) {
    engine::Vec3 position{};
    if (WantedByGoal(board, piece, position)) {
        pass.goal = position;
        return true;
    }
    // If only the second of three pieces is wanted, the first is not taken along, the second flies
    // at once and the third follows to the same place 0.12 s later. This relies on the caller
    // raising flights for each piece it sends.
    return pass.flights > 0;
}

}  // namespace

void BoardClearer::PlayEffect(const std::string& prefab, BaseElement& on, float lifetime) {
    BaseGrid* cell = on._Grid.get();
    engine::Transform& at = cell ? cell->transform() : on.transform();
    // An effect is only decoration: an exception passing through here would break off a pass whose
    // cells are already partly emptied.
    try {
        board_.Seams().PlayEffect(prefab, at, ConstHelper::EffectOrderLayer, lifetime);
    } catch (const std::exception& error) {
        engine::LogError("Effect \"" + prefab + "\" could not be shown: " + error.what());
    }
}

// Clears a matched group. With an empty prefab the pieces fly off or pop; otherwise they slide
// into mainGrid, where a piece of that prefab forms. The list is taken by value because it is
// filtered and sorted here.
void BoardClearer::DestoryGrids(std::vector<BaseGrid*> grids, BaseGrid& mainGrid, const std::string& prefab,
                                bool scaleIn) {
    const int columns = board_.grids.cols();
    // Must come before the sort, whose comparison dereferences each cell.
    std::erase_if(grids, [](BaseGrid* cell) { return !cell || !cell->IsAlive(); });
    std::sort(grids.begin(), grids.end(), [columns](const BaseGrid* a, const BaseGrid* b) {
        // Sorts row by row: with 9 columns, (2,3) has the key 21. This fixes the order in which
        // the pieces are handled.
        return a->Point.row * columns + a->Point.col < b->Point.row * columns + b->Point.col;
    });

    auto pass = std::make_shared<Pass>();
    pass->prefab = prefab;
    pass->scaleIn = scaleIn;
    pass->step = board_.world().random().NewGuid();
    // A single grassland cell counts for the whole group, so this is found out before the loop
    // starts changing cells.
    const bool grass =
        std::any_of(grids.begin(), grids.end(), [](BaseGrid* c) { return c->IsGrasslandGrid; });
    MatchFinder finder(board_);
    std::vector<BaseGrid*> area;
    // The group around mainGrid is collected while its pieces are still in place; after the loop
    // they could no longer be matched up.
    finder.FillSameGrid(mainGrid, area);
    std::vector<engine::Handle<BaseGrid>> areaHandles(area.begin(), area.end());
    // Kept now, because the main cell's piece may leave during the loop and the name is needed
    // after it.
    const std::string mainName = mainGrid.Element ? mainGrid.Element->gameObject().name() : "";
    engine::Handle<BaseGrid> mainHandle(&mainGrid);
    engine::Handle<BoardSprite> owner(&board_);

    for (BaseGrid* cell : grids) {
        // Asked again, because handling an earlier cell may have destroyed this one.
        if (!cell->IsAlive()) continue;
        BaseElement* piece = cell->Element.get();
        if (!piece) {
            cell->DestoryExtra();
            continue;
        }
        // The element's extra takes the hit: the piece stays, and the cell's own extra is not
        // touched.
        if (cell->DestoryElementExtra()) continue;
        const bool stays = piece->Matched(pass->step, "Normal");
        // Matched may destroy the piece or put another into the cell, so both are checked before
        // the cell is emptied.
        if (!stays && piece->IsAlive() && cell->Element.get() == piece) {
            // Emptied before the neighbours are told, so that they already see the cell without
            // its piece.
            cell->UpdateElement(nullptr, false);
            for (BaseGrid* next : cell->GetEdgeGrids()) next->EdgeMatched(pass->step, false);
            cell->GrasslandGrid(grass);

            if (prefab.empty()) {
                ++pass->removed;
                if (FliesToGoal(board_, *piece, *pass)) {
                    // The increment comes after the read, so the first piece waits 0 s and the
                    // second 0.12 s; their cells are blocked for 0.3 s and 0.42 s.
                    const float wait = float(pass->flights++) * kStagger;
                    // Timed so that the cell is free again even when the flying piece is destroyed early.
                    cell->AppendAnimation(AnimationStyle::ProhibitMatchable, wait + 0.3f);
                    FlyToGoal(board_, *piece, pass->goal, wait);
                } else {
                    cell->AppendAnimation(AnimationStyle::ProhibitMatchable, 0.25f);
                    PopAndDestroy(*piece, 0.4f);
                }
                PlayEffect("fx_sangexiaochu.prefab", *piece, 1.0f);
            } else {
                ++pass->removed;
                const bool forming = cell == &mainGrid;
                const bool aboveForming =
                    cell->Point.col == mainGrid.Point.col && cell->Point.row == mainGrid.Point.row - 1;
                // An ordinary cell is blocked for 0.35 s, as long as its piece slides. The forming
                // cell needs longer, as its new piece is only attached after 0.1 + 0.25 = 0.35 s.
                cell->AppendAnimation(AnimationStyle::ProhibitMatchable, forming        ? 0.5f
                                                                         : aboveForming ? 0.45f
                                                                                        : 0.35f);
                CandyHelper::CreatorLight(*cell);
                engine::Handle<BaseElement> old(piece);
                if (forming) {
                    // Stays set until the first callback finds that no special piece could be
                    // made, or the second one attaches it.
                    cell->IsCompositing = true;
                    cell->world().NoteChange();
                    PieceMotion::Scale(piece->gameObject(), 1, 1.2f, 0.15f, 1, 0.2f);
                    RunAfter(board_.world(), 0.1f, [owner, mainHandle, old, pass] {
                        BoardSprite* b = owner.get();
                        BaseGrid* at = mainHandle.get();
                        if (!b || !at) return;
                        // The new piece is a child of the cell but not yet its Element; that
                        // follows in the second callback.
                        engine::GameObject* made = b->CreatePiece(pass->prefab, &at->transform(), "");
                        BaseElement* special = made ? made->GetComponent<BaseElement>() : nullptr;
                        if (made && !special) {
                            engine::LogError("\"" + pass->prefab + "\" is not a piece; nothing forms on " +
                                             at->gameObject().name());
                            b->world().Destroy(*made);
                        }
                        if (!special) {
                            // Nothing will form, so the mark is cleared here; otherwise the cell
                            // would go on counting as compositing.
                            at->IsCompositing = false;
                            at->world().NoteChange();
                        } else {
                            if (pass->scaleIn) {
                                // The children are scaled and not the piece itself, whose own
                                // scale stays as it was.
                                for (engine::Transform* part : special->transform().children()) {
                                    PieceMotion::Scale(part->gameObject(), 0, 1.2f, 0.35f, 1, 0.15f);
                                }
                            }
                            engine::Handle<BaseElement> formed(special);
                            // At 0.1 + 0.25 = 0.35 s after the match, the moment at which the
                            // sliding pieces arrive.
                            RunAfter(b->world(), 0.25f, [mainHandle, formed] {
                                BaseGrid* cell = mainHandle.get();
                                if (!cell) return;
                                // Cleared even if the new piece has been destroyed in the
                                // meantime.
                                cell->IsCompositing = false;
                                cell->world().NoteChange();
                                if (BaseElement* piece = formed.get()) {
                                    cell->UpdateElement(piece, true);
                                    cell->UpdateLayer(kRestingOrder);
                                }
                            });
                        }
                        BaseElement* former = old.get();
                        if (!former) return;
                        if (FliesToGoal(*b, *former, *pass)) {
                            // The callback does not capture this clearer, which may no longer
                            // exist, and makes a temporary one on the board instead.
                            if (special) BoardClearer(*b).TopElementDuration(*special, 1);
                            // The slot is taken when the callback runs. A wanted piece from the
                            // forming cell therefore goes first at 0.1 s, and the sliding pieces,
                            // which arrive at 0.35 s, queue up behind it.
                            FlyToGoal(*b, *former, pass->goal, float(pass->flights++) * kStagger);
                        } else {
                            b->world().Destroy(former->gameObject());
                        }
                    });
                    PlayEffect("fx_hecheng.prefab", *piece, 1.0f);
                } else {
                    engine::GameObject& object = piece->gameObject();
                    const engine::Vec3 from = object.transform().position();
                    const engine::Vec3 to = mainGrid.transform().position();
                    // A plain pointer to the object's own transform: the tween must not outlive
                    // the object it runs on.
                    engine::Transform* t = &object.transform();
                    // A move and a scale with the tween library's default ease.
                    PieceTween::On(object).Append(0.35f, [t, from, to](float progress) {
                        // At half time the ease gives 1 - 0.5 * 0.5 = 0.75, so the piece has
                        // covered three quarters of the way and its scale is 1 - 0.2 * 0.75 =
                        // 0.85.
                        const float p = engine::EaseValue(engine::Ease::OutQuad, progress);
                        t->SetPosition(engine::Lerp(from, to, p));
                        const float s = 1 + (0.8f - 1) * p;
                        t->SetLocalScale({s, s, s});
                    });
                    PieceTween::On(object).AppendCallback([owner, old, pass] {
                        BoardSprite* b = owner.get();
                        BaseElement* slid = old.get();
                        if (!b || !slid) return;
                        // The slide ends at scale 0.8; a piece that flies on should do so at full
                        // size.
                        slid->transform().SetLocalScale({1, 1, 1});
                        if (FliesToGoal(*b, *slid, *pass)) {
                            FlyToGoal(*b, *slid, pass->goal, float(pass->flights++) * kStagger);
                        } else {
                            b->world().Destroy(slid->gameObject());
                        }
                    });
                    PlayEffect("fx_yuansuweiyi.prefab", *piece, 0.35f);
                }
            }
        }
        // A piece that stayed and is still alive may use up the hit itself, which spares the
        // cell's extra.
        if (piece->IsAlive() && piece->EatMatch()) continue;
        cell->DestoryExtra();
    }

    // Reported once for the whole pass, with the count of all removed pieces under the main
    // piece's name.
    if (BoardLevelSeams* level = LevelSeamsOf(board_)) {
        level->CollectNumber(mainName, pass->removed, mainGrid.transform().position());
    }

    // Matches are looked up again only after all cells are dealt with. Handles are used because
    // some of the group's cells may be gone.
    for (const auto& handle : areaHandles) {
        if (BaseGrid* cell = handle.get()) finder.UpdateDetection(cell, false);
    }
}

bool BoardClearer::ClearGrid(const std::string& step_identifier, BaseGrid& grid) {
    // Pops a piece that no goal wants, where ClearGrid2 destroys it at once.
    return ClearOne(step_identifier, grid, true);
}

bool BoardClearer::ClearGrid2(const std::string& step_identifier, BaseGrid& grid) {
    return ClearOne(step_identifier, grid, false);
}

// Returns true when the element's extra or the piece took the hit; otherwise the result is that of
// the cell's own extra.
bool BoardClearer::ClearOne(const std::string& step_identifier, BaseGrid& grid, bool popNoGoal) {
    // A clear can be the first action on the board, so it starts play and ends the hint itself.
    if (!board_.IsPlaying()) {
        board_.StartPlay();
        board_.StopSubscriptionHint();
    }
    if (BaseElement* piece = grid.Element.get()) {
        if (grid.DestoryElementExtra()) return true;
        const bool stays = piece->Matched(step_identifier, "Clear");
        if (!stays && piece->IsAlive() && grid.Element.get() == piece) {
            grid.UpdateElement(nullptr, false);
            if (BoardLevelSeams* level = LevelSeamsOf(board_)) {
                // Reported while the piece still exists, as its name and position are read from
                // it.
                level->CollectNumber(piece->gameObject().name(), 1, piece->transform().position());
            }
            engine::Vec3 goal{};
            if (WantedByGoal(board_, *piece, goal)) {
                // The cell is blocked for exactly the length of the flight, which starts without a
                // wait.
                const float flight = PieceMotion::FlightSeconds(piece->transform().position(), goal);
                grid.AppendAnimation(AnimationStyle::ProhibitMatchable, flight);
                FlyToGoal(board_, *piece, goal, 0);
            } else if (popNoGoal) {
                grid.AppendAnimation(AnimationStyle::ProhibitMatchable, 0.25f);
                PopAndDestroy(*piece, 0.3f);
            } else {
                board_.world().Destroy(piece->gameObject());
            }
            // The hit goes on to the cell's own extra even though a piece has just been removed.
            return grid.DestoryExtra();
        }
        if (piece->IsAlive() && piece->EatMatch()) return true;
    }
    // Reached for an empty cell, or when the piece stayed and did not use up the hit.
    return grid.DestoryExtra();
}

// Draws a piece above its neighbours and unclipped for the given time, then returns it to the
// resting layer.
void BoardClearer::TopElementDuration(BaseElement& element, float duration) {
    ParticleSystemHelper::ClearSpriteMaskInteraction(element.transform());
    element.UpdateLayer(kLiftedOrder);
    engine::Handle<BaseElement> lifted(&element);
    // Read now, so that the callback needs only the piece and not the board.
    const bool clipped = board_.ClipsPieces();
    RunAfter(board_.world(), duration, [lifted, clipped] {
        BaseElement* piece = lifted.get();
        if (!piece) return;
        piece->UpdateLayer(kRestingOrder);
        if (clipped)
            TransformExtension::SetSpriteMaskInteraction(piece->transform(),
                                                         engine::SpriteMaskInteraction::VisibleInsideMask);
    });
}

}  // namespace kestova
