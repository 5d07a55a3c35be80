// The controller of one level's board: builds it, runs the main loop, pages, input, swaps and fall rules.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/engine/BoardGravity.h"
#include "board/engine/BoardSeams.h"
#include "board/engine/GridTable.h"
#include "board/model/BaseEdge.h"
#include "board/model/LevelConfig.h"
#include "board/model/MatchPoint.h"
#include "board/model/PieceBoard.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/input/PointerEvent.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class BoxCollider2D;
class GameObject;
class PointerHandler;
}  // namespace engine

namespace kestova {

class LevelRulesSeams;
class RattanFlower;

class BoardSprite : public PieceBoard {
public:
    enum class SwapStyle { None = 0, Success = 1, Faild = 2, Error = 3 };

    template <class T>
    using EdgeTable = std::vector<std::vector<engine::Handle<T>>>;

    GridTable grids;
    std::vector<BaseGrid*> grids_List;
    EdgeTable<NormalEdge> normalEdges;
    EdgeTable<GrasslandEdge> grasslandEdges;
    EdgeTable<CheeseEdge> cheeseEdges;
    int currentVisable = 0;
    bool isVisableMoving = false;
    bool isShuffling = false;
    bool isSteping = false;
    bool isStepinging = false;
    bool DoubleClickBan = false;
    bool DragBan = false;
    engine::Handle<engine::GameObject> _SelectLastGrid;
    engine::Handle<BaseGrid> _lastSelectBaseGrid;
    engine::Handle<BaseGrid> _lastDragGrid;
    bool isMouseUp = false;
    std::vector<engine::Handle<engine::BoxCollider2D>> grid_box_colliders;
    std::vector<engine::Handle<RattanFlower>> RattanFlowers;
    engine::WaitForSeconds _waitDetectionLogic_seconds{2.0f};
    int index = 1;
    float timeSinceLevelLoad = 0;
    std::vector<Point> excludePoints;
    int booster_uild_activity_total = 0;
    float booster_uild_activity_random = 0;

    // The last gravity sweep and settled cell tests that changed nothing, by the world's rule count:
    // while nothing changes they would answer the same, so a quiet frame need not walk the board.
    struct QuietAnswer {
        bool known = false;
        std::uint64_t changes = 0;
        const GridTable* table = nullptr;
        bool answer = false;
        bool Holds(std::uint64_t now, const GridTable& g) const {
            return known && changes == now && table == &g;
        }
    };
    QuietAnswer quietDrop;
    QuietAnswer quietSettled[2];  // without and with the match test
    // Every possible move, as last found; it still holds while `quietHintsAt` does. Kept between
    // searches so that each one refills the same buffer.
    QuietAnswer quietHintsAt;
    std::vector<HintResult> hints;
    std::vector<std::size_t> hintKeys;  // the search's kind keys, refilled by each search
    GravityBuffers gravityBuffers;

    engine::Event<> OnStepStart;
    engine::Event<> OnVisableChanged;
    engine::Event<> OnHintInitialized;
    engine::Event<> OnShuffleChanged;

    bool IsPlaying() const { return isPlaying_; }
    int AnalyticsScore() const { return analyticsScore_; }
    const LevelConfig& Level() const { return levelConfig_; }
    BoardSeams* PlayScene() const { return playScene_; }
    // The level rules the level screen offers beside its seams, found by a cast once per screen.
    LevelRulesSeams* RulesSeams() const;
    BoardSeams& Seams() const;
    // The level screen is going away before the board; the board asks nobody from now on.
    void ForgetPlayScene();

    // Building, called by the level screen: first stage, then the second with the intro pan.
    void OnStart(BoardSeams& playScene, LevelConfig config);
    void Initialized(std::function<void()> callback);
    // Starts the main loop and the backstop scan.
    void StartLogic();
    // Shrinks the board away over `duration` and then destroys the level screen's board object.
    void DestoryBoard(float duration);

    // Moves and state.
    void OnStartSwapChanged();
    void StartPlay();
    bool IsShuffling() const { return isShuffling; }
    bool IsMovingCamera() const { return isVisableMoving; }
    bool IsExist(int row, int col, const GridTable& table) const { return table.At(row, col) != nullptr; }
    bool IsExist(Point point, const GridTable& table) const { return IsExist(point.row, point.col, table); }
    void HintInitialized();

    // Building helpers.
    BaseGrid* GetBaseGrid(int row, int col, const std::string& defaultGrid);
    void UpdateGridBigBox(bool isShowing);
    engine::Vec3 GetGridPosition(Point point) const;

    // Pages and camera.
    void VisableInitialized(std::function<void()> callback);
    void UpdateVisableGrids(int visableIndex);
    engine::Vec3 VisableCenter(int visableIndex) const;
    engine::SequenceHandle LocalMove(engine::Vec3 from, engine::Vec3 to);
    void UpdateCamera();
    bool HasTarget() const;
    bool IsLastVisable() const { return currentVisable + 1 == int(levelConfig_.centers.size()); }
    std::shared_ptr<const GridTable> GetVisableGrids() const { return visableGrids_; }
    std::vector<BaseGrid*> GetVisableGrids2() override { return visableGrids_List_; }
    const std::vector<BaseGrid*>& VisableList() const { return visableGrids_List_; }
    // The outer edges of the shown page's cells in world space, as they stand once the board rests on that
    // page; empty without shown cells.
    engine::Rect VisableArea() const;
    // From now on the pieces on the board and its outline draw only inside sprite masks: the level screen's
    // board masks, so pieces dropping in from above show only once they reach the board, and a neighbouring
    // page never shows beside it.
    void ClipPiecesToMask();
    bool ClipsPieces() const { return clipsPieces_; }
    std::shared_ptr<const GridTable> GetDropGrids() const { return dropGrids_; }
    BaseGrid* GetVisableGrid(Point point) const { return visableGrids_->At(point.row, point.col); }
    BaseGrid* GetVisableGrid(int row, int col) override { return visableGrids_->At(row, col); }

    // Input and selection.
    BaseGrid* FindRayGrid(engine::Vec2 screenPosition) const;
    void PointerDown(const engine::PointerEventData& data);
    void PointerUp(const engine::PointerEventData& data);
    void BeginDrag(const engine::PointerEventData& data);
    void Drag(const engine::PointerEventData& data);
    void UpdateTwoGrids(BaseGrid* a, BaseGrid* b);
    static bool IsEdge(const BaseGrid& a, const BaseGrid& b);
    void UpdateLastGridSelect(BaseGrid* cell);
    void ClearSelects();
    bool IsSelectGrid(const BaseGrid& cell) const { return _lastSelectBaseGrid.get() == &cell; }
    void DoubleClickGrid(BaseGrid& cell);

    // Swaps.
    void SwapMatched(BaseGrid* grid1, BaseGrid* grid2);
    SwapStyle GetSwapStyle(BaseGrid* grid1, BaseGrid* grid2);
    bool IsForceSwapEnable(BaseGrid* grid1, BaseGrid* grid2) const;
    bool IsForceSwapEnable(Point point1, BaseGrid* grid1, Point point2, BaseGrid* grid2) const;
    bool ElementSwapEnable(Point point1, BaseGrid* grid1, Point point2, BaseGrid* grid2) const;
    bool GridSwapEnable(Point point1, Point point2) const;
    void SwapSuccess(BaseGrid& grid1, BaseGrid& grid2);
    void SwapFaild(BaseGrid& grid1, BaseGrid& grid2);
    void SwapError(BaseGrid& grid1, BaseGrid& grid2);
    void Swap(BaseGrid& grid1, BaseGrid& grid2, std::function<void()> callback);
    bool ForceSwap(BaseGrid* grid1, BaseGrid* grid2);

    // Cell queries and fall rules.
    bool IsExistAndNoEmpty(int row, int col, const GridTable& g) const;
    bool IsExistAndEmpty(int row, int col, const GridTable& g) const;
    bool IsNoExistOrEmpty(int row, int col, const GridTable& g) const;
    bool IsCreator(int row, int col, const GridTable& g) const;
    bool IsDownLock(int row, int col, const GridTable& g) const;
    bool IsGridCheese(int row, int col, const GridTable& g) const;
    bool IsEmpty() const;
    // Some cell holds a piece or a live overlay; a cleared piece still playing its exit does not count.
    bool HoldsPieces() const;
    bool IsUnderVine(const BaseGrid& cell) const override;
    void RemoveRattanFlower(RattanFlower& rattanFlower);
    int FindDropIndex(int row, int col, const GridTable& g) const;
    BaseGrid* IsHasEmptyGridInDown(int row, int col, const GridTable& g) const;
    bool IsDownEnable(int row, int col, const GridTable& g) const;
    bool IsRightDownEnable(int row, int col, const GridTable& g) const;
    bool IsLeftDownEnable(int row, int col, const GridTable& g) const;
    bool IsRightDownLock(int row, int col, const GridTable& g) const;
    bool IsLeftDownLock(int row, int col, const GridTable& g) const;
    bool HasElementOrDropIn(int row, int col, const GridTable& g, bool isThrough) const;
    bool HasDropByPortal(int row, int col, const GridTable& g) const;
    bool IsStay(int row, int col, const GridTable& g) const;
    // An empty cell straight or diagonally below: without one no piece here can fall or slide.
    bool HasEmptyBelow(int row, int col, const GridTable& g) const;
    bool IsStay(const BaseGrid& grid, const GridTable& g) const;

    // Forwarded to the board's engine parts, which live in their own files.
    void UpdateDrop() { Seams().UpdateDrop(*this); }
    bool IsStepCompleted(bool withMatches) { return Seams().IsStepCompleted(*this, withMatches); }
    void UpdateCheese() { Seams().UpdateCheese(*this); }
    void StartShuffle() { Seams().StartShuffle(*this); }
    void StartSubscriptionHint() { Seams().StartSubscriptionHint(*this); }
    void StopSubscriptionHint() { Seams().StopSubscriptionHint(*this); }
    void CollectGrid(BaseGrid& cell) { Seams().CollectGrid(*this, cell); }

    // What cells and overlays ask of the board.
    GoalLogic* OverLogic() override;
    void GridElementMatched(BaseGrid& cell) override;
    void AppendScore(int score) override { analyticsScore_ += score; }
    std::vector<BaseGrid*> GetVisableGrids(const std::vector<Point>& points) override;
    std::vector<BaseGrid*> GetGrids(const std::vector<Point>& points) override;
    void UpdateDetection(BaseGrid& cell, bool isStay) override {
        Seams().UpdateDetection(*this, cell, isStay);
    }
    void UpdateGrasslands(Point point) override;
    void UpdateCheese(Point point) override;
    engine::GameObject* CreatePiece(std::string_view name, engine::Transform* parent,
                                    const std::string& tag) override;
    void PlaySound(std::string_view clip) override { Seams().PlaySound(clip); }
    void CollectBuildActivity(engine::Vec3 position) override { Seams().CollectBuildActivity(position); }
    bool ClearGrid2(const std::string& step_identifier, BaseGrid& cell) override {
        return Seams().ClearGrid2(*this, step_identifier, cell);
    }
    // Special pieces and grass boxes set off their effects through the level screen.
    void CreateBooster(const std::string& step_identifier, BaseGrid& cell) override {
        Seams().CreateBooster(*this, step_identifier, cell);
    }
    void GrasslanBox(const std::string& step_identifier, BaseGrid& cell, bool isHorizontal,
                     bool isVertical) override {
        Seams().GrasslanBox(*this, step_identifier, cell, isHorizontal, isVertical);
    }

protected:
    void OnDestroy() override;

private:
    engine::Routine UpdateLogic();
    engine::Routine StartDetectionLogic();
    engine::Routine AtEndOfFrame(std::function<void()> action);
    void RandomInitialized();
    void BuildAdditional(const AdditionalConfig& record);
    void GridColliderInitialized();
    void BindInput();
    void EdgeInitialized();
    void ClipOutlineToMask();
    void PortalInitialized();
    void ComputeCenters();
    bool InputAccepted() const;
    bool HasElementOrDropIn(int row, int col, const GridTable& g, bool isThrough,
                            std::vector<Point>& portalsSeen) const;
    bool FeedsFromAbove(int row, int col, const GridTable& g, bool isThrough,
                        std::vector<Point>& portalsSeen) const;
    bool IsExistDropable(int row, int col, const GridTable& g) const;
    engine::GameObject* MakeCell(const std::string& templateName, int row, int col);

    LevelConfig levelConfig_;
    BoardSeams* playScene_ = nullptr;
    mutable bool rulesKnown_ = false;
    mutable LevelRulesSeams* rulesSeams_ = nullptr;
    bool isPlaying_ = false;
    int analyticsScore_ = 0;
    bool clipsPieces_ = false;
    std::shared_ptr<GridTable> visableGrids_ = std::make_shared<GridTable>();
    std::vector<BaseGrid*> visableGrids_List_;
    std::shared_ptr<GridTable> dropGrids_ = std::make_shared<GridTable>();
    engine::Handle<engine::GameObject> edges_;
};

}  // namespace kestova
