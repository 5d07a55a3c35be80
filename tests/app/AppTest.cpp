/*
 * Checks how command-line words become launch options and how raw SDL events travel into a
 * headless world. The option tests look at the parse result, which carries either the options or
 * an error text, with help as a flag of its own. The event tests build SDL events by hand and pass
 * them to the two delivery functions, one for window and app changes, one for pointer and keys.
 * What comes out is read from the world's signals and from a focused text field.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/AppOptions.h"
#include "app/SdlLifecycle.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/support/HeadlessWorld.h"

using kestova::app::ParseAppOptions;

namespace {

TEST(AppOptionsTest, ParsesTheScriptsCommandLines) {
    auto r = ParseAppOptions({"--content", "/x/content", "--headless", "--frames", "600", "--seed", "42"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->frames, 600);
    EXPECT_EQ(r.options->seed, 42u);
    EXPECT_TRUE(r.options->seedGiven);
    EXPECT_EQ(r.options->contentDir, "/x/content");
    EXPECT_TRUE(r.options->backend.empty());

    auto local = ParseAppOptions({"--backend", "http://127.0.0.1:4123"});
    ASSERT_TRUE(local.options) << local.error;
    EXPECT_EQ(local.options->backend, "http://127.0.0.1:4123");
    auto second = ParseAppOptions({"--data-dir", "/tmp/player2"});
    ASSERT_TRUE(second.options) << second.error;
    EXPECT_EQ(second.options->dataDir, "/tmp/player2");

    auto help = ParseAppOptions({"--seed", "4", "--help"});
    EXPECT_TRUE(help.help) << "--help is not an unknown option";

    // Options left out keep values that tell them apart from given ones: frames stays -1, and
    // seedGiven is false whatever the seed holds.
    auto windowed = ParseAppOptions({"--content", "c"});
    ASSERT_TRUE(windowed.options);
    EXPECT_FALSE(windowed.options->headless);
    EXPECT_EQ(windowed.options->frames, -1);
    EXPECT_FALSE(windowed.options->seedGiven);

    // The automatic player's series ends by itself: headless needs no frame count.
    auto ai = ParseAppOptions({"--ai-play", "12", "--ai-runs", "0", "--headless", "--backend", "http://127.0.0.1:1"});
    // Zero runs is accepted here, while -1 is refused in the test below; without --ai-runs the
    // count is 1.
    ASSERT_TRUE(ai.options) << ai.error;
    EXPECT_EQ(ai.options->aiPlay, "12");
    EXPECT_EQ(ai.options->aiRuns, 0);
    auto file = ParseAppOptions({"--ai-play", "/tmp/level.json"});
    ASSERT_TRUE(file.options) << file.error;
    EXPECT_EQ(file.options->aiRuns, 1);
}

TEST(AppOptionsTest, RefusesBadArguments) {
    // Each row breaks one rule: a value that is missing, malformed or negative, a backend without
    // an http scheme or with a space in it, or an unknown option. Others are wrong only in
    // combination: --headless alone has nothing to end it, --ai-runs needs --ai-play, and
    // --ai-play takes neither --level nor --frames. A row must not be empty, as the failure
    // message reads its first word.
    const std::vector<std::vector<std::string>> bad = {
        {"--backend"}, {"--backend", "127.0.0.1:4000"}, {"--backend", "file:///etc"}, {"--backend", "http://a b"},
        {"--frames"},      {"--frames", "ten"}, {"--frames", "-1"}, {"--seed", "-3"},
        {"--seed", "12x"}, {"--headless"},      {"--content"},      {"--fast"}, {"--data-dir"},
        {"--ai-play"}, {"--ai-runs", "3"}, {"--ai-play", "1", "--ai-runs", "-1"}, {"--ai-play", "1", "--ai-runs", "2x"},
        {"--ai-play", "1", "--level", "2"}, {"--ai-play", "1", "--frames", "60"},
    };
    for (const auto& args : bad) {
        auto r = ParseAppOptions(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(SdlLifecycleTest, WindowAndAppEventsReachTheWorld) {
    kestova::testing::HeadlessWorld h;
    // All three handlers append to one list, so the final comparison also proves the order across
    // different signals.
    std::vector<std::string> trace;
    auto a = h.world().onPause.Subscribe([&](bool p) { trace.push_back(p ? "pause" : "resume"); });
    auto b = h.world().onFocus.Subscribe([&](bool f) { trace.push_back(f ? "focus" : "blur"); });
    auto c = h.world().onQuit.Subscribe([&] { trace.push_back("quit"); });
    auto window = [](Uint8 id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        return e;
    };
    auto app = [](Uint32 type) {
        SDL_Event e{};
        e.type = type;
        return e;
    };
    using kestova::app::DeliverLifecycleEvent;
    EXPECT_TRUE(DeliverLifecycleEvent(h.world(), window(SDL_WINDOWEVENT_FOCUS_LOST)));
    EXPECT_TRUE(DeliverLifecycleEvent(h.world(), app(SDL_APP_WILLENTERBACKGROUND)));
    EXPECT_TRUE(DeliverLifecycleEvent(h.world(), app(SDL_APP_DIDENTERFOREGROUND)));
    EXPECT_TRUE(DeliverLifecycleEvent(h.world(), window(SDL_WINDOWEVENT_FOCUS_GAINED)));
    // A window move is not a lifecycle event: it returns false and adds nothing, so six deliveries
    // before the quit check leave four entries plus the final quit.
    EXPECT_FALSE(DeliverLifecycleEvent(h.world(), window(SDL_WINDOWEVENT_MOVED)));
    EXPECT_FALSE(h.world().quitRequested());
    EXPECT_TRUE(DeliverLifecycleEvent(h.world(), app(SDL_QUIT)));
    EXPECT_EQ(trace, (std::vector<std::string>{"blur", "pause", "resume", "focus", "quit"}));
    EXPECT_TRUE(h.world().quitRequested());
}

// The name asked for on a new game must be typeable in the window, and pointer input still goes through.
TEST(SdlLifecycleTest, TypingInTheWindowReachesTheFocusedTextField) {
    kestova::testing::UiTestScene t;
    engine::GameObject& canvas = t.AddCanvas("Canvas", 0).gameObject();
    engine::ui::Image& box = t.AddImage(canvas, "Field", {0, 0}, {300, 50});
    auto& field = box.gameObject().AddComponent<engine::ui::InputField>();
    engine::GameObject& label = t.AddRect(box.gameObject(), "Text", {0, 0}, {280, 40});
    field.textComponent = engine::Handle<engine::ui::Text>(&label.AddComponent<engine::ui::Text>());
    t.scene.Step();
    const engine::PixelSize screen{800, 600};
    auto deliver = [&](const SDL_Event& e) { kestova::app::DeliverInputEvent(t.scene.world(), *t.input, e, screen, screen); };
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    // The middle of the 800 by 600 screen, where the field is expected to lie.
    down.button.x = 400;
    down.button.y = 300;
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    deliver(down);
    // Press and release are handled in separate steps, and focus is checked only after both.
    t.scene.Step();
    deliver(up);
    t.scene.Step();
    ASSERT_TRUE(field.isFocused());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event starts zeroed and the copy stops one byte short of the buffer, so the text stays
    // terminated.
    std::strncpy(text.text.text, "Mira", sizeof(text.text.text) - 1);
    deliver(text);
    SDL_Event backspace{};
    backspace.type = SDL_KEYDOWN;
    // Only the key code is filled in, so backspace has to be recognised without a scancode.
    backspace.key.keysym.sym = SDLK_BACKSPACE;
    deliver(backspace);
    // No step runs after the last two deliveries: typing and erasing take effect during delivery
    // itself, turning "Mira" into "Mir".
    EXPECT_EQ(field.text(), "Mir");
}

}  // namespace
