/*
 * Counts clearing passes beside the machine and turns every fourth into one cola and one lost
 * life. Both kinds of hit end in EdgeMatched, which redraws the gauge, picks a cell with
 * ChooseTarget and hands it to ShootCola; at no life Leave gives the covered cells back and
 * destroys the object. Much of this finishes in tween callbacks long after the hit has returned.
 * Until then cells are held by IsCompositing or by a Bombing mark, and the callback that ends the
 * motion has to lift whatever was set.
 */
#include "board/model/ColaMachine.h"

#include <algorithm>
#include <memory>

#include "board/model/BaseGrid.h"
#include "board/model/CandyHelper.h"
#include "board/model/Collectibles.h"
#include "board/model/ElementActions.h"
#include "board/model/NormalElement.h"
#include "board/model/ParticleSystemHelper.h"
#include "board/model/PieceBoard.h"
#include "board/model/PieceTween.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace kestova {
namespace {

// Null both when the path is missing and when the object there has no renderer, so callers skip a
// lamp or part that the template lacks.
engine::SpriteRenderer* RendererAt(engine::Transform& root, const std::string& path) {
    engine::Transform* found = root.Find(path);
    return found ? found->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
}

// The key under which Leave marks the covered cells busy and later unmarks them; both calls must
// use the same text or the cells stay busy.
const char* const kLeaving = "___destory";

// The machine's lamp and body sprites by file name, found through the asset layer in the machine's
// sprite folder.
engine::AssetRef<engine::Sprite> LoadSprite(const std::string& name) {
    // The path is filled in first, so a failed load still returns a reference that names its file
    // but has a null asset.
    engine::AssetRef<engine::Sprite> ref{"Sprites/ColaMachine/" + name, nullptr};
    const auto* assets = engine::ComponentRegistry::Default().assetResolver();
    if (!assets) return ref;
    ref.asset =
        std::static_pointer_cast<engine::Sprite>(assets->Resolve(ref.path.str(), typeid(engine::Sprite)));
    if (!ref.asset) engine::LogWarning("No sprite \"" + ref.path.str() + "\" for the cola machine");
    return ref;
}

}  // namespace

// The first child, or null for a machine without children; callers then fall back to the machine's
// own position or skip the motion.
engine::Transform* ColaMachine::Spout() const {
    return transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

// Redraws as well as stores: the gauge comes from logic_number, so calling this with the current
// life is how a new charge is shown. With life 2, lamps 1 and 2 get the first sprite and lamp 3
// the second.
void ColaMachine::SetLife(int life) {
    BaseElement::SetLife(life);
    for (int i = 1; i <= 3; ++i) {
        if (auto* lamp = RendererAt(transform(), "child/life_" + std::to_string(i)))
            lamp->sprite = LoadSprite(i <= Life() ? "cola_machine_deng1.png" : "cola_machine_deng2.png");
    }
    if (auto* gauge = RendererAt(transform(), "child/proress")) {
        if (!gauge->sharedMaterial) gauge->sharedMaterial.asset = std::make_shared<engine::Material>();
        // A quarter for each charge: three charges give 0.75, and the fourth is drawn as 1.0
        // because EdgeMatched resets the count only after this call.
        gauge->sharedMaterial->SetFloat("_Fill", float(logic_number) * 0.25f);
    }
}

bool ColaMachine::Matched(const std::string& step_identifier, const std::string& style) {
    (void)style;
    // A direct hit counts as a plain edge hit, so a pass that reaches the machine both ways still
    // charges it once. The answer is true even when the hit was ignored.
    EdgeMatched(step_identifier, false);
    return true;
}

// Sorts the creator cells into three nested lists and draws at random from the narrowest that has
// an entry: plain candy at rest, then plain candy, then whatever is there. If the only plain candy
// is moving, idle is empty and that cell is chosen over one holding a special piece.
BaseGrid* ColaMachine::ChooseTarget() const {
    PieceBoard* board = ElementActions::BoardOf(*this);
    if (!board) return nullptr;
    // An empty cell fails too, since the cast of a null element gives null.
    auto plainCandy = [](const BaseGrid& cell) {
        auto* candy = dynamic_cast<const NormalElement*>(cell.Element.get());
        return candy && candy->LiveExtras().empty();
    };
    std::vector<BaseGrid*> idle, plain, any;
    for (BaseGrid* cell : board->GetVisableGrids2()) {
        // A cell with IsCompositing set may already be waiting for a cola, as ShootCola sets the
        // flag until the landing; skipping it keeps two colas from one target.
        if (!cell || !cell->IsCreator() || cell->IsCompositing) continue;
        any.push_back(cell);
        if (!plainCandy(*cell)) continue;
        plain.push_back(cell);
        if (!cell->IsAnimation()) idle.push_back(cell);
    }
    for (auto* list : {&idle, &plain, &any}) {
        if (!list->empty()) return (*list)[std::size_t(world().random().Range(0, int(list->size())))];
    }
    return nullptr;
}

void ColaMachine::EdgeMatched(const std::string& step_identifier, bool isBomb) {
    if (isBomb || isCollecting) return;
    // One pass can touch the machine through several of its cells, so each identifier charges it
    // only once.
    if (std::find(step_identifiers.begin(), step_identifiers.end(), step_identifier) !=
        step_identifiers.end())
        return;
    step_identifiers.push_back(step_identifier);
    ++logic_number;
    SetLife(Life());
    if (logic_number < 4) return;

    // Reset without a redraw: the gauge stays full until the spout's motion below ends and SetLife
    // runs again.
    logic_number = 0;
    if (BaseGrid* cell = _Grid.get()) {
        if (BoardServices* board = cell->BoardSprite.get()) board->GridElementMatched(*cell);
    }
    ElementActions::AppendScore(*this, 1);
    if (BaseGrid* target = ChooseTarget()) {
        ShootCola(*target, step_identifier);
    } else {
        // With no spawn cell to shoot into the cola still counts, or its goal could never be met.
        ElementActions::Collect(*this, "Cola(Clone)");
    }
    StartRoutine(UpdateLight());
    // The base setter leaves the lamps alone, so the lost life and the emptied gauge show together
    // once the spout has moved. Going from life 3 to 2, the third lamp changes only then.
    BaseElement::SetLife(Life() - 1);
    if (Life() > 0) {
        engine::Handle<ColaMachine> self(this);
        if (engine::Transform* spout = Spout()) {
            PieceMotion::Scale(spout->gameObject(), 1, 1.2f, 0.1f, 1, 0.15f, [self] {
                if (self) self->SetLife(self->Life());
            });
        } else {
            SetLife(Life());
        }
        return;
    }
    Leave();
}

// Reserves the target, launches the cola and returns; the landing callback clears the cell and
// puts the cola in.
void ColaMachine::ShootCola(BaseGrid& target, const std::string& step_identifier) {
    PieceBoard* board = ElementActions::BoardOf(*this);
    if (!board) return;
    target.IsCompositing = true;
    target.world().NoteChange();
    if (BaseGrid* spawner = target.CreatorGrid.get()) spawner->UpdateElement(nullptr, true);
    auto* cola = CandyHelper::Create<CollectElement>("Cola", &target.transform());
    engine::Handle<BaseGrid> landing(&target);
    // Without a cola no landing will come to lift the reservation, so it is lifted here; otherwise
    // ChooseTarget would pass over this cell from then on.
    if (!cola) {
        target.IsCompositing = false;
        target.world().NoteChange();
        return;
    }
    engine::Vec3 spout = Spout() ? Spout()->position() : transform().position();
    cola->transform().SetPosition(spout);
    // A fresh key for each shot, so the landing removes this shot's mark and not another Bombing
    // mark on the same cell.
    std::string busy = world().random().NewGuid();
    target.AppendAnimation(AnimationStyle::Bombing, busy);
    engine::Handle<CollectElement> piece(cola);
    engine::Handle<BoardServices> boardHandle(board);
    // Where the half-second drop ends and the curve begins: a spout at y 3 gives a start at y 2.
    // The flight time is still measured from the spout.
    engine::Vec3 below{spout.x, spout.y - 1, spout.z};
    engine::Vec3 end = target.transform().position();
    PieceMotion::MoveBy(cola->gameObject(), {0, -1, 0}, 0.5f);
    PieceTween::On(cola->gameObject()).AppendCallback([piece, boardHandle] {
        auto* pieces = dynamic_cast<PieceBoard*>(boardHandle.get());
        if (pieces && piece) pieces->TopElementDuration(*piece, 1.5f);
    });
    PieceMotion::FlyCurve(cola->gameObject(), below, end, PieceMotion::FlightSeconds(spout, end),
                          [landing, piece, boardHandle, busy, step_identifier] {
                              BaseGrid* cell = landing.get();
                              auto* pieces = dynamic_cast<PieceBoard*>(boardHandle.get());
                              if (!cell || !piece || !pieces) return;
                              cell->IsCompositing = false;
                              cell->world().NoteChange();
                              cell->DeleteAnimation(AnimationStyle::Bombing, busy);
                              // The clear runs under the pass that fired the shot and before the
                              // cola is placed, so it acts on what the cell held until now and not
                              // on the new piece.
                              pieces->ClearGrid2(step_identifier, *cell);
                              cell->UpdateElement(piece.get(), false);
                              pieces->UpdateDetection(*cell, false);
                          });
}

void ColaMachine::Leave() {
    // Set before anything else, so hits that arrive during the exit no longer charge the machine.
    isCollecting = true;
    PieceBoard* board = ElementActions::BoardOf(*this);
    if (!board) return;
    std::vector<engine::Handle<BaseGrid>> covered;
    for (BaseGrid* cell : board->GetVisableGrids2()) {
        // Several cells can point to this one element; each is marked and remembered, so that none
        // is refilled or left behind while the machine is on its way out.
        if (!cell || cell->Element.get() != this) continue;
        cell->AppendAnimation(AnimationStyle::Bombing, kLeaving);
        covered.emplace_back(cell);
    }
    engine::GameObject* self = &gameObject();
    // The common end of both exits, run when the motion is over. A cell is emptied only if it
    // still holds this machine, so a newer element there is kept.
    auto release = [self, covered] {
        for (const auto& handle : covered) {
            if (BaseGrid* cell = handle.get()) {
                cell->DeleteAnimation(AnimationStyle::Bombing, kLeaving);
                if (cell->Element.get() == self->GetComponent<BaseElement>())
                    cell->UpdateElement(nullptr, false);
            }
        }
        self->world().Destroy(*self);
    };
    const std::string name = gameObject().name();
    engine::Vec3 goal{};
    GoalLogic* goals = board->OverLogic();
    // The goal is counted at once and supplies the point to fly to; UICollect follows on arrival,
    // so the shown counter changes when the machine gets there.
    if (goals && goals->LogicCollect(name, goal)) {
        ParticleSystemHelper::ClearSpriteMaskInteraction(transform());
        UpdateLayer(380);
        engine::Handle<BoardServices> boardHandle(board);
        PieceMotion::FlyTo(*self, goal, [boardHandle, name, release] {
            if (BoardServices* b = boardHandle.get()) {
                if (GoalLogic* g = b->OverLogic()) g->UICollect(name);
            }
            release();
        });
        return;
    }
    // No goal waits for it: after a second it flies off the screen to the right.
    engine::Vec3 from = Spout() ? Spout()->position() : transform().position();
    engine::Vec3 away = transform().position();
    away = {away.x + 20, away.y + 2, away.z};
    engine::Handle<ColaMachine> machine(this);
    engine::Handle<BoardServices> boardHandle(board);
    PieceTween& tween = PieceTween::On(*self);
    tween.AppendInterval(1.0f).AppendCallback([machine, boardHandle, from, away, release] {
        auto* pieces = dynamic_cast<PieceBoard*>(boardHandle.get());
        if (!machine) return;
        if (pieces) pieces->TopElementDuration(*machine, 1.5f);
        engine::Transform* spout = machine->Spout();
        // With nothing to fly, the cells are released straight away instead of staying busy.
        if (!spout) {
            release();
            return;
        }
        // Just the spout child flies, to a point 20 right and 2 up from the machine; release at
        // the end destroys the whole machine.
        PieceMotion::FlyCurve(spout->gameObject(), from, away,
                              PieceMotion::FlightSeconds(spout->position(), away), release);
    });
}

engine::Routine ColaMachine::UpdateLight() {
    engine::SpriteRenderer* parts[3] = {RendererAt(transform(), "child/background"),
                                        RendererAt(transform(), "child/front"),
                                        RendererAt(transform(), "child/point")};
    engine::AssetRef<engine::Sprite> lit[3] = {LoadSprite("cola_machine_2_2.png"),
                                               LoadSprite("cola_machine_1_2.png"),
                                               LoadSprite("cola_machine_anniu2.png")};
    engine::AssetRef<engine::Sprite> dark[3] = {LoadSprite("cola_machine_2.png"),
                                                LoadSprite("cola_machine_1.png"),
                                                LoadSprite("cola_machine_anniu1.png")};
    // The routine sleeps between settings and the machine may be destroyed meanwhile, so each
    // renderer is looked up again through its handle before use.
    engine::Handle<engine::SpriteRenderer> handles[3] = {parts[0], parts[1], parts[2]};
    // Eleven settings 0.1 s apart: dark, lit, dark, ... ending dark.
    for (int i = 0; i < 11; ++i) {
        bool on = i % 2 == 1;
        for (int k = 0; k < 3; ++k) {
            if (auto* renderer = handles[k].get()) renderer->sprite = on ? lit[k] : dark[k];
        }
        co_await engine::WaitForSeconds{0.1f};
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ColaMachine);

}  // namespace kestova
