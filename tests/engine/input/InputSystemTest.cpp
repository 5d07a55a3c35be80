/*
 * Checks how raw pointer and key input turns into handler events, and how SDL events turn into raw
 * input. In the fixture tests an event is queued, a frame is stepped, the input system asks the
 * raycaster what lies under the point, and the handler callbacks write to a shared log that is
 * compared in order. Blocking input, from a callback or between frames, must drop the current
 * press. The SDL part needs no world: it builds events by hand and checks the translation one by
 * one.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::testing {
namespace {

using engine::RawInput;
using Kind = engine::RawInput::Kind;

// Screen rectangles standing for objects, checked in order.
class RectRaycaster : public engine::PointerRaycaster {
public:
    // The first match wins, so a test puts something on top by inserting it at the front. The
    // objects are held as plain pointers, so an entry has to be removed before its object is
    // destroyed.
    std::vector<std::pair<engine::Rect, engine::GameObject*>> rects;
    engine::GameObject* Raycast(engine::Vec2 p) override {
        for (auto& [rect, object] : rects) {
            if (rect.Contains(p)) return object;
        }
        return nullptr;
    }
};

class InputFixture : public ::testing::Test {
protected:
    InputFixture() : input(scene.world()) {
        input.AddRaycaster(raycaster);
        for (const char* name : {"left", "right"}) {
            engine::GameObject& object = scene.Create(name);
            auto& handler = object.AddComponent<engine::PointerHandler>();
            Record(handler, name);
            objects.push_back(&object);
        }
        // Each rectangle is a corner and a size: left covers x from 0 to 100 and right the next
        // 100 pixels, so a point at x = 150 lies on right.
        raycaster.rects = {{{0, 0, 100, 100}, objects[0]}, {{100, 0, 100, 100}, objects[1]}};
    }

    // The name is copied into every callback, since they run long after this call has returned.
    // The what pointer can be stored as it is because string literals last for the whole program.
    void Record(engine::PointerHandler& h, std::string name) {
        auto add = [this, name](const char* what) {
            return [this, name, what](const engine::PointerEventData& d) {
                log.push_back(name + " " + what);
                // Kept from whichever event came last, so a test can see that later events still
                // carry the point of the press.
                lastPress = d.pressPosition;
            };
        };
        h.onPointerDown.Subscribe(h, add("down"));
        h.onPointerUp.Subscribe(h, add("up"));
        h.onPointerClick.Subscribe(h, add("click"));
        h.onPointerEnter.Subscribe(h, add("enter"));
        h.onPointerExit.Subscribe(h, add("exit"));
        h.onBeginDrag.Subscribe(h, add("begin-drag"));
        h.onDrag.Subscribe(h, add("drag"));
        h.onEndDrag.Subscribe(h, add("end-drag"));
    }

    // Runs one frame for each event, so its callbacks have been logged by the time this returns
    // and two events never share a frame.
    void Send(Kind kind, float x, float y, int pointer = 0) {
        input.Enqueue({kind, pointer, {x, y}, 0});
        scene.Step();
    }

    // Must stay declared before input: members are built in declaration order, and input is built
    // from this scene's world.
    HeadlessWorld scene;
    engine::InputSystem input;
    RectRaycaster raycaster;
    std::vector<engine::GameObject*> objects;
    std::vector<std::string> log;
    engine::Vec2 lastPress;
};

TEST_F(InputFixture, TapIsDownUpClick) {
    Send(Kind::PointerDown, 50, 50);
    Send(Kind::PointerMove, 53, 52);  // under the drag threshold
    Send(Kind::PointerUp, 53, 52);
    EXPECT_EQ(log, (std::vector<std::string>{"left enter", "left down", "left up", "left click"}));
    // The pointer was lifted at 53, 52, so this tells the press position apart from the current
    // one.
    EXPECT_EQ(lastPress, (engine::Vec2{50, 50}));
}

TEST_F(InputFixture, DragAcrossTwoObjectsStaysWithThePressedOne) {
    Send(Kind::PointerDown, 50, 50);
    Send(Kind::PointerMove, 150, 50);
    // Ten pixels further on than the last move, which is why the log shows a second drag before
    // the up. Enter and exit follow the pointer, while the drag events and the up stay with left.
    Send(Kind::PointerUp, 160, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"left enter", "left down", "left exit", "right enter",
                                             "left begin-drag", "left drag", "left drag", "left up",
                                             "left end-drag"}));
    EXPECT_EQ(lastPress, (engine::Vec2{50, 50}));
}

TEST_F(InputFixture, ReleaseOverAnotherObjectIsNoClick) {
    // With the threshold out of reach, the 100 pixels of travel start no drag, so the missing
    // click can only come from releasing over another object.
    input.dragThreshold = 1000;
    Send(Kind::PointerDown, 50, 50);
    Send(Kind::PointerUp, 150, 50);
    EXPECT_EQ(log,
              (std::vector<std::string>{"left enter", "left down", "left exit", "right enter", "left up"}));
}

TEST_F(InputFixture, TouchLeavesWhenLifted) {
    // Pointer 1 behaves as a touch, so the release ends with an exit. The same tap with pointer 0
    // leaves the object entered, as the tap test shows.
    Send(Kind::PointerDown, 150, 10, 1);
    Send(Kind::PointerUp, 150, 10, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"right enter", "right down", "right up", "right click",
                                             "right exit"}));
}

TEST_F(InputFixture, ChildWithoutHandlerBubblesToParent) {
    engine::GameObject& child = scene.Create("child", *objects[1]);
    // Put in front of right's own rectangle, so the point 105, 5 hits the child, which has no
    // handler, and the events have to climb to its parent.
    raycaster.rects.insert(raycaster.rects.begin(), {{100, 0, 10, 10}, &child});
    Send(Kind::PointerDown, 105, 5);
    Send(Kind::PointerUp, 105, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"right enter", "right down", "right up", "right click"}));
}

// A handler that blocks input while its event is being sent (a tap that opens a dialog locking the
// interface) ends the press there: the rest of its events are not sent and nothing reads the dropped state.
TEST_F(InputFixture, AHandlerBlockingInputMidPressEndsThePress) {
    struct Case {
        const char* blocksOn;
        int pointer;
        std::vector<std::string> log;
    };
    // A touch would normally finish with an exit, but a blocked one must not send even that. When
    // the down itself blocks, the later up is still sent in and must add nothing.
    const std::vector<Case> cases = {
        {"up", 0, {"left enter", "left down", "left up"}},
        {"click", 0, {"left enter", "left down", "left up", "left click"}},
        {"up", 1, {"left enter", "left down", "left up"}},
        {"down", 1, {"left enter", "left down"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.blocksOn) + " pointer " + std::to_string(c.pointer));
        engine::GameObject& object = scene.Create("blocker");
        auto& handler = object.AddComponent<engine::PointerHandler>();
        // Recorded under the name "left" although it is a new object, laid over the same area as
        // the real left one.
        Record(handler, "left");
        auto block = [this](const engine::PointerEventData&) { input.SetInterfaceInputBlocked(true); };
        const std::string on = c.blocksOn;
        (on == "up" ? handler.onPointerUp : on == "click" ? handler.onPointerClick : handler.onPointerDown)
            .Subscribe(handler, block);
        raycaster.rects.insert(raycaster.rects.begin(), {{0, 0, 100, 100}, &object});
        log.clear();
        Send(Kind::PointerDown, 50, 50, c.pointer);
        Send(Kind::PointerUp, 50, 50, c.pointer);
        EXPECT_EQ(log, c.log);
        input.SetInterfaceInputBlocked(false);
        // The rectangle goes before the object does; otherwise the raycaster could return a
        // destroyed object in the frame stepped below or in the next case.
        raycaster.rects.erase(raycaster.rects.begin());
        scene.world().Destroy(object);
        scene.Step();
    }
}

TEST_F(InputFixture, BlockedInputReachesNothingAndDropsThePress) {
    Send(Kind::PointerDown, 50, 50);
    input.SetInterfaceInputBlocked(true);
    Send(Kind::PointerUp, 50, 50);
    Send(Kind::PointerDown, 150, 50);
    Send(Kind::PointerUp, 150, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"left enter", "left down"}));
    input.SetInterfaceInputBlocked(false);
    log.clear();
    // The press dropped by the block must leave nothing behind: the log starts with right's enter,
    // with no late exit or up for left.
    Send(Kind::PointerDown, 150, 50);
    Send(Kind::PointerUp, 150, 50);
    EXPECT_EQ(log, (std::vector<std::string>{"right enter", "right down", "right up", "right click"}));
}

// A tap whose handler locks input (a dialog closing on its last tap) ends there, safely, and the next press
// waits for the unlock.
TEST_F(InputFixture, AClickThatBlocksInputEndsItsEventAndForgetsThePress) {
    auto& handler = *objects[0]->GetComponent<engine::PointerHandler>();
    // A second subscriber on the same click, beside the one that records, so the click is logged
    // and blocks input as well.
    handler.onPointerClick.Subscribe(handler, [this](const engine::PointerEventData&) {
        input.SetInterfaceInputBlocked(true);
    });
    Send(Kind::PointerDown, 50, 50, 1);
    Send(Kind::PointerUp, 50, 50, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"left enter", "left down", "left up", "left click"}));
    log.clear();
    Send(Kind::PointerDown, 50, 50, 1);
    EXPECT_TRUE(log.empty()) << "blocked";
}

TEST_F(InputFixture, BackKeyLastsOneFrame) {
    input.Enqueue({Kind::BackKey});
    EXPECT_FALSE(input.backKeyDown()) << "nothing happens before the Input phase";
    scene.Step();
    EXPECT_TRUE(input.backKeyDown());
    // The second frame has no new key event, so the flag has to be cleared by the frame itself.
    scene.Step();
    EXPECT_FALSE(input.backKeyDown());
}

// SDL_Event is a union, so these fields are valid only for button events. A which of
// SDL_TOUCH_MOUSEID is how SDL marks a mouse event it made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in pixels.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
}

TEST(SdlInput, TranslatesEvents) {
    // An empty kind means the event must be ignored. A negative pointer means the exact number is
    // not checked, only that it is above 0, the number the mouse uses.
    struct Case {
        const char* name;
        SDL_Event event;
        std::optional<Kind> kind;
        engine::Vec2 position;
        int pointer;
    };
    // Window coordinates are half the frame's pixels, as on a high-DPI screen.
    const engine::PixelSize screen{200, 100}, window{100, 50};
    // Mouse points scale from window to screen, so 10, 20 becomes 20, 40. Finger fractions
    // multiply the screen size directly: 0.5 of 200 and 0.25 of 100 give 100, 25. Finger 3 becomes
    // pointer 4; the same step would turn finger -2 into -1, which must not come out.
    const Case cases[] = {
        {"left down", Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), Kind::PointerDown, {20, 40}, 0},
        {"left up", Mouse(SDL_MOUSEBUTTONUP, 50, 25), Kind::PointerUp, {100, 50}, 0},
        {"right button", Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT), std::nullopt, {}, 0},
        {"mouse made from a touch",
         Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
         std::nullopt,
         {},
         0},
        {"finger", Finger(SDL_FINGERDOWN, 0.5f, 0.25f, 3), Kind::PointerDown, {100, 25}, 4},
        {"finger moves", Finger(SDL_FINGERMOTION, 1, 1, -2), Kind::PointerMove, {200, 100}, -1},
        {"escape", Key(SDLK_ESCAPE), Kind::BackKey, {}, 0},
        {"android back", Key(SDLK_AC_BACK), Kind::BackKey, {}, 0},
        {"held escape repeats", Key(SDLK_ESCAPE, 1), std::nullopt, {}, 0},
        {"other key", Key(SDLK_a), std::nullopt, {}, 0},
    };
    for (const Case& c : cases) {
        const auto raw = engine::TranslateSdlEvent(c.event, screen, window);
        ASSERT_EQ(raw.has_value(), c.kind.has_value()) << c.name;
        // An event that was rightly ignored has no fields to compare, and reading c.kind would be
        // invalid here.
        if (!raw) continue;
        EXPECT_EQ(raw->kind, *c.kind) << c.name;
        EXPECT_EQ(raw->position, c.position) << c.name;
        if (c.pointer >= 0) {
            EXPECT_EQ(raw->pointerId, c.pointer) << c.name;
        } else {
            EXPECT_GT(raw->pointerId, 0) << c.name;
        }
    }
}

}  // namespace
}  // namespace kestova::testing
