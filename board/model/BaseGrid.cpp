/*
 * Builds a board cell from its level record and answers the rule questions about it from its
 * overlays, its element and the element's overlays. Init or SetParent has to set BoardSprite
 * first: without it no piece can be made, the shuffle, drag and drop answers are false and there
 * are no edge cells. UpdateElement links element and cell in both directions, which the overlays
 * on the element rely on to find their cell. Hits go from overlay to overlay and stop at the first
 * one that absorbs them.
 */
#include "board/model/BaseGrid.h"

#include <algorithm>

#include "board/model/BoardConstants.h"
#include "board/model/BoardServices.h"
#include "board/model/Grids.h"
#include "board/model/SimpleExtras.h"
#include "board/model/SpriteFade.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/ConstHelper.h"

namespace kestova {
namespace {
bool AllMatchable(const BaseElement& element) {
    if (!element.IsMatchable()) return false;
    return element.VisitLiveExtras([](const BaseExtra& extra) { return extra.IsMatchable(); });
}
}  // namespace

bool BaseGrid::IsAnimation() const {
    if (const BaseElement* piece = Element.get(); piece && piece->IsAnimation()) return true;
    // VisitLiveExtras stops and returns false as soon as a visit returns false. To ask whether
    // some overlay is busy, both the test and the result are therefore negated; a cell without
    // overlays passes on to its own marks.
    if (!VisitLiveExtras([](const BaseExtra& extra) { return !extra.IsAnimation(); })) return true;
    return Marked();
}

bool BaseGrid::IsAnimation(AnimationStyle style) const {
    if (Element && Element->IsAnimation(style)) return true;
    if (!VisitLiveExtras([&](const BaseExtra& extra) { return !extra.IsAnimation(style); })) return true;
    return AnimationSprite::IsAnimation(style);
}

void BaseGrid::UpdateLayer(int sortingOrder) {
    CandySprite::UpdateLayer(sortingOrder);
    for (BaseExtra* extra : LiveExtras()) extra->UpdateLayer(sortingOrder + extra->OrderIndex());
    if (Element) Element->UpdateLayer(sortingOrder);
}

bool BaseGrid::IsShuffleable() const {
    return BoardSprite && BoardSprite->IsShuffleable(*this);
}
bool BaseGrid::IsDragable() const {
    return BoardSprite && BoardSprite->IsDragable(*this);
}
bool BaseGrid::IsDropable() const {
    return BoardSprite && BoardSprite->IsDropable(*this);
}

bool BaseGrid::IsMatch(const BaseGrid& other) const {
    if (!other.Element || !Element) return false;
    // Kinds first: on a settled board most neighbours differ, and that answer is the cheapest.
    if (!Element->SameKind(*other.Element)) return false;
    return AllMatchable(*other.Element) && AllMatchable(*Element);
}

bool BaseGrid::IsPieceMatchable() const {
    return Element && AllMatchable(*Element);
}

// Makes an overlay under the carrier and enters it in the carrier's Extras. Returns null when
// there is no board or nothing could be made. The carrier is either this cell or its element.
BaseExtra* BaseGrid::MakeExtra(const std::string& name, SlotSprite& carrier, const std::string& tag) {
    engine::GameObject* made =
        BoardSprite ? BoardSprite->CreatePiece(name, &carrier.transform(), tag) : nullptr;
    if (!made) return nullptr;
    auto* extra = made->GetComponent<BaseExtra>();
    if (!extra) {
        engine::LogError("\"" + name + "\" is not an overlay; cell " + gameObject().name() +
                         " leaves it out");
        // The object already hangs under the carrier, so it has to be destroyed, not just left out
        // of Extras.
        world().Destroy(*made);
        return nullptr;
    }
    carrier.Extras.emplace_back(extra);
    world().NoteChange();
    return extra;
}

void BaseGrid::Init(kestova::BoardServices& board, std::shared_ptr<GridConfig> config, kestova::Point point) {
    // Set before the overlays are built, because MakeExtra creates them through the board.
    BoardSprite = &board;
    Point = point;
    // An empty record stands in for a null one, so the code below can read it without further
    // checks.
    if (!config) config = std::make_shared<GridConfig>();
    SetTag(config->GetTag(config->prefabName));
    Config = config;

    for (const auto& name : config->extras) {
        // Grassland is a flag of the cell, not an overlay object, so it never shows up in Extras.
        if (name == "Grassland") {
            IsGrasslandGrid = true;
        } else {
            MakeExtra(name, *this, config->GetTag(name));
        }
    }
    UpdateExtra();

    if (config->elementConfig && !config->elementConfig->prefabName.empty()) {
        const BaseConfig& start = *config->elementConfig;
        // A piece that cannot be made leaves the cell empty; building the board goes on.
        engine::GameObject* made =
            board.CreatePiece(start.prefabName, &transform(), config->GetTag(start.prefabName));
        BaseElement* element = made ? made->GetComponent<BaseElement>() : nullptr;
        if (made && !element) {
            engine::LogError("\"" + start.prefabName + "\" is not an element; cell " + gameObject().name() +
                             " stays empty");
            world().Destroy(*made);
        }
        if (element) {
            // The element must know its cell before its overlays are made, since BaseExtra::Grid
            // reaches the cell through the element's _Grid.
            UpdateElement(element, false);
            for (const auto& name : start.extras) MakeExtra(name, *element, config->GetTag(name));
            element->UpdateExtra();
        }
    }

    // Runs after both the cell's and the element's overlays exist, because GetExtras looks through
    // both. A cell can end up with both flags.
    for (Portal* portal : GetExtras<Portal>()) {
        if (portal->IsCollectPortal) {
            IsPortalIn = true;
        } else {
            IsPortalOut = true;
        }
    }

    if (config->isCreator) {
        auto& spawner = world().CreateObject("CreatorGrid(" + std::to_string(point.row) + "," +
                                             std::to_string(point.col) + ")");
        spawner.transform().SetParent(transform().parent(), false);
        // The spawner shares the cell's parent, so its place is counted from there. A cell at row
        // 3, column 2 gets a spawner with Point {2, 2}, at x = 2 and y = -2 grid widths.
        spawner.transform().SetLocalPosition(
            {float(point.col) * ConstHelper::GridWidth, -float(point.row - 1) * ConstHelper::GridWidth, 0});
        auto& grid = spawner.AddComponent<NormalGrid>();
        // The fields are set directly instead of through Init, which would read isCreator from the
        // same record and build yet another spawner, without end.
        grid.Point = {point.row - 1, point.col};
        grid.Config = config;
        grid.BoardSprite = &board;
        CreatorGrid = &grid;
    }
}

void BaseGrid::SetParent(kestova::BoardServices& board, kestova::Point point) {
    Point = point;
    BoardSprite = &board;
    Config = std::make_shared<GridConfig>();
}

void BaseGrid::UpdateElement(BaseElement* element, bool unload) {
    // With `unload` false the previous element lives on and keeps its _Grid until some cell's
    // UpdateElement sets it anew. A null `element` empties the cell.
    if (unload && Element) world().Destroy(Element->gameObject());
    Element = element;
    world().NoteChange();
    if (element) element->_Grid = this;
}

void BaseGrid::UpdateElement(engine::Vec3 position, const std::string& element, const std::string& extra) {
    engine::GameObject* made = BoardSprite ? BoardSprite->CreatePiece(element, &transform(), "") : nullptr;
    BaseElement* piece = made ? made->GetComponent<BaseElement>() : nullptr;
    // When no element comes out, the cell keeps the one it had.
    if (!piece) {
        if (made) world().Destroy(*made);
        return;
    }
    // The piece is a child of the cell but starts at the given world position, which need not be
    // the cell's own.
    made->transform().SetPosition(position);
    UpdateElement(piece, false);
    if (!extra.empty()) {
        MakeExtra(extra, *piece, "");
        piece->UpdateExtra();
    }
    // Has to follow UpdateElement, because the layer reaches the new piece through Element.
    UpdateLayer(115);
    FadeInSprites(*made, 0.3f);
}

// Every overlay on the cell and on the element must agree, and then the element itself. An empty
// cell is never composite.
bool BaseGrid::IsComposite() const {
    auto composite = [](const BaseExtra& extra) { return extra.IsComposite(); };
    if (!VisitLiveExtras(composite)) return false;
    if (!Element) return false;
    if (!Element->VisitLiveExtras(composite)) return false;
    return Element->IsComposite();
}

// One overlay that closes the side is enough. Only the cell's own overlays are asked, not those on
// its element. Since a wall closes only the side below or to the right, the border above this cell
// is a question for the cell above.
bool BaseGrid::IsDirectionLock(LockDirection direction) const {
    return !VisitLiveExtras([&](const BaseExtra& extra) { return !extra.IsDirectionLock(direction); });
}

bool BaseGrid::HasCollectElement() const {
    if (Element && Element->Family() == ElementFamily::Collectible) return true;
    // A collectible waiting in the spawner counts as well, before it has entered the visible cell.
    BaseGrid* spawner = CreatorGrid.get();
    return spawner && spawner->Element && spawner->Element->Family() == ElementFamily::Collectible;
}

std::vector<BaseGrid*> BaseGrid::GetEdgeGrids() const {
    if (!BoardSprite) return {};
    return BoardSprite->GetVisableGrids(
        {Point.AddRow(1), Point.AddRow(-1), Point.AddCol(1), Point.AddCol(-1)});
}

void BaseGrid::AppendLock(float seconds) {
    // A fresh name for each call lets locks overlap without ending one another.
    std::string name = world().random().NewGuid();
    locks.push_back(name);
    lockTimers_.Add(world(), 0, name, seconds);
}

bool BaseGrid::IsLocked() const {
    // Expired locks are dropped here, when someone asks, and not by a timer of their own. With
    // locks of 0.5 and 2 seconds set together, a call after 1 second removes the first name and
    // still answers true; a call after the second has run out answers false.
    lockTimers_.Expire(world(), [this](int, const std::string& name) {
        auto& list = const_cast<std::vector<std::string>&>(locks);
        auto it = std::find(list.begin(), list.end(), name);
        if (it != list.end()) list.erase(it);
    });
    return !locks.empty();
}

void BaseGrid::GrasslandGrid(bool isGrasslandable) {
    // A cell that already has grassland returns here, so it is counted for the goal at most once.
    // One overlay or element that refuses also stops the spread before anything changes.
    if (!isGrasslandable || IsGrasslandGrid || !IsGrasslandable()) return;
    for (BaseExtra* extra : LiveExtras()) {
        if (!extra->IsGrasslandable()) return;
    }
    if (Element && !Element->IsGrasslandable()) return;
    IsGrasslandGrid = true;
    if (BoardSprite) {
        if (GoalLogic* goals = BoardSprite->OverLogic()) goals->Collect("Grassland(Clone)");
        BoardSprite->UpdateGrasslands(Point);
    }
}

bool BaseGrid::DestoryExtra() {
    for (BaseExtra* extra : LiveExtras()) {
        // Checked at each step, since Matched on an earlier overlay may have destroyed this one.
        if (!extra->IsAlive()) continue;
        extra->Matched();
        // An overlay that does not eat the hit has still been told of it. With a mark that lets
        // the hit through, then an overlay that eats it, then a third, the first two get Matched
        // and the third does not.
        if (extra->EatMatch()) return true;
    }
    return false;
}

// Hits only the overlays on the element. The element itself is left for the caller to deal with
// when the answer is false.
bool BaseGrid::DestoryElementExtra() {
    if (!Element) return false;
    for (BaseExtra* extra : Element->LiveExtras()) {
        if (!extra->IsAlive()) continue;
        extra->Matched();
        if (extra->EatMatch()) return true;
    }
    return false;
}

bool BaseGrid::EdgeMatched(const std::string& step_identifier, bool isBomb) {
    // The order decides who shields whom: the element's overlays come first, then the element,
    // then the cell's overlays. Whatever eats the hit protects all that follow.
    if (BaseElement* element = Element.get()) {
        for (BaseExtra* extra : element->LiveExtras()) {
            if (!extra->IsAlive()) continue;
            extra->EdgeMatched(step_identifier, isBomb);
            if (extra->EatMatch()) return true;
        }
        // An overlay's reaction may have destroyed the element, so it is checked again before
        // being hit.
        if (element->IsAlive()) {
            element->EdgeMatched(step_identifier, isBomb);
            if (element->EatMatch()) return true;
        }
    }
    for (BaseExtra* extra : LiveExtras()) {
        if (!extra->IsAlive()) continue;
        extra->EdgeMatched(step_identifier, isBomb);
        if (extra->EatMatch()) return true;
    }
    return false;
}

}  // namespace kestova
