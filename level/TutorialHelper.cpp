/*
 * Builds the guidance shown during a level: a dark mask over the board, speech bubbles, pointing
 * hands and arrows, and taps the player is led to make. A typical call finds the screen around a
 * transform, creates templates beneath it, and wires listeners that tear the pieces down and run
 * the caller's end callback. The state of a running step lives in handles and shared pointers
 * captured by its callbacks, which look each object up again because it may have gone meanwhile.
 * Objects passed through Marked can be swept away together by ClearScreen.
 */
#include "level/TutorialHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "board/engine/BoardSprite.h"
#include "board/model/BaseEdge.h"
#include "board/model/BaseGrid.h"
#include "board/model/CandyHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/PropertyTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/BaseScene.h"
#include "framework/EscapeInputHelper.h"
#include "framework/Guid.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneCanvas.h"
#include "framework/WindowSizeHelper.h"
#include "level/DialogPointer.h"
#include "level/TutorialKeys.h"
#include "level/TutorialOverlay.h"
#include "level/UITutorial.h"
#include "ui/KestovaHelper2.h"
#include "ui/SceneEffectHelper.h"

namespace kestova {
namespace {

// Seconds before the button made by AddFullButton starts to listen, so a tap made while the
// guidance is still appearing does not dismiss it.
constexpr float kFullButtonDelay = 1.5f;

// Compares by address, so a box counts as a picking box when it is the very object the board
// holds. With no board the answer is false, and SetCellInput then treats each collider as the
// cell's own.
bool IsPickerBox(const BoardSprite* board, const engine::BoxCollider2D& box) {
    if (!board) return false;
    const auto& boxes = board->grid_box_colliders;
    return std::any_of(boxes.begin(), boxes.end(), [&](const auto& b) { return b.get() == &box; });
}

// A cell is touched through every collider on its object: its own and the board's booster-picking box.
// A closed cell loses both; an open one gets its own back, while the picking boxes stay the pickers' to
// switch.
void SetCellInput(const BoardSprite* board, BaseGrid& cell, bool open) {
    for (auto* box : cell.gameObject().GetComponents<engine::BoxCollider2D>())
        if (!open || !IsPickerBox(board, *box)) box->SetEnabled(open);
}

// Looks the board up once and applies the switch to each filled position of the table; null cells
// are skipped. The table may be a part of the board, which is how StartTutorial closes everything
// and then reopens a few cells.
void SetCellsInput(engine::Transform& boardTransform, const GridTable& table, bool open) {
    const auto* board = boardTransform.gameObject().GetComponent<BoardSprite>();
    for (int r = 0; r < table.rows(); ++r)
        for (int c = 0; c < table.cols(); ++c)
            if (BaseGrid* cell = table.At(r, c)) SetCellInput(board, *cell, open);
}
// The three orders are offsets added to the layer of the screen the guidance belongs to. On a
// screen at layer 100 a lifted button goes to 130, a full-screen button to 195 and a dialog to
// 350, so keep their relative order when changing one.
constexpr int kDialogOrder = 250;
constexpr int kFullButtonOrder = 95;
constexpr int kLiftedOrder = 30;
constexpr float kArrowDelay = 0.5f;
// Distance the arrow travels between the two ends of its bob, in the local units of the canvas it
// sits on.
constexpr float kArrowLift = 25.0f;
constexpr float kLiftDelay = 0.1f;
// The interface sprites sit in their own folder of the bundle.
constexpr const char* kMaskSprite = "Sprites/UI/white.png";

engine::TweenManager* Tweens(const engine::Component& owner) {
    return engine::TweenRunner::For(owner.world());
}
engine::TweenManager* Tweens(const engine::GameObject& owner) {
    return engine::TweenRunner::For(owner.world());
}

engine::Color Gray(float alpha) {
    return {0, 0, 0, alpha};
}

// Looks for the SceneCanvas on the root itself and not on its children; a template without one
// there keeps the order it was made with.
void Raise(engine::GameObject& root, int order) {
    if (auto* canvas = root.GetComponent<SceneCanvas>()) canvas->UpdateLayer(order);
}

int LayerOf(BaseScene* scene) {
    return scene ? scene->GetLayer() : 0;
}

engine::Transform* Part(engine::GameObject& root, std::string_view path) {
    return root.transform().Find(path);
}

// The mark is what ClearScreen searches for, so anything that should vanish with the guidance has
// to pass through here. Null passes straight through, which lets callers wrap a creation that may
// fail, and an object already marked is not marked twice.
engine::GameObject* Marked(engine::GameObject* overlay) {
    if (overlay && !overlay->GetComponent<TutorialOverlay>()) overlay->AddComponent<TutorialOverlay>();
    return overlay;
}

// A template made under the screen enclosing `transform`; none (logged) when the template or the screen
// is missing.
engine::GameObject* MakeOnScreen(const std::string& name, engine::Transform& transform, BaseScene*& screen) {
    // The screen is handed back through the reference even when creation fails later, and it is
    // null when no screen was found. Callers use it for the layer offset after they have checked
    // the returned object.
    screen = TutorialHelper::ScreenOf(transform);
    if (!screen) {
        engine::LogError("Tutorial: \"" + name + "\" has no screen to go on");
        return nullptr;
    }
    return Marked(PrefabSource::Create(name, &screen->transform()));
}

// Positions the bubble holder, shows or hides the pointer, and gives back the bubble and its label.
void PlaceDialog(engine::GameObject& dialog, engine::Vec2 position, bool sanjiao_visable,
                 engine::Transform*& bubble, engine::ui::Text*& label) {
    // The position goes on the outer holder, while the opening and closing effects run on the
    // bubble inside it, so placing a dialog and animating it do not overwrite each other.
    if (engine::Transform* holder = Part(dialog, "safe_area/background"))
        if (auto* rect = holder->gameObject().GetComponent<engine::ui::RectTransform>())
            rect->SetAnchoredPosition(position);
    if (engine::Transform* pointer = Part(dialog, "safe_area/background/background/sanjiao"))
        pointer->gameObject().SetActive(sanjiao_visable);
    // Either result may be null when the template lacks that part. Callers have to test both
    // before animating or typing.
    bubble = Part(dialog, "safe_area/background/background");
    engine::Transform* message = Part(dialog, "safe_area/background/background/message");
    label = message ? message->gameObject().GetComponent<engine::ui::Text>() : nullptr;
}

// The duration is fixed at 1.0f whatever the length, so a text of 100 letters types five times as
// fast as one of 20.
engine::TweenHandle TypeInto(engine::ui::Text& label, const std::string& text) {
    return engine::TweenTypewriter(label, &engine::ui::Text::SetText, text, 1.0f)
        .SetEase(engine::Ease::OutQuad);
}

// Splits a message at each '#'. "Hi#Tap here" gives two pages, "a##b" gives three with an empty
// one in the middle, and a trailing '#' adds no page.
std::vector<std::string> Pages(const std::string& message) {
    std::vector<std::string> pages;
    std::string page;
    std::istringstream in(message);
    while (std::getline(in, page, '#')) pages.push_back(page);
    // An empty message yields one empty page, so the result has at least one entry and a paged
    // dialog still opens and waits for a tap.
    if (pages.empty()) pages.emplace_back();
    return pages;
}

// Fades the alpha to zero. The returned handle can be empty, which StopTutorial checks before
// relying on its completion.
engine::TweenHandle FadeSprite(engine::SpriteRenderer& sprite, float duration) {
    return engine::TweenAlpha(
        sprite, [](engine::SpriteRenderer& s) { return s.color; },
        [](engine::SpriteRenderer& s, engine::Color c) { s.color = c; }, 0.0f, duration);
}

// "Tutorials/hand_tips.prefab" at `start`, looping: opaque, the gesture, a fade and a pause.
engine::GameObject* MakeHand(
    engine::Transform& transform, engine::Transform& start, int sortingOrder,
    const std::function<void(engine::Transform&, engine::SequenceHandle&)>& gesture) {
    BaseScene* screen = nullptr;
    engine::GameObject* hand = MakeOnScreen("Tutorials/hand_tips.prefab", transform, screen);
    if (!hand) return nullptr;
    // The world position is set after parenting, so the hand lands on the start object whatever
    // the screen's own transform is. The local position read further down then serves as the point
    // each loop returns to.
    hand->transform().SetPosition(start.position());
    auto* sprite = hand->GetComponentInChildren<engine::SpriteRenderer>();
    engine::TweenManager* tweens = Tweens(*hand);
    // Without a sprite or a tween manager the hand is still returned, standing still at the start
    // point.
    if (!sprite || !tweens) return hand;
    sprite->sortingOrder = sortingOrder;
    engine::Handle<engine::SpriteRenderer> heldSprite(*sprite);
    engine::Handle<engine::GameObject> held(*hand);
    const engine::Vec3 from = hand->transform().localPosition();
    auto sequence = tweens->CreateSequence();
    // Each loop begins by undoing the previous one: the fade left the sprite transparent and a
    // moving gesture left the hand at its target. Without this step the second round would be
    // invisible and start from the wrong place.
    sequence.AppendCallback([heldSprite, held, from] {
        if (auto* s = heldSprite.get()) s->color = engine::Color::White();
        if (auto* h = held.get()) h->transform().SetLocalPosition(from);
    });
    // The caller's gesture is inserted between the reset and the fade. Both gestures in use last
    // one second, so a full round takes 1 + 0.5 + 3 = 4.5 seconds.
    gesture(hand->transform(), sequence);
    sequence.Append(FadeSprite(*sprite, 0.5f));
    sequence.AppendInterval(3.0f);
    sequence.SetLoops(-1).SetTarget(engine::TargetOf(*hand));
    return hand;
}

// Appends the object's instance id, so two objects using the same prefix get different keys. With
// the prefix "ShowDialog2_" and id 42 the key is "ShowDialog2_42".
std::string IdentityKey(const char* prefix, const engine::Object& object) {
    return std::string(prefix) + std::to_string(object.instanceId());
}

// Shared by the single button, the button group and the lifted button; the instance id added by
// IdentityKey tells them apart.
constexpr const char* kGuidedKey = "ForceButtonsTransform_";

// Does nothing when the object has already gone, so teardown code can call it without checking,
// also for a child whose parent was destroyed just before.
void DestroyObject(const engine::Handle<engine::GameObject>& held) {
    if (engine::GameObject* go = held.get()) go->world().Destroy(*go);
}

// Prefers the canvas the screen names in its UICanvas field and falls back to the first
// SceneCanvas found beneath it. The result is null for a null screen or when neither exists.
SceneCanvas* InterfaceCanvas(BaseScene* screen) {
    SceneCanvas* canvas = screen ? screen->UICanvas.get() : nullptr;
    if (screen && !canvas) canvas = screen->gameObject().GetComponentInChildren<SceneCanvas>();
    return canvas;
}

// What one guided tap on a group holds until a click, or its caller, closes it.
struct GroupTap {
    engine::Handle<TutorialKeys> keys;
    engine::Handle<engine::GameObject> spot;
    engine::Handle<engine::GameObject> dialog;
    std::vector<engine::Handle<engine::GameObject>> arrows;
    // Each button with the id of the listener added to it, so that Close removes those listeners
    // and leaves the button's own in place.
    std::vector<std::pair<engine::Handle<engine::ui::Button>, int>> listeners;
    TutorialHelper::Action end;
    bool closed = false;

    void Close() {
        // The flag is set before anything else, so a second click, a call of the returned action
        // after a click, or a call made from inside the teardown changes nothing.
        if (closed) return;
        closed = true;
        if (TutorialKeys* k = keys.get()) k->ReleaseBackKey();
        for (const auto& arrow : arrows) DestroyObject(arrow);
        TutorialHelper::DestoryDialog(dialog.get(), nullptr);
        DestroyObject(spot);
        for (const auto& [button, id] : listeners)
            if (engine::ui::Button* b = button.get()) b->onClick().RemoveListener(id);
        // Runs last and is moved out first, so the next step starts with the back key released and
        // this tap's pieces already dismissed, and the callback cannot run twice.
        if (auto then = std::move(end)) then();
    }
};

}  // namespace

// Callers have to handle a null result, since the fallback depends on a screen being shown.
BaseScene* TutorialHelper::ScreenOf(engine::Transform& transform) {
    if (auto* scene = transform.gameObject().GetComponentInParent<BaseScene>()) return scene;
    // The board lives beside its screen rather than under it: the screen shown is the one it plays on.
    return MySceneManager::GetBack().GetTopScene();
}

bool TutorialHelper::IsExist(int row, int col, const GridTable& grids) {
    // The bounds test comes first and guards the lookup. StartTutorial relies on this when it asks
    // for neighbours at row or column -1.
    return grids.Contains(row, col) && grids.At(row, col) != nullptr;
}

engine::GameObject* TutorialHelper::StartTutorial(engine::Transform& transform, const GridTable* lights,
                                                  const GridTable& grids, const GridTable& visibles) {
    // Without a table of lit cells nothing is touched: an earlier mask and the current input state
    // stay as they are.
    if (!lights) return nullptr;
    // Has to come before the new mask is made. It reopens the input of all visible cells, which
    // would undo the closing below, and it finds the old mask by the name "Tutorial" that the new
    // one is about to take.
    StopTutorial(transform, visibles);
    engine::GameObject& mask = transform.gameObject().world().CreateObject("Tutorial", &transform);
    // The order matters: everything visible is closed first, then the cells of `grids` are opened
    // again. The other way round, a cell present in both tables would end up closed.
    SetCellsInput(transform, visibles, false);
    SetCellsInput(transform, grids, true);

    // Drawn by the camera that draws the board.
    mask.SetLayer(transform.gameObject().layer());
    engine::GameObject& background =
        transform.gameObject().world().CreateObject("background", &mask.transform());
    background.SetLayer(mask.layer());
    auto& sprite = background.AddComponent<engine::SpriteRenderer>();
    sprite.sprite.path = kMaskSprite;
    // Through the resolver templates use, which knows every loaded bundle's sprites.
    if (const engine::AssetResolver* assets = engine::ComponentRegistry::Default().assetResolver())
        sprite.sprite.asset = std::static_pointer_cast<engine::Sprite>(
            assets->Resolve(kMaskSprite, std::type_index(typeid(engine::Sprite))));
    sprite.color = Gray(0.75f);
    sprite.sortingOrder = kMaskOrder;
    // The dark sprite is drawn where no sprite mask covers it, so masks placed over the lit cells
    // appear as holes in it.
    sprite.maskInteraction = engine::SpriteMaskInteraction::VisibleOutsideMask;
    // Wide enough to darken the whole view whatever the board's size.
    float side = 3.0f * std::max(WindowSizeHelper::CurrentScreenSize().x, 1080.0f);
    if (!sprite.sprite.asset)
        engine::LogError(std::string("Tutorial: the mask's sprite \"") + kMaskSprite + "\" is missing");
    background.transform().SetLocalScale({side, side, 1});

    // An edge object is made for each position of the table, including empty ones, because an
    // unlit position can still border a lit one. What it draws is decided from the window it
    // receives.
    for (int r = 0; r < lights->rows(); ++r) {
        for (int c = 0; c < lights->cols(); ++c) {
            // The window holds the 3 by 3 neighbourhood with the position itself in the middle.
            // For row 2, column 3, window[0][0] is cell (1,2), window[1][1] is (2,3) and
            // window[2][2] is (3,4). Neighbours outside the table or empty are not assigned.
            BaseEdge::Window window;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    if (IsExist(r - 1 + i, c - 1 + j, *lights))
                        window[i][j] = lights->At(r - 1 + i, c - 1 + j);
            engine::GameObject& edge = transform.gameObject().world().CreateObject(
                "Mask Edge (" + std::to_string(r) + "," + std::to_string(c) + ")", &mask.transform());
            edge.SetLayer(mask.layer());
            edge.transform().SetLocalPosition(CandyHelper::GetGridPosition(float(r), float(c), 0));
            edge.AddComponent<MaskEdge>().OnStart(window);
        }
    }
    return &mask;
}

void TutorialHelper::StopTutorial(engine::Transform& transform, const GridTable& visibles) {
    // Input comes back at once, before the fade and even when there is no mask, so the player does
    // not wait for the animation.
    SetCellsInput(transform, visibles, true);
    engine::Transform* old = transform.Find("Tutorial");
    if (!old) return;
    engine::GameObject& mask = old->gameObject();
    // Renamed so a new mask can be made while this one fades.
    mask.SetName("WaitingDestroy");
    engine::Handle<engine::GameObject> held(mask);
    engine::Transform* background = old->Find("background");
    auto* sprite = background ? background->gameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
    engine::TweenHandle fade;
    if (sprite) fade = FadeSprite(*sprite, 0.5f);
    // With no background sprite, or no tween to run, nothing would ever complete, so the mask is
    // destroyed directly.
    if (!fade) {
        mask.world().Destroy(mask);
        return;
    }
    // The handle covers the mask being destroyed by something else during the half-second fade,
    // for instance together with the board.
    fade.OnComplete([held] {
        if (engine::GameObject* go = held.get()) go->world().Destroy(*go);
    });
}

engine::GameObject* TutorialHelper::ShowDialog(engine::Transform& transform, const std::string& message,
                                               engine::Vec2 position, const std::string& tutorial_dialog,
                                               bool sanjiao_visable) {
    BaseScene* screen = nullptr;
    engine::GameObject* dialog = MakeOnScreen("Tutorials/" + tutorial_dialog + ".prefab", transform, screen);
    if (!dialog) return nullptr;
    // The layer is taken from the screen found during creation, so the dialog sits above that
    // screen wherever it is in the stack.
    Raise(*dialog, LayerOf(screen) + kDialogOrder);
    engine::Transform* bubble = nullptr;
    engine::ui::Text* label = nullptr;
    PlaceDialog(*dialog, position, sanjiao_visable, bubble, label);
    // An incomplete template is still returned so the caller can dismiss it. It gets neither text
    // nor an input lock, since the unlocking callback below would have no bubble to run on.
    if (!bubble || !label) return dialog;
    // A dialog about a control points at it; one about the board keeps its pointer below.
    auto* control = transform.gameObject().GetComponent<engine::ui::RectTransform>();
    if (control && sanjiao_visable) bubble->gameObject().AddComponent<DialogPointer>().target = control;
    // Cleared before the bubble grows, so the text stored in the template does not show until
    // typing starts.
    label->SetText("");
    auto& keys = dialog->AddComponent<TutorialKeys>();
    // Input stays locked while the bubble opens and is released in the effect's callback, before
    // the typing begins. The player can therefore act while the text is still appearing.
    keys.LockInput();
    engine::Handle<engine::ui::Text> text(*label);
    engine::Handle<TutorialKeys> held(keys);
    SceneEffectHelper::ScaleFadeInEffect(*bubble, [text, held, message] {
        if (TutorialKeys* k = held.get()) k->UnlockInput();
        if (engine::ui::Text* t = text.get()) TypeInto(*t, message);
    });
    return dialog;
}

namespace {

// The box of `root`'s rect and every active rect below it but the one named `skipped`, in `root`'s parent
// space, the pivot at the origin and scales left out: a bubble still growing in measures as it will stand.
engine::Rect Extent(engine::Transform& root, const std::string& skipped) {
    // The root must carry a RectTransform, as it is used here without a test; both callers check
    // their holder first.
    engine::Rect out = root.gameObject().GetComponent<engine::ui::RectTransform>()->rect();
    float x0 = out.x, y0 = out.y, x1 = out.xMax(), y1 = out.yMax();
    auto walk = [&](auto& self, engine::Transform& at, engine::Vec2 offset) -> void {
        for (engine::Transform* child : at.children()) {
            auto* r = child->gameObject().GetComponent<engine::ui::RectTransform>();
            // Skipping a child skips everything beneath it too. That covers inactive parts,
            // objects without a rect and the named one, here the pointer, for which the callers
            // leave a gap instead.
            if (!r || !child->gameObject().activeSelf() || child->gameObject().name() == skipped) continue;
            // Offsets add up on the way down. With a root spanning -100 to 100 across, a child at
            // x = 80 whose rect runs from -40 to 40 reaches 120, so the extent becomes -100 to
            // 120, a width of 220.
            const engine::Vec2 o{offset.x + child->localPosition().x, offset.y + child->localPosition().y};
            const engine::Rect b = r->rect();
            x0 = std::min(x0, o.x + b.x), y0 = std::min(y0, o.y + b.y);
            x1 = std::max(x1, o.x + b.xMax()), y1 = std::max(y1, o.y + b.yMax());
            self(self, *child, o);
        }
    };
    walk(walk, root, {0, 0});
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void TutorialHelper::KeepClearOf(engine::GameObject* dialog, const std::vector<engine::Vec3>& cells,
                                 const std::vector<engine::Vec3>& board, float half,
                                 const std::vector<const engine::ui::RectTransform*>& controls) {
    // At least one cell is needed: the averages below divide by their number, and the bounds start
    // out inverted until a first box is merged in.
    if (!dialog || cells.empty()) return;
    engine::Transform* holder = Part(*dialog, "safe_area/background");
    engine::Transform* area = holder ? holder->parent() : nullptr;
    auto* rect = holder ? holder->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    auto* bounds = area ? area->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    engine::ui::UiSystem* ui = engine::ui::UiSystem::Find(dialog->world());
    if (!rect || !bounds || !ui) return;
    // A dialog just made has not been laid out on its canvas yet.
    ui->UpdateCanvases();
    // A cell's box in the dialog's canvas space.
    auto box = [&](engine::Vec3 cell) {
        // The two opposite corners are converted separately, and the minimum and absolute
        // difference rebuild a proper rectangle even if the conversion swaps their order. `half`
        // is half a cell's side in board units.
        const engine::Vec3 a =
            area->InverseTransformPoint(DialogPointer::OnCanvas(*rect, cell - engine::Vec3{half, half, 0}));
        const engine::Vec3 b =
            area->InverseTransformPoint(DialogPointer::OnCanvas(*rect, cell + engine::Vec3{half, half, 0}));
        return engine::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    };
    // Start values that any real box replaces. After the loop the four numbers bound all the cells
    // spoken of, as one rectangle, gaps between them included.
    float left = std::numeric_limits<float>::max(), bottom = left, right = -left, top = -left;
    engine::Vec3 middle;
    for (const engine::Vec3& cell : cells) {
        // Builds the average of the cells in board space, so cells at x = 1 and x = 3 give 2. It
        // becomes the point the pointer aims at.
        middle = middle + cell * (1.0f / float(cells.size()));
        const engine::Rect r = box(cell);
        left = std::min(left, r.x), right = std::max(right, r.xMax());
        bottom = std::min(bottom, r.y), top = std::max(top, r.yMax());
    }
    std::vector<engine::Rect> shown;
    for (const engine::Vec3& cell : board) shown.push_back(box(cell));
    // The screen's controls live on their own canvas, scaled apart from the dialog's: through the screen.
    engine::ui::Canvas* dialogCanvas = area->gameObject().GetComponentInParent<engine::ui::Canvas>();
    if (dialogCanvas) dialogCanvas = dialogCanvas->rootCanvas();
    std::vector<engine::Rect> buttons;
    for (const engine::ui::RectTransform* control : controls) {
        auto* canvas = control ? control->gameObject().GetComponentInParent<engine::ui::Canvas>() : nullptr;
        if (canvas) canvas = canvas->rootCanvas();
        // Controls that are null, inactive or without a canvas cover nothing the player can use,
        // so they do not influence the choice.
        if (!canvas || !dialogCanvas || !control->gameObject().activeInHierarchy()) continue;
        engine::Vec3 corners[4];
        control->GetWorldCorners(corners);
        // Corners 0 and 2 serve as opposite ends of the control's box. Each goes from its own
        // canvas to the screen and from there into the dialog's canvas, since the two canvases may
        // be scaled differently.
        const engine::Vec3 a = area->InverseTransformPoint(
            ui->ScreenToWorld(*dialogCanvas, ui->WorldToScreen(*canvas, corners[0])));
        const engine::Vec3 b = area->InverseTransformPoint(
            ui->ScreenToWorld(*dialogCanvas, ui->WorldToScreen(*canvas, corners[2])));
        buttons.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
    }
    const engine::Rect room = bounds->rect();
    // Measured without scales, because the bubble may still be growing from its opening effect and
    // its present size would be too small to plan with.
    const engine::Rect own = Extent(*holder, "sanjiao");
    // Room for the pointer between the bubble and the cells, and a margin inside the screen's edges.
    constexpr float kGap = 50, kMargin = 16;
    // Where the screen is short, the bubble may shrink this far to sit clear of the board.
    constexpr float kSmallest = 0.7f;
    struct Place {
        engine::Vec2 at;
        float scale = 1;
        // The bubble's box at this place.
        engine::Rect Box(const engine::Rect& own) const {
            // Scales the extent about the holder's pivot, matching the local scale set at the end.
            // An extent from -300 to 300 at x = 100 and scale 0.8 covers -140 to 340.
            return {at.x + own.x * scale, at.y + own.y * scale, own.width * scale, own.height * scale};
        }
    };
    // True when the whole bubble stays at least the margin away from each edge of the room. Places
    // that fail are left out, however little they cover.
    auto fits = [&](const Place& p) {
        const engine::Rect b = p.Box(own);
        return b.x >= room.x + kMargin && b.xMax() <= room.xMax() - kMargin && b.y >= room.y + kMargin &&
               b.yMax() <= room.yMax() - kMargin;
    };
    auto clear = [&](const Place& p) {
        const engine::Rect b = p.Box(own);
        // Being a full gap away on one side is enough. With the cells ending at x = 200, a bubble
        // starting at 260 is clear; one starting at 240 is not clear on that side, although it
        // hides nothing.
        return b.xMax() + kGap <= left || b.x - kGap >= right || b.yMax() + kGap <= bottom ||
               b.y - kGap >= top;
    };
    // How much of the given boxes a bubble at `p` hides.
    auto hidden = [&](const Place& p, const std::vector<engine::Rect>& boxes) {
        const engine::Rect b = p.Box(own);
        float sum = 0;
        // Adds up the overlap areas. Each side is floored at zero, as two boxes apart in both
        // directions would otherwise multiply two negative lengths into a positive area.
        for (const engine::Rect& r : boxes)
            sum += std::max(0.0f, std::min(b.xMax(), r.xMax()) - std::max(b.x, r.x)) *
                   std::max(0.0f, std::min(b.yMax(), r.yMax()) - std::max(b.y, r.y));
        return sum;
    };
    std::vector<engine::Rect> spoken;
    for (const engine::Vec3& cell : cells) spoken.push_back(box(cell));
    const engine::Vec2 scripted = rect->anchoredPosition();
    // The pivot's range that keeps the whole bubble inside, at full size.
    const float loX = room.x + kMargin - own.x, hiX = std::max(loX, room.xMax() - kMargin - own.xMax());
    const float loY = room.y + kMargin - own.y, hiY = std::max(loY, room.yMax() - kMargin - own.yMax());
    const float x = std::clamp(scripted.x, loX, hiX), y = std::clamp(scripted.y, loY, hiY);
    // Each offset puts an edge of the bubble one gap from the cells. With the cells' top at 100
    // and the extent's lower edge at -80, `above` is 100 + 50 + 80 = 230, which places the
    // bubble's lower edge at 150.
    const engine::Vec2 above{x, top + kGap - own.y}, below{x, bottom - kGap - own.yMax()};
    const engine::Vec2 before{left - kGap - own.xMax(), y}, after{right + kGap - own.x, y};
    const engine::Vec2 high{x, hiY}, low{x, loY};
    // The order expresses preference, since a later place has to be clearly better to win. For a
    // scripted place at (100, 300) it is scripted, high, above, low, below, after, before; a
    // negative y swaps the vertical pairs, and an x of zero or less swaps the last two.
    const engine::Vec2 rows[] = {scripted,
                                 scripted.y >= 0 ? high : low,
                                 scripted.y >= 0 ? above : below,
                                 scripted.y >= 0 ? low : high,
                                 scripted.y >= 0 ? below : above,
                                 scripted.x <= 0 ? before : after,
                                 scripted.x <= 0 ? after : before};
    // Each place also centred across, where the screen's side controls are not.
    const float centre = std::clamp(room.center().x, loX, hiX);
    // Full-size places come before the shrunk ones, so a smaller bubble is chosen when it covers
    // less and not when it merely does as well.
    std::vector<Place> tries;
    for (const engine::Vec2& at : rows) tries.push_back({at});
    for (const engine::Vec2& at : rows) tries.push_back({{centre, at.y}});
    // Smaller, in the band between the board and the screen's top or bottom edge.
    float boardTop = -std::numeric_limits<float>::max(), boardBottom = std::numeric_limits<float>::max();
    for (const engine::Rect& r : shown)
        boardTop = std::max(boardTop, r.yMax()), boardBottom = std::min(boardBottom, r.y);
    // With no board cells the two limits keep their extreme start values and there is no band to
    // fit into; a zero height would break the division.
    if (!shown.empty() && own.height > 0) {
        // The share of the bubble's height that fits between board and margin. With the room's top
        // at 960, the board's top at 704 and a height of 300, it is (960 - 16 - 704) / 300 = 0.8,
        // which is allowed; a ratio of 1 or more needs no shrinking.
        const float overTop = (room.yMax() - kMargin - boardTop) / own.height;
        const float underBottom = (boardBottom - room.y - kMargin) / own.height;
        if (overTop >= kSmallest && overTop < 1)
            for (float across : {x, centre})
                tries.push_back({{across, room.yMax() - kMargin - own.yMax() * overTop}, overTop});
        if (underBottom >= kSmallest && underBottom < 1)
            for (float across : {x, centre})
                tries.push_back({{across, room.y + kMargin - own.y * underBottom}, underBottom});
    }
    // The place that hides least of the cells spoken of, clear of them where one is, then least of the
    // screen's controls, then least of the rest of the board; the script's first.
    struct Cover {
        float cells, controls, board;
    };
    const Place* best = nullptr;
    Cover least{};
    for (const Place& at : tries) {
        if (!fits(at)) continue;
        // A place that is clear scores 0 for the cells. One that is not scores 1 plus the area it
        // hides.
        const Cover covered{clear(at) ? 0.0f : 1 + hidden(at, spoken), hidden(at, buttons),
                            hidden(at, shown)};
        // Differences of up to one square unit count as equal, so rounding noise does not move the
        // bubble away from a place earlier in the list.
        const bool fewerCells = covered.cells < least.cells - 1, sameCells = covered.cells <= least.cells + 1;
        const bool fewerControls = covered.controls < least.controls - 1;
        const bool sameControls = covered.controls <= least.controls + 1;
        // The three areas are compared in order of importance. Going from cells 0, controls 400,
        // board 900 to cells 0, controls 0, board 2000 is an improvement, because the controls
        // decide before the board is looked at.
        if (!best || fewerCells || (sameCells && fewerControls) ||
            (sameCells && sameControls && covered.board < least.board - 1))
            best = &at, least = covered;
    }
    // If no place fits the room, the dialog keeps its scripted position and scale. Places are
    // computed in the area's local space and written as an anchored position, so both must be
    // measured from the same origin.
    if (best) {
        rect->SetAnchoredPosition(best->at);
        holder->SetLocalScale({best->scale, best->scale, 1});
    }
    engine::Transform* pointer = Part(*dialog, "safe_area/background/background/sanjiao");
    engine::Transform* bubble = Part(*dialog, "safe_area/background/background");
    // A dialog shown without its pointer is left alone. Otherwise the pointer is aimed at the
    // middle of the cells, even when the bubble itself did not move.
    if (pointer && bubble && pointer->gameObject().activeSelf()) {
        auto* aim = bubble->gameObject().GetComponent<DialogPointer>();
        // ShowDialog may already have added the component for a control, and that one is reused so
        // two do not steer the same pointer.
        if (!aim) aim = &bubble->gameObject().AddComponent<DialogPointer>();
        aim->boardPoint = middle;
    }
}

void TutorialHelper::KeepNear(engine::GameObject* dialog, const engine::ui::RectTransform& control) {
    if (!dialog) return;
    engine::Transform* holder = Part(*dialog, "safe_area/background");
    engine::Transform* bubble = Part(*dialog, "safe_area/background/background");
    engine::Transform* area = holder ? holder->parent() : nullptr;
    auto* rect = holder ? holder->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    auto* bounds = area ? area->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    auto* shape = bubble ? bubble->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    engine::ui::UiSystem* ui = engine::ui::UiSystem::Find(dialog->world());
    engine::ui::Canvas* own = area ? area->gameObject().GetComponentInParent<engine::ui::Canvas>() : nullptr;
    engine::ui::Canvas* theirs = control.gameObject().GetComponentInParent<engine::ui::Canvas>();
    // All parts are needed for the conversion between the two canvases; if one is missing the
    // dialog stays where it was scripted.
    if (!rect || !bounds || !shape || !ui || !own || !theirs) return;
    own = own->rootCanvas(), theirs = theirs->rootCanvas();
    // The dialog may have been created a moment ago, so its rects have to be laid out before they
    // are measured.
    ui->UpdateCanvases();
    // The control's box in the dialog's canvas space, through the screen.
    engine::Vec3 corners[4];
    control.GetWorldCorners(corners);
    const engine::Vec3 a =
        area->InverseTransformPoint(ui->ScreenToWorld(*own, ui->WorldToScreen(*theirs, corners[0])));
    const engine::Vec3 b =
        area->InverseTransformPoint(ui->ScreenToWorld(*own, ui->WorldToScreen(*theirs, corners[2])));
    const engine::Rect box{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    const engine::Rect room = bounds->rect();
    const engine::Rect extent = Extent(*holder, "sanjiao");
    // Room for the pointer between the bubble and the control, a margin inside the screen, and the pointer's
    // own distance from the bubble's corners.
    constexpr float kGap = 70, kMargin = 16, kCorner = 60;
    const float half = shape->rect().width / 2;
    // The bubble reaches from the control towards the middle of the screen.
    const float cx = box.center().x;
    // Puts the bubble's near edge 60 units beyond the control's centre, leaving the pointer clear
    // of the rounded corner. With the control at x = -400 and a half width of 300 the result is
    // -160, so a centred bubble spans -460 to 140. On the right side the sum is mirrored.
    const float wanted = cx <= room.center().x ? cx + half - kCorner : cx - half + kCorner;
    const float loX = room.x + kMargin - extent.x, hiX = room.xMax() - kMargin - extent.xMax();
    const float x = std::clamp(wanted, loX, std::max(loX, hiX));
    // Candidate heights one gap away from the control. With the control from y = 200 to 260 and an
    // extent from -100 to 100, `below` is 30 and `above` is 430.
    const float below = box.y - kGap - extent.yMax(), above = box.yMax() + kGap - extent.y;
    float y;
    // Below is preferred if the bubble's lower edge stays inside the margin, then above under the
    // matching test. When neither fits, the method returns without moving anything.
    if (below + extent.y >= room.y + kMargin)
        y = below;
    else if (above + extent.yMax() <= room.yMax() - kMargin)
        y = above;
    else
        return;
    // On whole pixels, as a scripted place is: the bubble's slices then meet without a seam.
    const engine::Vec2 screen = ui->WorldToScreen(*own, area->TransformPoint({x, y, 0}));
    const engine::Vec3 snapped =
        area->InverseTransformPoint(ui->ScreenToWorld(*own, {std::round(screen.x), std::round(screen.y)}));
    rect->SetAnchoredPosition({snapped.x, snapped.y});
    // Back to full size, which is what the extent was measured at; KeepClearOf may have shrunk the
    // same holder.
    holder->SetLocalScale({1, 1, 1});
}

void TutorialHelper::DestoryDialog(engine::GameObject* dialogObject, Action end) {
    // With no dialog the method returns without running `end`. A caller whose next step depends on
    // the callback has to check for null itself.
    if (!dialogObject) return;
    engine::Handle<engine::GameObject> held(*dialogObject);
    // Removal comes before the callback, so a following step can open its own dialog. The handle
    // keeps this correct if the dialog goes away during the closing effect.
    auto finish = [held, end] {
        if (engine::GameObject* go = held.get()) go->world().Destroy(*go);
        if (end) end();
    };
    engine::Transform* bubble = Part(*dialogObject, "safe_area/background/background");
    if (!bubble) {
        finish();
        return;
    }
    // Dialogs with "super" in their name slide out downwards and the rest shrink away. ShowDialog2
    // makes the same choice for the opening, so both tests should stay in step.
    if (dialogObject->name().find("super") != std::string::npos)
        DialogOutEffect(*bubble, finish);
    else
        SceneEffectHelper::ScaleFadeOutEffect(*bubble, finish);
}

void TutorialHelper::ClearScreen(engine::Transform& screen) {
    // Inactive overlays are included. They can be nested, such as an arrow inside the canvas of a
    // lifted button, so destroying one may take another on the list with it; the alive test skips
    // those.
    for (TutorialOverlay* overlay : screen.gameObject().GetComponentsInChildren<TutorialOverlay>(true))
        if (overlay->gameObject().IsAlive()) overlay->world().Destroy(overlay->gameObject());
}

void TutorialHelper::DialogInEffect(engine::Transform& root, Action end) {
    auto* rect = root.gameObject().GetComponent<engine::ui::RectTransform>();
    if (!rect) {
        if (end) end();
        return;
    }
    // Starts the bubble at y = -1200 and slides it up to -555 in a quarter of a second, keeping
    // its x. Whatever y the bubble had before is discarded.
    rect->SetAnchoredPosition({rect->anchoredPosition().x, -1200});
    auto move = engine::TweenProperty<engine::Vec2>(*rect, &engine::ui::RectTransform::anchoredPosition,
                                                    &engine::ui::RectTransform::SetAnchoredPosition,
                                                    engine::Vec2{rect->anchoredPosition().x, -555}, 0.25f);
    // The callback runs even when the slide cannot, because ShowDialog2 starts typing and
    // listening for taps from it.
    if (!move) {
        if (end) end();
        return;
    }
    move.OnComplete(std::move(end));
}

void TutorialHelper::DialogOutEffect(engine::Transform& root, Action end) {
    auto* rect = root.gameObject().GetComponent<engine::ui::RectTransform>();
    engine::TweenHandle move;
    if (rect)
        move = engine::TweenProperty<engine::Vec2>(*rect, &engine::ui::RectTransform::anchoredPosition,
                                                   &engine::ui::RectTransform::SetAnchoredPosition,
                                                   engine::Vec2{rect->anchoredPosition().x, -2400}, 1.0f);
    // Covers a missing rect as well as a tween that could not start. Either way the callback runs
    // at once, so a dialog being closed is still removed.
    if (!move) {
        if (end) end();
        return;
    }
    move.OnComplete(std::move(end));
}

engine::GameObject* TutorialHelper::ShowDialog2(engine::Transform& transform, const std::string& message,
                                                engine::Vec2 position, const std::string& tutorial_dialog,
                                                float color_gray, bool sanjiao_visable, Action end) {
    BaseScene* screen = ScreenOf(transform);
    if (!screen) {
        engine::LogError("Tutorial: the paged dialog has no screen; it ends at once");
        if (end) end();
        return nullptr;
    }
    // One holder owns the dialog, the full-screen button and the keys, so destroying it ends all
    // of them together. It carries the overlay mark for its children.
    engine::GameObject& holder =
        *Marked(&transform.gameObject().world().CreateObject(tutorial_dialog, &screen->transform()));
    auto& keys = holder.AddComponent<TutorialKeys>();
    keys.HoldBackKey(IdentityKey("ShowDialog2_", transform.gameObject()));
    engine::GameObject* dialog =
        PrefabSource::Create("Tutorials/" + tutorial_dialog + ".prefab", &holder.transform());
    engine::GameObject* full = PrefabSource::Create("Tutorials/full_button.prefab", &holder.transform());
    const int layer = LayerOf(screen);
    // The button lies above the screen but below the dialog, so the grey it draws does not darken
    // the bubble.
    if (full) Raise(*full, layer + kFullButtonOrder);
    engine::Transform* bubble = nullptr;
    engine::ui::Text* label = nullptr;
    if (dialog) {
        Raise(*dialog, layer + kDialogOrder);
        PlaceDialog(*dialog, position, sanjiao_visable, bubble, label);
    }
    engine::Transform* background = full ? Part(*full, "background") : nullptr;
    auto* button = background ? background->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    if (!bubble || !label || !button) {
        // Nothing could be tapped: the dialog must not keep the back key or the game waiting.
        engine::LogError("Tutorial: the paged dialog \"" + tutorial_dialog +
                         "\" lacks its bubble, text or button");
        // Destroyed before the callback, so the caller's next step does not begin with the back
        // key still held by a dialog nobody can close. The null result tells that `end` has
        // already run.
        holder.world().Destroy(holder);
        if (end) end();
        return nullptr;
    }
    label->SetText("");
    if (auto* image = background->gameObject().GetComponent<engine::ui::Image>())
        image->SetColor(Gray(color_gray));

    // Shared, because `typeNext` is copied into both the opening callback and the tap listener,
    // and each copy has to take pages off the same list.
    auto pages = std::make_shared<std::vector<std::string>>(Pages(message));
    engine::Handle<engine::ui::Text> text(*label);
    engine::Handle<engine::GameObject> heldHolder(holder), heldDialog(*dialog), heldFull(*full);
    engine::Handle<engine::ui::Button> heldButton(*button);
    engine::Handle<TutorialKeys> heldKeys(keys);
    auto typeNext = [text, pages] {
        engine::ui::Text* t = text.get();
        if (!t || pages->empty()) return;
        t->SetText("");
        // The id lets `onTap` tell a page still being typed from a finished one, and complete it.
        TypeInto(*t, pages->front()).SetId(engine::TweenId(kDialoging));
        pages->erase(pages->begin());
    };
    // A tap does one of three things. For "A#B", a tap while A is typing shows A in full, the next
    // starts B, and one after B is finished closes the dialog.
    auto onTap = [=] {
        engine::TweenManager* tweens = heldHolder ? Tweens(*heldHolder) : nullptr;
        if (tweens && tweens->IsTweening(engine::TweenId(kDialoging))) {
            tweens->Complete(engine::TweenId(kDialoging));
            return;
        }
        if (!pages->empty()) {
            typeNext();
            return;
        }
        // Listeners go first so that further taps during the closing effect do nothing. `end` then
        // runs before the dialog has finished leaving, so the caller's next step may overlap with
        // that animation.
        if (engine::ui::Button* b = heldButton.get()) b->onClick().RemoveAllListeners();
        if (end) end();
        // Input is locked again for the time the bubble takes to leave; the holder is destroyed
        // once that effect completes.
        if (TutorialKeys* k = heldKeys.get()) k->LockInput();
        if (engine::GameObject* f = heldFull.get()) f->world().Destroy(*f);
        DestoryDialog(heldDialog.get(), [heldHolder] {
            // The holder's keys go with it.
            if (engine::GameObject* h = heldHolder.get()) h->world().Destroy(*h);
        });
    };
    // The first page is typed and taps are accepted when the opening has finished, so an early tap
    // cannot skip a page nobody has seen.
    auto opened = [typeNext, heldButton, heldHolder, onTap] {
        typeNext();
        if (engine::ui::Button* b = heldButton.get()) b->onClick().AddListener(*heldHolder, onTap);
    };
    if (tutorial_dialog.find("super") != std::string::npos)
        DialogInEffect(*bubble, opened);
    else
        SceneEffectHelper::ScaleFadeInEffect(*bubble, opened);
    return &holder;
}

engine::GameObject* TutorialHelper::AddFullButton(engine::Transform& transform, engine::Color color,
                                                  Action tap, int orderLayer) {
    BaseScene* screen = nullptr;
    engine::GameObject* full = MakeOnScreen("Tutorials/full_button.prefab", transform, screen);
    // A missing screen or template returns null without running `tap`, unlike a template that
    // lacks its button, where `tap` runs at once.
    if (!full) return nullptr;
    Raise(*full, orderLayer + LayerOf(screen));
    engine::Transform* background = Part(*full, "background");
    auto* button = background ? background->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    if (!button) {
        engine::LogError("Tutorial: the full button has no button; it goes on at once");
        full->world().Destroy(*full);
        if (tap) tap();
        return nullptr;
    }
    if (auto* image = background->gameObject().GetComponent<engine::ui::Image>()) image->SetColor(color);
    engine::Handle<engine::GameObject> held(*full);
    engine::Handle<engine::ui::Button> heldButton(*button);
    auto listen = [held, heldButton, tap] {
        // Looked up again because the delay leaves time for the screen, and the button with it, to
        // be closed.
        engine::ui::Button* b = heldButton.get();
        if (!b || !held) return;
        b->onClick().AddListener(*held, [held, tap] {
            engine::GameObject* go = held.get();
            if (!go) return;
            // The button is removed before `tap` runs, so the callback can put up another
            // full-screen button for the next step.
            go->world().Destroy(*go);
            if (tap) tap();
        });
    };
    // The button blocks the screen from the start but reacts after the delay. With no tween
    // manager to wait with, it listens immediately.
    if (engine::TweenManager* tweens = Tweens(*full))
        tweens->DelayedCall(kFullButtonDelay, listen).SetTarget(engine::TargetOf(*full));
    else
        listen();
    return full;
}

engine::GameObject* TutorialHelper::CreateHand(engine::Transform& transform, engine::Transform& start,
                                               engine::Transform& end, int sortingOrder) {
    // The target is copied as a world position now, so the looping gesture does not depend on the
    // end object staying alive or in place.
    const engine::Vec3 target = end.position();
    return MakeHand(
        transform, start, sortingOrder, [target](engine::Transform& hand, engine::SequenceHandle& q) {
            // The move works on local positions, so the world target is converted into the space
            // of the hand's parent, when it has one.
            const engine::Vec3 to = hand.parent() ? hand.parent()->InverseTransformPoint(target) : target;
            q.Append(engine::LocalMove(hand, to, 1.0f));
        });
}

engine::GameObject* TutorialHelper::CreateHand(engine::Transform& transform, engine::Transform& start,
                                               int sortingOrder) {
    // Imitates a tap in place: the hand grows to 1.2 and returns to 1.0, half a second each. It
    // ends at its starting scale, so the loop needs no scale reset.
    return MakeHand(transform, start, sortingOrder, [](engine::Transform& hand, engine::SequenceHandle& q) {
        q.Append(engine::Scale(hand, 1.2f, 0.5f));
        q.Append(engine::Scale(hand, 1.0f, 0.5f));
    });
}

engine::GameObject* TutorialHelper::CreateArrow(engine::ui::RectTransform& rectTransform,
                                                engine::Transform& canvasTransform, float localScale) {
    engine::GameObject* arrow = Marked(PrefabSource::Create("Tutorials/arrow_ui.prefab", &canvasTransform));
    if (!arrow) return nullptr;
    arrow->transform().SetPosition(rectTransform.transform().position());
    // Hidden by a zero scale until the delayed call has measured the control; the final scale is
    // set there, together with the position.
    arrow->transform().SetLocalScale({0, 0, 0});
    engine::TweenManager* tweens = Tweens(*arrow);
    if (!tweens) return arrow;
    engine::Handle<engine::GameObject> held(*arrow);
    engine::Handle<engine::ui::RectTransform> heldRect(rectTransform);
    engine::Handle<engine::GameObject> heldCanvas(canvasTransform.gameObject());
    tweens
        ->DelayedCall(kArrowDelay,
                      [held, heldRect, heldCanvas, localScale] {
                          engine::GameObject* go = held.get();
                          engine::ui::RectTransform* rect = heldRect.get();
                          // Either object may have gone during the delay, and without the control
                          // there is nothing to measure.
                          if (!go || !rect) return;
                          // The control's drawn height: its own scale and that of its rect ancestors up to
                          // the canvas, leaving out a strongly shrunk one (a popup still opening).
                          float s = rect->transform().localScale().x;
                          const engine::GameObject* canvas = heldCanvas.get();
                          for (engine::ui::RectTransform* at = rect; at && &at->gameObject() != canvas;
                               at = at->parentRectTransform()) {
                              const float sx = at->transform().localScale().x;
                              if (sx < 0.5f) break;
                              s *= sx;
                          }
                          const engine::Rect area = rect->rect();
                          engine::Vec3 base = go->transform().localPosition();
                          // Moves from the control's pivot to its upper edge. At scale 1, a rect
                          // starting at y = -40 with a height of 80 adds 40.
                          base.y += area.y + s * area.height;
                          engine::Transform& t = go->transform();
                          t.SetLocalPosition({base.x, base.y + kArrowLift, base.z});
                          t.SetLocalScale({localScale, localScale, localScale});
                          engine::TweenManager* m = Tweens(*go);
                          if (!m) return;
                          // The arrow starts lifted, drops to the edge and rises again, half a
                          // second each way. It ends where it began, so the repeat shows no jump.
                          auto bob = m->CreateSequence();
                          bob.Append(engine::LocalMove(t, base, 0.5f));
                          bob.Append(engine::LocalMove(t, {base.x, base.y + kArrowLift, base.z}, 0.5f));
                          bob.SetLoops(-1).SetTarget(engine::TargetOf(*go));
                      })
        .SetTarget(engine::TargetOf(*arrow));
    return arrow;
}

UITutorial* TutorialHelper::ForceTransform(engine::ui::RectTransform& rectTransform, float colorGray,
                                           float localScale) {
    SceneCanvas* canvas = InterfaceCanvas(ScreenOf(rectTransform.transform()));
    // A null result is logged and leaves nothing behind. The caller decides what to do about its
    // own callback.
    if (!canvas) {
        engine::LogError("Tutorial: the spotlight's control has no screen canvas");
        return nullptr;
    }
    engine::GameObject* go = Marked(PrefabSource::Create("ui_tutorial.prefab", &canvas->transform()));
    UITutorial* spot = go ? go->GetComponent<UITutorial>() : nullptr;
    if (!spot) {
        engine::LogError("Tutorial: \"ui_tutorial.prefab\" lacks its spotlight");
        if (go) go->world().Destroy(*go);
        return nullptr;
    }
    if (auto* image = go->GetComponent<engine::ui::Image>()) image->SetColor(Gray(colorGray));
    const engine::Transform* parent = rectTransform.transform().parent();
    // Combines the control's scale with that of its direct parent and the caller's factor;
    // ancestors further up are not counted. A control at 1.2 in a parent at 0.5 with a factor of 1
    // gives 0.6.
    float scale = rectTransform.transform().localScale().x * (parent ? parent->localScale().x : 1.0f);
    spot->SetTarget(&rectTransform, scale * localScale);
    return spot;
}

bool TutorialHelper::ForceTransform(engine::ui::RectTransform& rectTransform, const std::string& content,
                                    engine::Vec2 position, Action end, float tutorialScale, float colorGray) {
    UITutorial* spot = ForceTransform(rectTransform, colorGray, tutorialScale);
    // False means no spotlight could be made and `end` has not run, so the caller has to continue
    // by itself.
    if (!spot) return false;
    engine::GameObject* dialog =
        ShowDialog(rectTransform.transform(), content, position, kDialogTemplate, true);
    // Replaces the scripted position when there is room beside the control. It accepts a null
    // dialog.
    KeepNear(dialog, rectTransform);
    engine::Handle<UITutorial> heldSpot(*spot);
    engine::Handle<engine::GameObject> heldDialog(dialog);
    // An invisible button over the whole screen: a tap anywhere, once its delay has passed,
    // removes spotlight and dialog and then continues.
    AddFullButton(
        rectTransform.transform(), Gray(0),
        [heldSpot, heldDialog, end] {
            DestoryTutorial(heldSpot.get());
            DestoryDialog(heldDialog.get(), nullptr);
            if (end) end();
        },
        kFullButtonOrder);
    return true;
}

void TutorialHelper::DestoryTutorial(UITutorial* ui_tutorial) {
    if (!ui_tutorial) return;
    engine::GameObject& go = ui_tutorial->gameObject();
    auto* image = go.GetComponent<engine::ui::Image>();
    engine::TweenHandle fade;
    if (image) {
        // Switched off before the fade, so the vanishing image does not catch taps during its last
        // 0.2 seconds.
        image->raycastTarget = false;
        fade =
            engine::TweenAlpha(*image, &engine::ui::Image::color, &engine::ui::Image::SetColor, 0.0f, 0.2f);
    }
    if (!fade) {
        go.world().Destroy(go);
        return;
    }
    engine::Handle<engine::GameObject> held(go);
    fade.OnComplete([held] {
        if (engine::GameObject* g = held.get()) g->world().Destroy(*g);
    });
}

bool TutorialHelper::ForceButton(engine::ui::Button& button, const std::string& content,
                                 engine::Vec2 position, Action end, float colorGray, float handScale,
                                 float tutorialScale, float delay) {
    auto* rect = button.gameObject().GetComponent<engine::ui::RectTransform>();
    UITutorial* spot = rect ? ForceTransform(*rect, colorGray, tutorialScale) : nullptr;
    // As with the spotlight overload, false means that `end` was not called and nothing was set
    // up.
    if (!spot) return false;
    // The key lives on the spotlight: should the screen go mid-way, the back key comes back with it.
    auto& keys = spot->gameObject().AddComponent<TutorialKeys>();
    keys.HoldBackKey(IdentityKey(kGuidedKey, button));
    engine::Handle<UITutorial> heldSpot(*spot);
    engine::Handle<engine::ui::Button> heldButton(button);
    engine::Handle<engine::ui::RectTransform> heldRect(*rect);
    engine::Handle<TutorialKeys> heldKeys(keys);
    // Filled in when the guidance is armed and read when the button is clicked. It has to be
    // shared: the listener needs its own id to remove itself, and that id exists once the listener
    // has been added.
    struct Armed {
        int listener = -1;
        engine::Handle<engine::GameObject> dialog, arrow;
    };
    auto state = std::make_shared<Armed>();
    auto arm = [=] {
        engine::ui::Button* b = heldButton.get();
        engine::ui::RectTransform* r = heldRect.get();
        // The delay leaves time for the screen to close, in which case no dialog or arrow is
        // created.
        if (!b || !r || !heldSpot) return;
        state->dialog = ShowDialog(b->transform(), content, position, kDialogTemplate, false);
        if (SceneCanvas* canvas = InterfaceCanvas(ScreenOf(b->transform())))
            state->arrow = CreateArrow(*r, canvas->transform(), handScale);
        // Added last: the button's own listeners run before this one.
        state->listener = b->onClick().AddListener(*heldSpot, [=] {
            // Removes just this listener, so the button works normally afterwards and the guided
            // step does not end a second time.
            if (engine::ui::Button* bb = heldButton.get()) bb->onClick().RemoveListener(state->listener);
            // The key is released and the guidance dismissed before `end`, so a following step can
            // take the back key for itself.
            if (TutorialKeys* k = heldKeys.get()) k->ReleaseBackKey();
            DestroyObject(state->arrow);
            DestoryTutorial(heldSpot.get());
            DestoryDialog(state->dialog.get(), nullptr);
            if (end) end();
        });
    };
    engine::TweenManager* tweens = Tweens(button);
    // The spotlight is already visible during the delay; the dialog, the arrow and the listener
    // follow together when it has passed.
    if (delay > 0 && tweens)
        tweens->DelayedCall(delay, arm).SetTarget(engine::TargetOf(spot->gameObject()));
    else
        arm();
    return true;
}

bool TutorialHelper::ForceButtonsTransform(engine::ui::RectTransform& rectTransform, Action end,
                                           float colorGray, float tutorialScale, bool hasHand) {
    // The group version returns an action that closes the tap, or an empty one when it could not
    // start. Here that becomes true or false; on false, `end` has already run.
    return static_cast<bool>(ForceButtonsTransform(rectTransform, "", kDialogTemplate, {0, 0}, std::move(end),
                                                   colorGray, tutorialScale, hasHand));
}

TutorialHelper::Action TutorialHelper::ForceButtonsTransform(
    engine::ui::RectTransform& rectTransform, const std::string& message, const std::string& tutorial_dialog,
    engine::Vec2 position, Action end, float colorGray, float tutorialScale, bool hasHand) {
    std::vector<engine::ui::Button*> buttons =
        rectTransform.gameObject().GetComponentsInChildren<engine::ui::Button>();
    // The buttons are collected before the spotlight is made, so a group without any button leaves
    // no spotlight on the screen.
    UITutorial* spot = buttons.empty() ? nullptr : ForceTransform(rectTransform, colorGray, tutorialScale);
    if (!spot) {
        // Nothing could be clicked: the guided tap must not keep the game waiting.
        engine::LogError("Tutorial: the guided group \"" + rectTransform.gameObject().name() +
                         "\" has no button or no spotlight; it ends at once");
        // Unlike ForceButton, a failure here runs `end` itself. Callers must not run it again when
        // they receive the empty action.
        if (end) end();
        return {};
    }
    auto tap = std::make_shared<GroupTap>();
    tap->end = std::move(end);
    tap->spot = engine::Handle<engine::GameObject>(spot->gameObject());
    auto& keys = spot->gameObject().AddComponent<TutorialKeys>();
    keys.HoldBackKey(IdentityKey(kGuidedKey, rectTransform));
    tap->keys = engine::Handle<TutorialKeys>(keys);
    if (!message.empty())
        tap->dialog = ShowDialog(rectTransform.transform(), message, position, tutorial_dialog, false);
    // The canvas is looked up when arrows are wanted; a null canvas then means no arrows in the
    // loop below.
    SceneCanvas* canvas = hasHand ? InterfaceCanvas(ScreenOf(rectTransform.transform())) : nullptr;
    for (engine::ui::Button* button : buttons) {
        auto* rect = button->gameObject().GetComponent<engine::ui::RectTransform>();
        if (canvas && rect) tap->arrows.emplace_back(CreateArrow(*rect, canvas->transform(), 1.0f));
        // The first click on any button of the group closes the whole tap, removing the listeners
        // from the others as well. Each listener belongs to the spotlight's object.
        const int id = button->onClick().AddListener(spot->gameObject(), [tap] { tap->Close(); });
        tap->listeners.emplace_back(engine::Handle<engine::ui::Button>(*button), id);
    }
    // Lets the caller end the tap without a click. It is harmless after a click, since Close works
    // once.
    return [tap] { tap->Close(); };
}

void TutorialHelper::ForceDegreeButton(engine::ui::Button& btn_object, const std::string& content,
                                       engine::Vec2 position, float colorGray, float handScale,
                                       const std::string& fx_tanchuang, Action end) {
    BaseScene* screen = nullptr;
    engine::GameObject* lifted = MakeOnScreen("ui_canvas.prefab", btn_object.transform(), screen);
    // The failure still runs `end`, so a caller waiting for this tap goes on.
    if (!lifted) {
        engine::LogError("Tutorial: the lifted button's canvas cannot be made; the guided tap ends at once");
        if (end) end();
        return;
    }
    Raise(*lifted, LayerOf(screen) + kLiftedOrder);
    auto* scaler = lifted->GetComponent<engine::ui::CanvasScaler>();
    SceneCanvas* own = InterfaceCanvas(screen);
    auto* ownScaler = own ? own->gameObject().GetComponent<engine::ui::CanvasScaler>() : nullptr;
    // The lifted canvas takes over the scaling modes of the screen's canvas, so the copied button
    // is scaled by the same rules as the original.
    if (scaler && ownScaler) scaler->CopyModesFrom(*ownScaler);
    // On the lifted canvas: the back key comes back with it, also when its screen goes mid-way.
    auto& keys = lifted->AddComponent<TutorialKeys>();
    keys.HoldBackKey(IdentityKey(kGuidedKey, btn_object));

    engine::Handle<engine::GameObject> heldCanvas(*lifted);
    engine::Handle<engine::ui::Button> heldButton(btn_object);
    engine::Handle<TutorialKeys> heldKeys(keys);
    auto lift = [=] {
        engine::GameObject* into = heldCanvas.get();
        engine::ui::Button* button = heldButton.get();
        if (!into) return;
        // Removes the lifted canvas, and the held back key with it, before going on to `end`. Once
        // the lift has begun, its failures go through here.
        auto fail = [&](const char* why) {
            engine::LogError(std::string("Tutorial: the lifted guided tap ") + why + "; it ends at once");
            into->world().Destroy(*into);
            if (end) end();
        };
        if (!button) return fail("lost its button");
        if (auto* image = into->GetComponentInChildren<engine::ui::Image>()) image->SetColor(Gray(colorGray));
        // A copy is placed over the original at the same position, on the raised canvas and thus
        // in front of the grey image. The original stays where it is and is not tapped directly.
        engine::GameObject& copy = engine::Instantiate(engine::Template::FromObject(button->gameObject()),
                                                       button->transform().position(), &into->transform());
        if (!fx_tanchuang.empty())
            KestovaHelper2::CreateEffect(copy.transform(), fx_tanchuang, 0.25f, {0, 0, 0});
        engine::Handle<engine::GameObject> arrow;
        // The arrow is measured on the original's rect but placed on the lifted canvas, so it
        // appears in front together with the copy.
        if (auto* rect = button->gameObject().GetComponent<engine::ui::RectTransform>())
            arrow = CreateArrow(*rect, into->transform(), handScale);
        engine::Handle<engine::GameObject> dialog(
            ShowDialog(button->transform(), content, position, kDialogTemplate, false));
        auto* copied = copy.GetComponentInChildren<engine::ui::Button>();
        // The dialog sits on the screen and not on the lifted canvas, so it is dismissed
        // separately before the common failure path.
        if (!copied) {
            DestoryDialog(dialog.get(), nullptr);
            return fail("has no button in its copy");
        }
        // The copy answers the tap for the original. The back key and all guidance go first, then
        // `end`, and last the original's click, so whatever that opens finds the step already
        // finished.
        copied->onClick().AddListener(copy, [=] {
            if (TutorialKeys* k = heldKeys.get()) k->ReleaseBackKey();
            DestoryDialog(dialog.get(), nullptr);
            DestroyObject(heldCanvas);
            DestroyObject(arrow);
            if (end) end();
            // Then the button's own listeners, as though it had been tapped.
            if (engine::ui::Button* b = heldButton.get()) b->onClick().Invoke();
        });
    };
    // A short wait before copying; if the canvas is destroyed in the meantime, the lift does
    // nothing.
    if (engine::TweenManager* tweens = Tweens(*lifted))
        tweens->DelayedCall(kLiftDelay, lift).SetTarget(engine::TargetOf(*lifted));
    else
        lift();
}

engine::SequenceHandle TutorialHelper::SelectEffect(engine::Transform& transform) {
    // The hand becomes a child of the given transform, and this method contains nothing that
    // destroys it. On failure the returned sequence is empty.
    engine::GameObject* hand = PrefabSource::Create("hand_tips_ui.prefab", &transform);
    engine::TweenManager* tweens = hand ? Tweens(*hand) : nullptr;
    if (!tweens) {
        engine::LogError("Tutorial: the attention effect cannot be shown");
        return {};
    }
    // One fresh id for each call ties the pulse, the delayed rings and their animations together,
    // so killing it stops this effect without touching another one on the same screen.
    const engine::TweenId id(NewGuid());
    engine::Handle<engine::GameObject> heldHand(*hand);
    engine::Handle<engine::GameObject> heldAt(transform.gameObject());
    auto* image = hand->GetComponentInChildren<engine::ui::Image>();
    engine::Handle<engine::ui::Image> heldImage(image);
    auto burst = [heldAt, heldHand, id] {
        engine::GameObject* h = heldHand.get();
        if (!h) return;
        // Three rings start 0, 0.3 and 0.6 seconds after the burst. Each lives 0.9 seconds and
        // bursts come once a second, so rings of neighbouring bursts overlap.
        for (int i = 0; i < 3; ++i) {
            Tweens(*h)
                ->DelayedCall(0.3f * float(i),
                              [heldAt, heldHand, id] {
                                  engine::GameObject* atObject = heldAt.get();
                                  engine::Transform* at = atObject ? &atObject->transform() : nullptr;
                                  engine::GameObject* handNow = heldHand.get();
                                  // When the object being pointed at has gone but the hand has
                                  // not, the whole effect is stopped by its id. When the hand has
                                  // gone too, there is nothing left to do.
                                  if (!at || !handNow) {
                                      if (handNow) Tweens(*handNow)->Kill(id);
                                      return;
                                  }
                                  engine::GameObject* ring =
                                      PrefabSource::Create("select_background_ui.prefab", at);
                                  if (!ring) return;
                                  // Each new ring is added after the hand, so the hand is moved
                                  // back to the end of the children to be drawn over it.
                                  handNow->transform().SetAsLastSibling();
                                  engine::Handle<engine::GameObject> heldRing(*ring);
                                  auto* ringImage = ring->GetComponentInChildren<engine::ui::Image>();
                                  engine::TweenManager* m = Tweens(*ring);
                                  if (!ringImage) {
                                      // A ring without an image cannot be animated, so it is
                                      // removed after the same 0.9 seconds that the normal path
                                      // takes, 0.6 of growing and 0.3 of pause.
                                      m->DelayedCall(0.9f, [heldRing] { DestroyObject(heldRing); }).SetId(id);
                                      return;
                                  }
                                  ringImage->transform().SetLocalScale({0, 0, 0});
                                  engine::Transform& ringAt = ringImage->transform();
                                  auto grow = m->CreateSequence();
                                  grow.Append(engine::Scale(ringAt, 1.0f, 0.6f));
                                  // Joined to the growth, so the ring fades out while it spreads
                                  // and is invisible by the time it reaches full size.
                                  grow.Join(engine::TweenAlpha(*ringImage, &engine::ui::Image::color,
                                                               &engine::ui::Image::SetColor, 0.0f, 0.6f));
                                  grow.AppendInterval(0.3f);
                                  grow.AppendCallback([heldRing] { DestroyObject(heldRing); });
                                  grow.SetId(id).SetTarget(engine::TargetOf(*ring));
                              })
                .SetId(id)
                .SetTarget(engine::TargetOf(*h));
        }
    };
    auto pulse = tweens->CreateSequence();
    // Sets the hand's image to opaque white at the start of each round; an image that is missing
    // or gone is skipped.
    pulse.AppendCallback([heldImage] {
        if (engine::ui::Image* im = heldImage.get()) im->SetColor(engine::Color::White());
    });
    pulse.Append(engine::Scale(hand->transform(), 1.2f, 0.5f));
    // The burst comes at the top of the pulse, half a second into a one-second round, so the rings
    // spread as the hand shrinks back.
    pulse.AppendCallback(burst);
    pulse.Append(engine::Scale(hand->transform(), 1.0f, 0.5f));
    pulse.SetLoops(-1).SetId(id).SetTarget(engine::TargetOf(*hand));
    return pulse;
}

}  // namespace kestova
