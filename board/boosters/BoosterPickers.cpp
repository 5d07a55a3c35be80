/*
 * Opens a canvas over the level and turns pointer input into a choice of one cell or of two
 * neighbouring cells. Both picker factories build the canvas, put a record component on it and
 * wire the relay's events to that record. Each event position is sent as a ray from the main
 * camera to find a cell, and the caller's accept function decides on the cell or pair. When it
 * returns true, Close resets the sorting order, destroys the canvas and runs the callback.
 */
#include "board/boosters/BoosterPickers.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/engine/BoardDelay.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseElement.h"
#include "board/model/BaseGrid.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/PointerHandler.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "framework/EscapeInputHelper.h"

namespace kestova {

namespace {

constexpr float kButtonCopyDelay = 0.1f;
constexpr float kButtonEffectScale = 0.25f;

// Without a main camera the result is an empty hit, which callers cannot tell from a tap beside
// the board.
engine::RaycastHit2D RayFromMainCamera(engine::World& world, engine::Vec2 position) {
    engine::Camera* camera = engine::Camera::main(world);
    if (!camera) return {};
    return engine::Physics2D::RaycastFromCamera(*camera, position);
}

engine::GameObject& StretchedRect(engine::World& world, const std::string& name, engine::Transform* parent) {
    engine::GameObject& go = world.CreateObject(name, parent);
    engine::ui::RectData d;
    // Anchors at both extremes with a zero size delta make the rectangle fill its parent at
    // whatever size that has.
    d.anchorMin = {0, 0};
    d.anchorMax = {1, 1};
    d.sizeDelta = {0, 0};
    go.AddComponent<engine::ui::RectTransform>().SetData(d);
    return go;
}

// The corners of a rectangle on the screen, through its own root canvas.
bool ScreenCorners(engine::ui::UiSystem& ui, const engine::ui::RectTransform& rect, engine::Vec2& low,
                   engine::Vec2& high) {
    engine::ui::Canvas* canvas = rect.gameObject().GetComponentInParent<engine::ui::Canvas>();
    if (canvas) canvas = canvas->rootCanvas();
    if (!canvas) return false;
    engine::Vec3 corners[4];
    rect.GetWorldCorners(corners);
    // Corners 0 and 2 are opposite ones, so these two points are enough for both the size and the
    // centre.
    low = ui.WorldToScreen(*canvas, corners[0]);
    high = ui.WorldToScreen(*canvas, corners[2]);
    return true;
}

// Lays the copy exactly over its button on the screen: the picker's canvas scales apart from the
// button's.
void OverButton(engine::GameObject& copy, const engine::GameObject& button) {
    engine::ui::UiSystem* ui = engine::ui::UiSystem::Find(copy.world());
    auto* to = copy.GetComponent<engine::ui::RectTransform>();
    auto* from = button.GetComponent<engine::ui::RectTransform>();
    if (!ui || !to || !from) return;
    // The copy has only just been placed under its new canvas, so the layout must be brought up to
    // date before its corners are measured.
    ui->UpdateCanvases();
    engine::Vec2 want[2], have[2];
    if (!ScreenCorners(*ui, *from, want[0], want[1]) || !ScreenCorners(*ui, *to, have[0], have[1])) return;
    const engine::Vec2 size{have[1].x - have[0].x, have[1].y - have[0].y};
    // A flat copy would mean dividing by almost zero below; it keeps its scale and place instead.
    if (std::abs(size.x) < 1e-3f || std::abs(size.y) < 1e-3f) return;
    const engine::Vec3 scale = copy.transform().localScale();
    // Each axis is corrected by wanted size over present size. A button 200 wide on the screen
    // whose copy measures 160 at scale 1 gives 1 * 200 / 160 = 1.25.
    copy.transform().SetLocalScale(
        {scale.x * (want[1].x - want[0].x) / size.x, scale.y * (want[1].y - want[0].y) / size.y, scale.z});
    // Scaling works around the pivot, which need not be the centre, so the corners are measured
    // again before the shift is worked out.
    ui->UpdateCanvases();
    if (!ScreenCorners(*ui, *to, have[0], have[1])) return;
    // Then the centre, moved by the screen offset taken back into the copy's canvas.
    engine::ui::Canvas* canvas = copy.GetComponentInParent<engine::ui::Canvas>();
    if (canvas) canvas = canvas->rootCanvas();
    if (!canvas) return;
    const engine::Vec2 wantCentre = (want[0] + want[1]) * 0.5f, haveCentre = (have[0] + have[1]) * 0.5f;
    // Both centres go through the same canvas conversion and only their difference is used, so the
    // copy's own position and depth stay the starting point.
    const engine::Vec3 shift =
        ui->ScreenToWorld(*canvas, wantCentre) - ui->ScreenToWorld(*canvas, haveCentre);
    copy.transform().SetPosition(copy.transform().position() + shift);
}

// Appending and removing both build their handler here: Close passes a newly made one, which has
// to bind the same object and method as the one appended.
PressBackEventHandler BackHandler(BoosterPicker& picker) {
    return PressBackEventHandler::Bind(&picker, &BoosterPicker::OnBack);
}

}  // namespace

engine::GameObject* BoosterPickerHost::CreatePickerCanvas(engine::GameObject& parent) {
    engine::World& world = parent.world();
    engine::GameObject& canvas = StretchedRect(world, "ui_canvas", &parent.transform());
    canvas.AddComponent<engine::ui::Canvas>();
    canvas.AddComponent<engine::ui::GraphicRaycaster>();
    canvas.AddComponent<engine::ui::CanvasScaler>();
    // Later lookups search down from the canvas for an Image to tint and a PointerHandler to
    // subscribe to, so a host that overrides this must supply both, or the dimming or the input is
    // skipped without a message.
    engine::GameObject& dim = StretchedRect(world, "Background", &canvas.transform());
    dim.AddComponent<engine::ui::Image>();
    dim.AddComponent<engine::PointerHandler>();
    return &canvas;
}

// Null means either that nothing was hit or that the collider belongs to something other than a
// cell; HitsNothing tells the two apart.
BaseGrid* BoosterPickers::FindRayGrid(engine::World& world, engine::Vec2 position) {
    engine::RaycastHit2D hit = RayFromMainCamera(world, position);
    return hit ? hit.collider->gameObject().GetComponent<BaseGrid>() : nullptr;
}

bool BoosterPickers::IsEdge(const BaseGrid& grid1, const BaseGrid& grid2) {
    return BoardSprite::IsEdge(grid1, grid2);
}

engine::GameObject* BoosterPickers::CreateBoosterBackground(bool isSpeacil, BoosterPickerHost& playScene,
                                                            engine::GameObject* button) {
    engine::GameObject* parent = playScene.PickerParent();
    engine::GameObject* canvas = parent ? playScene.CreatePickerCanvas(*parent) : nullptr;
    if (!canvas) {
        engine::LogError("The booster picker canvas cannot be made");
        return nullptr;
    }
    // The level screen goes down to 100 so that the picker at 105 lies above it; a tutorial picker
    // uses 350. This comes after the canvas check, so a failed opening leaves the order alone.
    playScene.SetSortingOrder(kSceneOrderOpen);
    if (auto* order = canvas->GetComponent<engine::ui::Canvas>())
        order->sortingOrder = isSpeacil ? kCanvasOrder : kTutorialCanvasOrder;
    auto* scaler = canvas->GetComponent<engine::ui::CanvasScaler>();
    if (const engine::ui::CanvasScaler* screen = playScene.PickerScaler(); scaler && screen)
        scaler->CopyModesFrom(*screen);
    // In a tutorial the image stays but is fully transparent, so the canvas still has its
    // full-screen graphic without darkening the level.
    if (auto* dim = canvas->GetComponentInChildren<engine::ui::Image>(true))
        dim->SetColor({0, 0, 0, isSpeacil ? kDimAlpha : 0.0f});
    if (button) {
        // The button or the canvas may be destroyed during the delay, for instance when the picker
        // is closed quickly, so both are held by handle and looked up again.
        engine::Handle<engine::GameObject> pressed(button), into(canvas);
        BoosterPickerHost* host = &playScene;
        RunAfter(canvas->world(), kButtonCopyDelay, [pressed, into, host] {
            engine::GameObject* from = pressed.get();
            engine::GameObject* under = into.get();
            if (!from || !under) return;
            engine::GameObject& copy = engine::Instantiate(engine::Template::FromObject(*from),
                                                           from->transform().position(), &under->transform());
            OverButton(copy, *from);
            // The copy lies over the dimming image; if its graphics took raycasts, they would keep
            // taps there from reaching the relay.
            for (engine::ui::Graphic* graphic : copy.GetComponentsInChildren<engine::ui::Graphic>(true))
                graphic->raycastTarget = false;
            host->PlayInterfaceEffect(copy, "fx_tanchuang.prefab", kButtonEffectScale);
        });
    }
    return canvas;
}

namespace {

// Makes the canvas and its record; none (callback run) when the canvas cannot be made.
BoosterPicker* OpenPicker(bool isSpeacil, BoosterPickerHost& playScene, engine::GameObject* button,
                          std::function<void()>& callback) {
    engine::GameObject* canvas = BoosterPickers::CreateBoosterBackground(isSpeacil, playScene, button);
    if (!canvas) {
        // The callback comes in by reference and is run here only on failure. On success it is
        // left untouched for the caller to move into the record.
        if (callback) callback();
        return nullptr;
    }
    return &canvas->AddComponent<BoosterPicker>();
}

}  // namespace

engine::GameObject* BoosterPickers::CreateSelectOneBaseGridBooster(bool isSpeacil,
                                                                   BoosterPickerHost& playScene,
                                                                   engine::GameObject* button,
                                                                   std::function<void()> callback,
                                                                   AcceptOne accept) {
    BoardSprite* board = playScene.PickerBoard();
    if (board) {
        board->ClearSelects();
        board->UpdateGridBigBox(true);
    }
    BoosterPicker* picker = OpenPicker(isSpeacil, playScene, button, callback);
    if (!picker) {
        // No record exists to undo this through Close, so the big box switched on above is
        // switched off here.
        if (board) board->UpdateGridBigBox(false);
        return nullptr;
    }
    picker->host_ = &playScene;
    picker->board_ = board;
    picker->callback_ = std::move(callback);
    picker->acceptOne_ = std::move(accept);
    picker->isSpeacil = isSpeacil;
    // A tutorial picker adds no back handler, so the back key cannot cancel it through this
    // record.
    if (isSpeacil) EscapeInputHelper::Get().Append(BackHandler(*picker), -1);
    if (auto* relay = picker->gameObject().GetComponentInChildren<engine::PointerHandler>(true)) {
        relay->onPointerClick.Subscribe(*picker,
                                        [picker](const engine::PointerEventData& d) { picker->Click(d); });
    }
    return &picker->gameObject();
}

engine::GameObject* BoosterPickers::CreateDoubleEdgeBooster(bool isSpeacil, BoosterPickerHost& playScene,
                                                            engine::GameObject* button,
                                                            std::function<void()> callback,
                                                            AcceptTwo accept) {
    BoardSprite* board = playScene.PickerBoard();
    // The big box is not switched on for a pair, and Close relies on that when it tests
    // acceptOne_.
    if (board) board->ClearSelects();
    BoosterPicker* picker = OpenPicker(isSpeacil, playScene, button, callback);
    if (!picker) return nullptr;
    picker->host_ = &playScene;
    picker->board_ = board;
    picker->callback_ = std::move(callback);
    picker->acceptTwo_ = std::move(accept);
    picker->isSpeacil = isSpeacil;
    if (isSpeacil) EscapeInputHelper::Get().Append(BackHandler(*picker), -1);
    if (auto* relay = picker->gameObject().GetComponentInChildren<engine::PointerHandler>(true)) {
        relay->onBeginDrag.Subscribe(*picker,
                                     [picker](const engine::PointerEventData& d) { picker->BeginDrag(d); });
        relay->onDrag.Subscribe(*picker, [picker](const engine::PointerEventData& d) { picker->Drag(d); });
        relay->onPointerDown.Subscribe(
            *picker, [picker](const engine::PointerEventData& d) { picker->PointerDown(d); });
        relay->onPointerUp.Subscribe(*picker,
                                     [picker](const engine::PointerEventData& d) { picker->PointerUp(d); });
    }
    return &picker->gameObject();
}

bool BoosterPicker::OnBack() {
    Close();
    return true;
}

void BoosterPicker::Close() {
    if (closed_) return;
    // Set before the callback runs, so a further Close or a late pointer event does nothing and
    // the callback cannot run twice.
    closed_ = true;
    // A stored acceptOne_ marks the one-cell picker, the kind that switched the big box on.
    if (acceptOne_) {
        if (BoardSprite* board = board_.get()) board->UpdateGridBigBox(false);
    }
    // Runs for tutorial pickers too, although they appended no handler.
    if (EscapeInputHelper::Exists()) EscapeInputHelper::Get().Remove(BackHandler(*this));
    if (host_) host_->SetSortingOrder(BoosterPickers::kSceneOrderClosed);
    world().Destroy(gameObject());
    // The done action may open another picker; nothing of this one is used after it.
    if (std::function<void()> done = std::move(callback_)) done();
}

// Compares by address with the board's visible cells; once the board is gone no cell qualifies.
bool BoosterPicker::InPage(const BaseGrid& cell) const {
    BoardSprite* board = board_.get();
    if (!board) return false;
    const std::vector<BaseGrid*>& page = board->VisableList();
    return std::find(page.begin(), page.end(), &cell) != page.end();
}

bool BoosterPicker::HitsNothing(engine::Vec2 position) {
    return !RayFromMainCamera(world(), position);
}

void BoosterPicker::Click(const engine::PointerEventData& data) {
    if (closed_) return;
    engine::RaycastHit2D hit = RayFromMainCamera(world(), data.position);
    if (!hit) {
        // A tap beside the board cancels in normal play, while a tutorial ignores it and keeps
        // waiting.
        if (isSpeacil) Close();
        return;
    }
    BaseGrid* cell = hit.collider->gameObject().GetComponent<BaseGrid>();
    // The accept function comes last because it may spend the booster: it must not see a cell
    // outside the visible page. A false answer leaves the picker open for another tap.
    if (cell && InPage(*cell) && acceptOne_ && acceptOne_(*cell)) Close();
}

void BoosterPicker::ClearSelection() {
    _lastSelectBaseGrid.Reset();
    if (BoardSprite* board = board_.get()) board->ClearSelects();
}

void BoosterPicker::TryPair(BaseGrid& grid1, BaseGrid& grid2) {
    // The accept function is reached only for neighbours. A refused or distant pair still loses
    // its selection below, so the next choice starts afresh.
    if (BoosterPickers::IsEdge(grid1, grid2) && acceptTwo_ && acceptTwo_(grid1, grid2)) Close();
    ClearSelection();
}

void BoosterPicker::PointerDown(const engine::PointerEventData& data) {
    if (closed_) return;
    // Re-arms the gesture. The flag means that this press has been dealt with, by a release or by
    // a drag that reached a second cell.
    isMouseUp = false;
    BaseGrid* g = BoosterPickers::FindRayGrid(world(), data.position);
    BoardSprite* board = board_.get();
    if (!g || !InPage(*g) || !board) {
        // Hitting some other collider, or a cell off the visible page, does not cancel; only a ray
        // that meets nothing does.
        if (HitsNothing(data.position) && isSpeacil) {
            Close();
            ClearSelection();
        }
        return;
    }
    BaseGrid* selected = _lastSelectBaseGrid.get();
    // A neighbour of the cell already chosen is not highlighted, because releasing on it will try
    // the two as a pair.
    if (!g->IsAnimation() && board->IsDragable(*g) && (!selected || !BoosterPickers::IsEdge(*selected, *g)))
        board->UpdateLastGridSelect(g);
}

void BoosterPicker::BeginDrag(const engine::PointerEventData& data) {
    if (closed_) return;
    // Takes the point where the press began, since the pointer may already be over another cell
    // when the drag is reported.
    _lastDragGrid = BoosterPickers::FindRayGrid(world(), data.pressPosition);
}

void BoosterPicker::Drag(const engine::PointerEventData& data) {
    if (closed_ || isMouseUp) return;
    BoardSprite* board = board_.get();
    BaseGrid* g = BoosterPickers::FindRayGrid(world(), data.position);
    BaseGrid* last = _lastDragGrid.get();
    if (!board || !g || g->IsAnimation() || g == last) return;
    // The drag began off the cells, so the first usable cell it reaches becomes its start.
    if (!last) {
        _lastDragGrid = g;
        return;
    }
    // One drag gives one attempt: from here on, further moves and the release of the same press
    // are ignored.
    isMouseUp = true;
    // An immovable piece on the target is reported first, then one on the start. Empty cells pass
    // both tests, so a piece can be paired with an empty neighbour if the accept function agrees.
    if (g->Element && !board->IsDragable(*g)) {
        g->Element->Error();
    } else if (!last->Element || board->IsDragable(*last)) {
        TryPair(*last, *g);
    } else {
        last->Element->Error();
    }
    ClearSelection();
}

void BoosterPicker::PointerUp(const engine::PointerEventData& data) {
    // A drag that already made its attempt has set the flag, so its release must not count as a
    // tap as well.
    if (closed_ || isMouseUp) return;
    isMouseUp = true;
    BaseGrid* g = BoosterPickers::FindRayGrid(world(), data.position);
    if (!g || g->IsAnimation()) {
        ClearSelection();
        return;
    }
    if (BaseGrid* selected = _lastSelectBaseGrid.get()) {
        // Releasing on the chosen cell again keeps it chosen; any other cell is tried as its
        // partner.
        if (g != selected) TryPair(*selected, *g);
        return;
    }
    // First tap of a pair: the cell is kept across presses until a second tap, a drag attempt or a
    // release off the cells clears it.
    _lastSelectBaseGrid = g;
    if (BoardSprite* board = board_.get()) board->UpdateLastGridSelect(g);
}

}  // namespace kestova
