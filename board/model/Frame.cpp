#include "board/model/Frame.h"

#include <algorithm>

#include "board/model/BaseGrid.h"
#include "board/model/BoardServices.h"
#include "board/model/SimpleExtras.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace kestova {

void Frame::Initialized(int row, int col, int width, int height) {
    gameObject().SetName("Frame");
    Rect = {row, col, width, height};
    if (width * height == 6) {
        collected_scale = 0.4f;
    } else if (width * height == 2) {
        collected_scale = 0.6f;
    }
}

std::vector<Point> Frame::GetPoints() const {
    return RectIntExtensions::GetPoints(Rect);
}

const std::vector<engine::Handle<BaseGrid>>& Frame::Cells() {
    if (!gridsFilled_) {
        if (BoardServices* board = Board()) {
            for (BaseGrid* cell : board->GetGrids(GetPoints())) Grids.emplace_back(cell);
            gridsFilled_ = true;
        }
    }
    return Grids;
}

void Frame::Matched() {
    if (isCollected) return;
    const auto& cells = Cells();
    for (const auto& cell : cells) {
        if (cell && cell->HasExtra<Glass>()) return;
    }
    for (const auto& cell : cells) {
        if (cell) cell->RemoveExtra(*this);
    }
    isCollected = true;

    BoardServices* board = Board();
    GoalLogic* goals = board ? board->OverLogic() : nullptr;
    engine::Vec3 goal{};
    bool hasPicture = transform().Find("background") != nullptr;
    engine::Handle<engine::GameObject> self(&gameObject());
    auto destroy = [self] {
        if (engine::GameObject* go = self.get()) go->world().Destroy(*go);
    };
    if (board && goals && hasPicture && goals->LogicCollect("Frame", goal)) {
        engine::Handle<BoardServices> boardHandle(board);
        board->FlyFrame(gameObject(), goal, collected_scale, [self, boardHandle, destroy] {
            if (!self) return;
            if (boardHandle) {
                if (GoalLogic* logic = boardHandle->OverLogic()) logic->UICollect("Frame");
            }
            destroy();
        });
    } else if (board) {
        board->PopFrame(gameObject(), destroy);
    } else {
        destroy();
    }
}

std::vector<BaseGrid*> Frame::GetGrids() {
    if (isCollected) return {};
    std::vector<BaseGrid*> glassy;
    const auto& cells = Cells();
    std::size_t live = 0;
    for (const auto& cell : cells) {
        if (!cell) continue;
        ++live;
        if (cell->HasExtra<Glass>()) glassy.push_back(cell.get());
    }
    if (glassy.size() == live) return {};
    return glassy;
}

}  // namespace kestova
