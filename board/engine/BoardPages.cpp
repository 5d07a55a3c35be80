/*
 * Splits a large board into pages, slides it from one page to the next, and decides when a page is
 * finished. ComputeCenters fills the list of page centres; UpdateVisableGrids turns one centre
 * into the window and drop tables, and VisableCenter turns it into the board position that shows
 * it. VisableInitialized has to run first, since it does all three and then tours the pages.
 * UpdateCamera later steps currentVisable forward once HasTarget finds nothing left in the window.
 * isVisableMoving is set for as long as either movement lasts.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "board/engine/BoardSprite.h"
#include "board/model/BoardConstants.h"
#include "board/model/BoxGrassland.h"
#include "board/model/Frame.h"
#include "board/model/SimpleExtras.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRunner.h"
#include "framework/ConstHelper.h"

namespace kestova {
namespace {

void ShowCollectExits(const std::vector<BaseGrid*>& cells, bool show) {
    for (BaseGrid* cell : cells) {
        for (CollectExtra* exit : cell->GetExtras<CollectExtra>()) exit->gameObject().SetActive(show);
    }
}

}  // namespace

// Each centre is the midpoint between the page's outermost cells, so holes inside the page do not
// shift it: rows 0 to 8 give 4, rows 0 to 7 give 3.5. Centres already in the config are kept.
void BoardSprite::ComputeCenters() {
    if (!levelConfig_.centers.empty()) return;
    const int across = std::max(levelConfig_.HorizontalNumber, 1),
              down = std::max(levelConfig_.VerticalNumber, 1);
    // Pages are numbered downwards first, then to the right: with 2 across and 3 down, h = 1 and v
    // = 0 is page 3. currentVisable walks them in this order.
    for (int h = 0; h < across; ++h) {
        for (int v = 0; v < down; ++v) {
            int minRow = std::numeric_limits<int>::max(), maxRow = -1;
            int minCol = std::numeric_limits<int>::max(), maxCol = -1;
            for (BaseGrid* cell : grids_List) {
                if (cell->Point.row / ConstHelper::totalRow != v ||
                    cell->Point.col / ConstHelper::totalCol != h) {
                    continue;
                }
                minRow = std::min(minRow, cell->Point.row);
                maxRow = std::max(maxRow, cell->Point.row);
                minCol = std::min(minCol, cell->Point.col);
                maxCol = std::max(maxCol, cell->Point.col);
            }
            // A page without cells still gets an entry, so the indices of later pages stay in step
            // with h and v.
            if (maxRow < 0) {
                levelConfig_.centers.push_back({0, 0});
            } else {
                levelConfig_.centers.push_back({float(minRow + maxRow) / 2.f, float(minCol + maxCol) / 2.f});
            }
        }
    }
}

// Both tables keep the row and column indices of the whole board and leave cells outside the page
// unset; an index without a centre leaves both empty. They are built anew and then swapped in, so
// a holder of the earlier shared pointer still has the old page.
void BoardSprite::UpdateVisableGrids(int visableIndex) {
    auto visable = std::make_shared<GridTable>(grids.rows(), grids.cols());
    auto drop = std::make_shared<GridTable>(grids.rows(), grids.cols());
    if (visableIndex >= 0 && visableIndex < int(levelConfig_.centers.size())) {
        const BoardCenter centre = levelConfig_.centers[std::size_t(visableIndex)];
        for (int row = 0; row < grids.rows(); ++row) {
            for (int col = 0; col < grids.cols(); ++col) {
                BaseGrid* cell = grids.At(row, col);
                if (!cell) continue;
                // A centre at row 4, column 6 takes rows 0 to 8 and columns 0 to 12 into the
                // window. The drop table has the same columns but every row, so it also covers the
                // cells above the window.
                const bool inBand = std::abs(float(col) - centre.col) <= 6.f;
                if (inBand) drop->Set(row, col, cell);
                if (inBand && std::abs(float(row) - centre.row) <= 4.f) visable->Set(row, col, cell);
            }
        }
    }
    visableGrids_ = std::move(visable);
    dropGrids_ = std::move(drop);
    visableGrids_List_ = visableGrids_->ToList();
    world().NoteChange();
}

// Shifts the board against the centre, so that the centre lands on the parent's origin. Rows grow
// downwards, hence the differing signs: row 4, column 6 gives x = -6 and y = 4 cell widths.
engine::Vec3 BoardSprite::VisableCenter(int visableIndex) const {
    if (visableIndex < 0 || visableIndex >= int(levelConfig_.centers.size())) return {};
    const BoardCenter centre = levelConfig_.centers[std::size_t(visableIndex)];
    return {-centre.col * ConstHelper::GridWidth, centre.row * ConstHelper::GridWidth, 0};
}

// Lasts one second either way: a straight move is a single tween, a diagonal one is split into a
// horizontal and then a vertical half second.
engine::SequenceHandle BoardSprite::LocalMove(engine::Vec3 from, engine::Vec3 to) {
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) return {};
    engine::SequenceHandle sequence = tweens->CreateSequence();
    if (from.x == to.x || from.y == to.y) {
        sequence.Append(engine::LocalMove(transform(), to, 1.0f));
    } else {
        sequence.Append(engine::LocalMove(transform(), {to.x, from.y, to.z}, 0.5f));
        sequence.Append(engine::LocalMove(transform(), to, 0.5f));
    }
    return sequence;
}

// Works from the resting position of the current page, not from the transform, so the answer is
// the same while the board is still sliding.
engine::Rect BoardSprite::VisableArea() const {
    if (visableGrids_List_.empty()) return {};
    const engine::Vec3 rest = VisableCenter(currentVisable);
    const float cell = ConstHelper::GridWidth;
    float left = std::numeric_limits<float>::max(), bottom = left;
    float right = std::numeric_limits<float>::lowest(), top = right;
    for (BaseGrid* grid : visableGrids_List_) {
        const float x = rest.x + float(grid->Point.col) * cell, y = rest.y - float(grid->Point.row) * cell;
        left = std::min(left, x - cell / 2), right = std::max(right, x + cell / 2);
        bottom = std::min(bottom, y - cell / 2), top = std::max(top, y + cell / 2);
    }
    engine::Vec3 a{left, bottom, 0}, b{right, top, 0};
    // The corners are in the parent's space up to here. A negative scale in the parent can swap
    // them, hence the min and abs below.
    if (const engine::Transform* holder = transform().parent())
        a = holder->TransformPoint(a), b = holder->TransformPoint(b);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void BoardSprite::VisableInitialized(std::function<void()> callback) {
    ComputeCenters();
    UpdateVisableGrids(currentVisable);
    transform().SetLocalPosition(VisableCenter(currentVisable));
    isVisableMoving = true;
    auto finish = [this, callback = std::move(callback)] {
        isVisableMoving = false;
        if (callback) callback();
    };
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) {
        finish();
        return;
    }
    engine::SequenceHandle sequence = tweens->CreateSequence();
    // Three pages take 5 seconds: 1 of waiting, two moves of 1 with a pause of 0.5 after each, and
    // 1 to return to the current page. A single page just waits the first second.
    sequence.AppendInterval(1.0f);
    const int pages = int(levelConfig_.centers.size());
    if (pages >= 2) {
        for (int i = 1; i < pages; ++i) {
            sequence.Append(LocalMove(VisableCenter(i - 1), VisableCenter(i)));
            sequence.AppendInterval(0.5f);
        }
        sequence.Append(LocalMove(VisableCenter(pages - 1), VisableCenter(currentVisable)));
    }
    sequence.SetTarget(engine::TargetOf(gameObject())).OnComplete(finish);
}

void BoardSprite::UpdateCamera() {
    if (std::max(levelConfig_.HorizontalNumber, 1) == 1 && std::max(levelConfig_.VerticalNumber, 1) == 1)
        return;
    if (!Seams().IsStepable() || HasTarget() || currentVisable + 1 >= int(levelConfig_.centers.size()))
        return;
    // Has to come before UpdateVisableGrids replaces the list, because it hides the exits of the
    // page being left; finish shows those of the new page.
    ShowCollectExits(visableGrids_List_, false);
    ++currentVisable;
    UpdateVisableGrids(currentVisable);
    StopSubscriptionHint();
    isVisableMoving = true;
    // The moving flag is cleared before the shuffle check and the listeners run, so both find it
    // already off. With tweens this happens 2.5 seconds after the page turn began.
    auto finish = [this] {
        ShowCollectExits(visableGrids_List_, true);
        StartSubscriptionHint();
        isVisableMoving = false;
        Seams().UpdateShuffle(*this);
        OnVisableChanged.Invoke();
    };
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) {
        transform().SetLocalPosition(VisableCenter(currentVisable));
        finish();
        return;
    }
    const engine::Vec3 to = VisableCenter(currentVisable);
    engine::SequenceHandle sequence = tweens->CreateSequence();
    sequence.AppendInterval(0.5f);
    sequence.Append(engine::LocalMove(transform(), to, 1.0f).SetEase(engine::Ease::Linear));
    // The board stands still for the second move.
    sequence.Append(engine::LocalMove(transform(), to, 1.0f).SetEase(engine::Ease::Linear));
    sequence.SetTarget(engine::TargetOf(gameObject())).OnComplete(finish);
}

// Tells whether the window still holds something the level wants. Only goals with a positive
// weight that elements does not also name are considered, so the others never hold the page.
bool BoardSprite::HasTarget() const {
    std::vector<std::string> spawns;
    for (const auto& e : levelConfig_.elements) spawns.push_back(e.prefabName);
    std::vector<std::string> goals;
    for (const auto& t : levelConfig_.targets) {
        if (t.weight > 0 && std::find(spawns.begin(), spawns.end(), t.prefabName) == spawns.end()) {
            goals.push_back(t.prefabName);
        }
    }
    const auto has = [&](const char* name) {
        return std::find(goals.begin(), goals.end(), name) != goals.end();
    };
    // Grass holds the page only while it can still spread, which takes a grown cell or grass box
    // and also a cell that could take grass but has none. A fully covered window does not count.
    if (has(ConstHelper::Grassland)) {
        bool grown = false, open = false;
        for (BaseGrid* cell : visableGrids_List_) {
            const bool box = dynamic_cast<BoxGrassland*>(cell->Element.get()) != nullptr;
            if (cell->IsGrasslandGrid || box) grown = true;
            if (cell->IsGrasslandable() && !cell->IsGrasslandGrid) open = true;
        }
        if (grown && open) return true;
    }
    const auto hasChild = [](const engine::GameObject& object, const std::string& name) {
        for (engine::Transform* child : object.transform().children()) {
            if (child->gameObject().IsAlive() && child->gameObject().name() == name) return true;
        }
        return false;
    };
    for (BaseGrid* cell : visableGrids_List_) {
        for (const std::string& goal : goals) {
            if (goal == ConstHelper::Grassland) continue;
            if (goal == ConstHelper::Frame) {
                if (cell->HasExtra<Frame>() && cell->HasExtra<Glass>()) return true;
                continue;
            }
            if (goal == ConstHelper::Cola && cell->HasCollectElement()) return true;
            // The remaining goals are found by object name, among the live direct children of the
            // cell and of its element; deeper objects are not searched.
            const std::string clone = goal + "(Clone)";
            if (hasChild(cell->gameObject(), clone)) return true;
            if (cell->Element && hasChild(cell->Element->gameObject(), clone)) return true;
        }
    }
    return false;
}

}  // namespace kestova
