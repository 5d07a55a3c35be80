#include "board/boosters/MyBoosterHelper.h"

#include <map>

#include "board/boosters/BoosterReach.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/BoosterTargeting.h"
#include "board/engine/GridTable.h"
#include "board/model/BaseGrid.h"
#include "board/model/BombPieces.h"
#include "board/model/CandySprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/PrefabSource.h"

namespace kestova {
namespace {

// A first version that still clears the reach at once; the effect objects take over from it.

bool IsSpecial(const BaseElement* element) {
    return element && element->IsBomb();
}
bool IsColorBomb(const BaseElement* element) {
    return element && element->IsColorBomb();
}
template <class T>
bool Is(const BaseElement* element) {
    return dynamic_cast<const T*>(element) != nullptr;
}

bool Blocks(const BaseElement* element) {
    const auto* candy = dynamic_cast<const CandySprite*>(element);
    return candy && candy->BlockMatch();
}

void HitCell(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell);

void Rocket(BoardSprite& board, const std::string& step_identifier, Point from, int dRow, int dCol) {
    const GridTable& table = *board.GetVisableGrids();
    for (Point point = from; table.Contains(point.row, point.col); point = point.Add(dRow, dCol)) {
        BaseGrid* cell = table.At(point.row, point.col);
        if (!cell) continue;
        const bool blocked = Blocks(cell->Element.get());
        HitCell(board, step_identifier, *cell);
        if (blocked) return;
    }
}

void HitPoints(BoardSprite& board, const std::string& step_identifier, const std::vector<Point>& points) {
    for (BaseGrid* cell : board.GetVisableGrids(points)) HitCell(board, step_identifier, *cell);
}

void HitCell(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell) {
    // A special piece in the reach goes off under the same step, so chains spread outwards.
    if (IsSpecial(cell.Element.get())) {
        MyBoosterHelper::CreateBooster(board, step_identifier, cell);
        board.GridElementMatched(cell);
    }
    board.ClearGrid2(step_identifier, cell);
}

void ColorBombAt(BoardSprite& board, const std::string& step_identifier, BaseElement* partner) {
    // Without a plain partner the colour most common in the window is taken; ties go to the first seen.
    std::string colour;
    if (partner && partner->Family() == ElementFamily::Plain) {
        colour = partner->gameObject().name();
    } else {
        std::map<std::string, int> counts;
        for (BaseGrid* cell : board.GetVisableGrids2()) {
            BaseElement* element = cell->Element.get();
            if (element && element->Family() == ElementFamily::Plain) ++counts[element->gameObject().name()];
        }
        int best = 0;
        for (BaseGrid* cell : board.GetVisableGrids2()) {
            BaseElement* element = cell->Element.get();
            if (!element || element->Family() != ElementFamily::Plain) continue;
            if (const int n = counts[element->gameObject().name()]; n > best)
                best = n, colour = element->gameObject().name();
        }
    }
    if (colour.empty()) return;
    std::vector<BaseGrid*> targets;
    for (BaseGrid* cell : board.GetVisableGrids2()) {
        BaseElement* element = cell->Element.get();
        if (element && element->Family() == ElementFamily::Plain && element->gameObject().name() == colour)
            targets.push_back(cell);
    }
    for (BaseGrid* cell : targets) HitCell(board, step_identifier, *cell);
}

void Butterfly(BoardSprite& board, const std::string& step_identifier, BaseGrid& from, BaseElement* carried,
               bool isGrasslandGrid) {
    BaseGrid* target = BoosterTargeting::RandomFlyGrid(board, from);
    if (!target) {
        // Nothing to land on: the butterfly ends at once rather than keep the board waiting.
        engine::LogInfo("The butterfly found no cell to land on");
        return;
    }
    if (carried) {
        if (IsColorBomb(target->Element.get())) {
            MyBoosterHelper::CreateBooster(board, step_identifier, *target);
        } else {
            MyBoosterHelper::CreateBooster(board, step_identifier, *target, carried, isGrasslandGrid);
        }
        return;
    }
    HitCell(board, step_identifier, *target);
}

void Empty(BoardSprite& board, BaseGrid& grid) {
    if (BaseElement* element = grid.Element.get()) {
        grid.UpdateElement(nullptr, false);
        board.world().Destroy(element->gameObject());
    }
    board.AppendScore(1);
}

}  // namespace

void MyBoosterHelper::CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& grid) {
    // The piece must leave its cell before the effect runs, so that the effect does not fire it again.
    engine::Handle<BaseElement> element = grid.Element;
    if (element) grid.UpdateElement(nullptr, false);
    CreateBooster(board, step_identifier, grid, element.get(), grid.IsGrasslandGrid);
    if (element) board.world().Destroy(element->gameObject());
    board.AppendScore(1);
}

void MyBoosterHelper::CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& grid,
                                    BaseElement* element, bool isGrasslandGrid) {
    (void)isGrasslandGrid;
    if (Is<BigBomb>(element)) {
        board.PlaySound("bomb.wav");
        HitPoints(board, step_identifier, booster_reach::Bomb(grid.Point));
    } else if (IsColorBomb(grid.Element.get()) || IsColorBomb(element)) {
        ColorBombAt(board, step_identifier, nullptr);
    } else if (Is<FlyBomb>(element)) {
        HitPoints(board, step_identifier, booster_reach::Cross(grid.Point, false));
        Butterfly(board, step_identifier, grid, nullptr, isGrasslandGrid);
    } else if (const auto* line = dynamic_cast<const LineBomb*>(element)) {
        if (!line->isVertical && !line->isHorizontal) {
            engine::LogError("Line piece " + line->gameObject().name() +
                             " has no direction; it fires nothing");
            return;
        }
        board.PlaySound("rocket_bomb.wav");
        if (line->isVertical) {
            Rocket(board, step_identifier, grid.Point, -1, 0);
            Rocket(board, step_identifier, grid.Point.AddRow(1), 1, 0);
        }
        if (line->isHorizontal) {
            Rocket(board, step_identifier, grid.Point, 0, -1);
            Rocket(board, step_identifier, grid.Point.AddCol(1), 0, 1);
        }
    }
}

void MyBoosterHelper::CreateBooster(BoardSprite& board, BaseGrid& grid1, BaseGrid& grid2) {
    const std::string step = board.world().random().NewGuid();
    engine::Handle<BaseElement> element1 = grid1.Element;
    engine::Handle<BaseElement> element2 = grid2.Element;
    BaseElement* e1 = element1.get();
    BaseElement* e2 = element2.get();
    const bool grass = grid2.IsGrasslandGrid;

    if (IsColorBomb(e1) && IsColorBomb(e2)) {
        board.PlaySound("cube_cube.wav");
        Empty(board, grid1), Empty(board, grid2);
        for (BaseGrid* cell : board.GetVisableGrids2()) HitCell(board, step, *cell);
        return;
    }
    if (IsColorBomb(e1) || IsColorBomb(e2)) {
        BaseGrid& bombCell = IsColorBomb(e1) ? grid1 : grid2;
        BaseGrid& partnerCell = IsColorBomb(e1) ? grid2 : grid1;
        BaseElement* partner = IsColorBomb(e1) ? e2 : e1;
        if (IsSpecial(partner)) {
            // The partner's own effect goes off where the pair met, after the colour is cleared.
            Empty(board, bombCell);
            partnerCell.UpdateElement(nullptr, false);
            ColorBombAt(board, step, nullptr);
            CreateBooster(board, step, grid2, partner, grass);
            board.world().Destroy(partner->gameObject());
            board.AppendScore(1);
        } else {
            Empty(board, bombCell);
            ColorBombAt(board, step, partner);
        }
        return;
    }
    if (Is<BigBomb>(e1) && Is<BigBomb>(e2)) {
        board.PlaySound("bomb&bomb.mp3");
        Empty(board, grid1), Empty(board, grid2);
        HitPoints(board, step, booster_reach::SuperBomb(grid2.Point));
        return;
    }
    if (!IsSpecial(e1) || !IsSpecial(e2)) {
        if (IsSpecial(e1))
            CreateBooster(board, step, grid1);
        else if (IsSpecial(e2))
            CreateBooster(board, step, grid2);
        return;
    }
    grid1.UpdateElement(nullptr, false);
    grid2.UpdateElement(nullptr, false);
    board.AppendScore(2);
    const Point at = grid2.Point;
    const bool line1 = Is<LineBomb>(e1), line2 = Is<LineBomb>(e2);
    if ((line1 && Is<BigBomb>(e2)) || (line2 && Is<BigBomb>(e1))) {
        board.PlaySound("bomb.wav");
        for (int d = -1; d <= 1; ++d) {
            Rocket(board, step, at.AddRow(d).AddCol(0), 0, -1);
            Rocket(board, step, at.AddRow(d).AddCol(1), 0, 1);
        }
        for (int d = -1; d <= 1; ++d) {
            Rocket(board, step, at.AddCol(d), -1, 0);
            Rocket(board, step, at.AddCol(d).AddRow(1), 1, 0);
        }
    } else if (line1 && line2) {
        board.PlaySound("bomb.wav");
        Rocket(board, step, at, -1, 0);
        Rocket(board, step, at.AddRow(1), 1, 0);
        Rocket(board, step, at, 0, -1);
        Rocket(board, step, at.AddCol(1), 0, 1);
    } else if (Is<FlyBomb>(e1) && Is<FlyBomb>(e2)) {
        HitPoints(board, step, booster_reach::Cross(at, true));
        for (int i = 0; i < 3; ++i) Butterfly(board, step, grid2, nullptr, grass);
    } else {
        BaseElement* carried = Is<FlyBomb>(e1) ? e2 : e1;
        HitPoints(board, step, booster_reach::Cross(at, false));
        Butterfly(board, step, grid2, carried, grass);
    }
    board.world().Destroy(e1->gameObject());
    board.world().Destroy(e2->gameObject());
}

engine::GameObject* MyBoosterHelper::Instantiate(const std::string& path, BaseGrid& grid1) {
    auto* board = dynamic_cast<BoardSprite*>(grid1.BoardSprite.get());
    if (!board) {
        engine::LogError("Effect " + path + " needs a board; cell " + grid1.gameObject().name() +
                         " has none");
        return nullptr;
    }
    engine::GameObject* made = PrefabSource::Create(path, nullptr);
    if (!made) return nullptr;
    made->transform().SetParent(&board->transform(), false);
    made->transform().SetLocalPosition(grid1.transform().localPosition());
    return made;
}

void MyBoosterHelper::Refuse(const std::string& path, engine::GameObject& made) {
    engine::LogError("Template " + path + " has not the asked effect on its root");
    made.world().Destroy(made);
}

ColorBombBooster* MyBoosterHelper::CreateColorBombBooster(const std::string& step_identifier, BaseGrid& grid1,
                                                          BaseElement* element2) {
    // Stand-in until the colour-bomb effect lands.
    (void)step_identifier, (void)grid1, (void)element2;
    engine::LogError("The colour-bomb effect is not built in yet");
    return nullptr;
}

ButterflyBooster* MyBoosterHelper::CreateButterflyBooster(const std::string& step_identifier, BaseGrid& grid1,
                                                          BaseBooster::LandingAction landing) {
    (void)step_identifier, (void)grid1, (void)landing;
    return nullptr;
}

void MyBoosterHelper::GrasslanBox(const std::string& step_identifier, BaseGrid& grid, bool isHorizontal,
                                  bool isVertical) {
    // Stand-in until the grass sweep lands.
    (void)step_identifier, (void)grid, (void)isHorizontal, (void)isVertical;
    engine::LogError("The grass sweep is not built in yet");
}

}  // namespace kestova
