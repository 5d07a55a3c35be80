/*
 * Plays a panel comic as a chain of stages kept in stage_: OnStart queues the monologues as one
 * tween sequence, DialogPart links panels and dialogs, NameStep opens a popup, Greeting speaks the
 * last lines and Finish hands control back. Each speaking stage puts up its own skip button that
 * jumps to the next stage; the name stage has none. Tweens, dialogs and the popup report back
 * later, so the steps that follow them are wrapped by While, which drops them once the comic is
 * gone or in another stage. Parts are looked up by path at each use, and Found checks those paths
 * before anything plays.
 */
#include "meta/ComicScene.h"

#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/PropertyTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneCanvas.h"
#include "framework/SceneEffects.h"
#include "level/TutorialHelper.h"
#include "meta/MetaHooks.h"

namespace kestova {

namespace {

// Above the dialogs (screen layer + 250) and their tap catchers, so the skip stays in reach.
constexpr int kSkipOrder = 300;
constexpr float kPanelFade = 0.5f;
// Local units and seconds of one cloud's drift: 1920 over 10 seconds is 192 units a second.
constexpr float kCloudDrift = 1920;
constexpr float kCloudSeconds = 10;
// Children of the first panel. Opening1 counts to four by itself, so a change in the length of
// this list needs the same change in that loop.
constexpr const char* kClouds[] = {"cloud_1", "cloud_2", "cloud_3", "cloud_4"};

// Null for a null object as well as for one without a graphic, so the helpers built on it accept
// either and do nothing.
engine::ui::Graphic* GraphicOf(engine::GameObject* go) {
    return go ? go->GetComponent<engine::ui::Graphic>() : nullptr;
}

void SetAlpha(engine::GameObject* go, float alpha) {
    if (engine::ui::Graphic* g = GraphicOf(go)) {
        engine::Color c = g->color();
        c.a = alpha;
        g->SetColor(c);
    }
}

// Gives an empty handle when there is nothing to fade; FadeIn tests for that to avoid waiting on a
// tween that does not exist.
engine::TweenHandle Fade(engine::GameObject* go, float alpha, float seconds) {
    engine::ui::Graphic* g = GraphicOf(go);
    if (!g) return {};
    return engine::TweenAlpha(*g, &engine::ui::Graphic::color, &engine::ui::Graphic::SetColor, alpha, seconds);
}

// The effect colour is a plain field, so the setter also marks the graphic's vertices dirty;
// otherwise the tween would change the number without the drawn shadow being rebuilt.
engine::TweenHandle ShadowTo(engine::ui::Shadow& shadow, engine::Color colour, float seconds) {
    auto get = [](engine::ui::Shadow& s) { return s.effectColor; };
    auto set = [](engine::ui::Shadow& s, engine::Color c) {
        s.effectColor = c;
        if (auto* g = s.gameObject().GetComponent<engine::ui::Graphic>()) g->SetVerticesDirty();
    };
    return engine::TweenProperty<engine::Color>(shadow, get, set, colour, seconds);
}

// The immediate counterpart of ShadowTo, with the same pairing of colour and vertex rebuild.
void SetShadow(engine::ui::Shadow* shadow, engine::Color colour) {
    if (!shadow) return;
    shadow->effectColor = colour;
    if (auto* g = shadow->gameObject().GetComponent<engine::ui::Graphic>()) g->SetVerticesDirty();
}

void Show(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Cuts a text at '#': "a#b" gives "a" and "b", "a##b" has an empty line between them, and a '#' at
// the end adds nothing. An empty text still gives one empty line, so the result has at least one
// element and a monologue keeps the time of one line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line, '#')) lines.push_back(line);
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// The search goes on behind the inserted text, so a replacement that itself contains `what` is not
// replaced again. `what` must not be empty: an empty string is found at every position and the
// loop would not end.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

// Paths are relative to the comic's own transform. Null when nothing lies there.
engine::GameObject* ComicScene::Part(const char* path) const {
    engine::Transform* t = transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// The later steps dereference these parts and their components without a test, so a part newly
// used that way belongs in this check. The skip button and the name popup are left out because
// PutSkip and NameStep can go on without them.
bool ComicScene::Found() const {
    for (const char* panel : {kComic1, kComic2, kComic3, kComic5, kComic6, kComic11})
        if (!GraphicOf(Part(panel))) return false;
    for (const char* cloud : kClouds)
        if (!transform().Find(std::string(kComic1) + "/" + cloud)) return false;
    engine::GameObject* message = Part(kMessage);
    engine::GameObject* tag = Part(kNameTag);
    return Part(kComic2Cloud) && Part(kSeagull) && tag && tag->GetComponent<engine::ui::Text>() && message &&
           message->GetComponent<engine::ui::Text>() && message->GetComponent<engine::ui::Shadow>();
}

// Until OnStart has set the helper, the key itself stands in for the text.
std::string ComicScene::Text(const std::string& key) const {
    return localizationHelper ? localizationHelper->GetString(key) : key;
}

// The replacement is the UTF-8 form of U+00A0, two bytes for each one-byte space, so the result is
// for display and no longer equals the stored name.
std::string ComicScene::NoBreak(const std::string& name) { return ReplaceAll(name, " ", "\xC2\xA0"); }

// With the name "Ann Lee", "Hi <player_name>" becomes "Hi <color=green>Ann Lee</color>", the space
// inside the name being a no-break one.
std::string ComicScene::WithPlayerName(const std::string& text, const std::string& name) {
    return ReplaceAll(text, "<player_name>", "<color=green>" + NoBreak(name) + "</color>");
}

// The stage is compared when the step is due, not when it is wrapped. Holding a handle instead of
// `this` lets the wrapper outlive the comic; the raw `this` inside the wrapped steps is reached
// only after that handle has been checked. Example: a skip during Dialogs sets Name, so a panel
// fade that ends afterwards finds the wrong stage and its dialog does not open.
std::function<void()> ComicScene::While(Stage stage, std::function<void()> next) {
    engine::Handle<ComicScene> self(*this);
    return [self, stage, next = std::move(next)] {
        ComicScene* comic = self.get();
        if (comic && comic->stage_ == stage && next) next();
    };
}

// Fields not set here, such as the position ShowMessage reads, keep the defaults of the config
// type.
StoryItemConfig ComicScene::Step(const std::string& message, const std::string& dialog, float gray) const {
    StoryItemConfig step;
    step.message = message;
    step.dialog = dialog;
    step.color_gray = gray;
    return step;
}

void ComicScene::OnStart(std::function<void()> done) {
    // Stored before the check of the parts, because Finish calls it even when the comic cannot
    // play.
    done_ = std::move(done);
    if (!Found()) {
        // The comic cannot play, but the first room must still open.
        engine::LogError(std::string("The comic \"") + kPrefab + "\" lacks one of its parts; it ends at once");
        Finish();
        return;
    }
    stage_ = Stage::Monologues;
    engine::GameObject* message = Part(kMessage);
    message->SetActive(false);
    // Has to come before the monologues are queued: AppendMonologue looks the texts up while it
    // builds the sequence, not when a line is shown.
    localizationHelper = LocalizationHelper::Get(std::vector<std::string>{kBundle});
    message->GetComponent<engine::ui::Text>()->SetColor({1, 1, 1, 0});
    SetShadow(message->GetComponent<engine::ui::Shadow>(), {0, 0, 0, 0});
    engine::GameObject* first = Part(kComic1);
    GraphicOf(first)->SetColor({1, 1, 1, 0});
    first->SetActive(true);
    for (const char* path : {kComic2, kSeagull, kComic3, kComic6, kComic11}) Show(Part(path), false);

    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    // Without tweens the monologues have no clock to run on, so the comic starts with the dialogs.
    if (!tweens) {
        DialogPart();
        return;
    }
    monologues_ = tweens->CreateSequence();
    monologues_.SetTarget(engine::TargetOf(*this));
    AppendMonologue(monologues_, "message_monologue_1", [this] { Opening1(); });
    monologues_.AppendInterval(1);
    AppendMonologue(monologues_, "message_monologue_2", [this] { Opening2(); });
    monologues_.AppendInterval(1);
    AppendMonologue(monologues_, "message_monologue_3", [this] { Opening3(); });
    monologues_.OnComplete(While(Stage::Monologues, [this] { DialogPart(); }));
    // Skipping completes the sequence, whose completion starts the dialogs.
    engine::SequenceHandle sequence = monologues_;
    PutSkip([sequence]() mutable { sequence.Complete(); });
}

// Adds one monologue to the end of the sequence. Each line takes 0.2 + 2.0 + 0.2 = 2.4 seconds, so
// a text of three lines takes 7.2.
void ComicScene::AppendMonologue(engine::SequenceHandle& sequence, const std::string& key,
                                 std::function<void()> opening) {
    engine::Handle<ComicScene> self(*this);
    // The opening's fades and moves run beside the lines; the sequence does not wait for them.
    sequence.AppendCallback([self, opening] {
        if (self.get()) opening();
    });
    engine::GameObject* message = Part(kMessage);
    auto* label = message->GetComponent<engine::ui::Text>();
    auto* shadow = message->GetComponent<engine::ui::Shadow>();
    engine::Handle<engine::ui::Text> text(*label);
    for (const std::string& line : Lines(Text(key))) {
        // All lines share one label, so the text is swapped by a callback in the sequence, at a
        // moment when the label is transparent: after OnStart cleared it or after the line before
        // has faded out.
        sequence.AppendCallback([text, line] {
            if (engine::ui::Text* t = text.get()) {
                t->SetText(line);
                t->gameObject().SetActive(true);
            }
        });
        sequence.Append(Fade(message, 1, kLineIn));
        // Join runs the shadow beside the text fade just appended, so both appear and vanish
        // together.
        sequence.Join(ShadowTo(*shadow, {0, 0, 0, 1}, kLineIn));
        sequence.AppendInterval(kLineHold);
        sequence.Append(Fade(message, 0, kLineOut));
        sequence.Join(ShadowTo(*shadow, {0, 0, 0, 0}, kLineOut));
    }
}

void ComicScene::Opening1() {
    Fade(Part(kComic1), 1, kPanelFade);
    for (int i = 0; i < 4; ++i) {
        engine::Transform* cloud = transform().Find(std::string(kComic1) + "/" + kClouds[i]);
        // The delays are 0, 1, 2 and 3 seconds, so the last cloud stops 13 seconds after the
        // opening began.
        if (cloud) engine::LocalMoveBy(*cloud, {kCloudDrift, 0, 0}, kCloudSeconds).SetDelay(float(i));
    }
}

// Start positions and transparency are set before the flight is built. The panel and cloud fade in
// for 0.5 seconds; then the gull crosses in 2.5 and arrives at 3.0, while the cloud drifts from x
// -1800 to 2000 over 15 seconds and keeps the sequence running until 15.5.
void ComicScene::Opening2() {
    engine::GameObject* panel = Part(kComic2);
    engine::GameObject* gull = Part(kSeagull);
    engine::GameObject* cloud = Part(kComic2Cloud);
    panel->SetActive(true);
    gull->SetActive(true);
    gull->transform().SetLocalPosition({-1200, -800, 0});
    cloud->transform().SetLocalPosition({-1800, -536, 0});
    SetAlpha(panel, 0);
    SetAlpha(cloud, 0);
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (!tweens) return;
    engine::SequenceHandle flight = tweens->CreateSequence();
    flight.SetTarget(engine::TargetOf(*panel));
    flight.Append(Fade(panel, 1, kPanelFade));
    flight.Join(Fade(cloud, 1, kPanelFade));
    flight.Append(engine::LocalMove(gull->transform(), {900, 600, 0}, 2.5f));
    flight.Join(engine::LocalMoveX(cloud->transform(), 2000, 15));
}

void ComicScene::Opening3() {
    engine::GameObject* panel = Part(kComic3);
    // Made transparent before it is activated, so the panel does not flash at full strength. The
    // second panel stays active while this one fades in; only its gull and cloud are hidden.
    SetAlpha(panel, 0);
    panel->SetActive(true);
    for (const char* path : {kSeagull, kComic2Cloud, kComic1}) Show(Part(path), false);
    Fade(panel, 1, kPanelFade);
}

void ComicScene::FadeIn(const char* path, std::function<void()> then) {
    engine::GameObject* panel = Part(path);
    SetAlpha(panel, 0);
    panel->SetActive(true);
    engine::TweenHandle fade = Fade(panel, 1, kPanelFade);
    // With no tween there is no completion to wait for, so the panel is shown at once and the
    // chain continues from here.
    if (!fade) {
        SetAlpha(panel, 1);
        if (then) then();
        return;
    }
    if (then) fade.OnComplete(std::move(then));
}

// The links are built from last to first, because each captures the next by value. They play the
// other way round: a dialog on the third panel, `fourth` with two dialogs on the fifth, `fifth`
// with one on the sixth, then NameStep.
void ComicScene::DialogPart() {
    stage_ = Stage::Dialogs;
    engine::GameObject* message = Part(kMessage);
    // Set outright, since a skip can end the monologues in the middle of a line.
    SetAlpha(message, 0);
    SetShadow(message->GetComponent<engine::ui::Shadow>(), {0, 0, 0, 0});
    PutSkip([this] {
        // Takes away the open dialog before the next stage begins. The order matters wherever a
        // new skip button follows, because ClearOverlays would remove that one too.
        ClearOverlays();
        NameStep();
    });
    engine::GameObject* third = Part(kComic3);
    // Opening3 does not run when there is no tween manager, and OnStart left this panel hidden.
    third->SetActive(true);
    auto fifth = While(Stage::Dialogs, [this] {
        FadeIn(kComic6, While(Stage::Dialogs, [this] {
                   ShowMessage(Part(kComic6)->transform(), {Step("message_jack_2", "jack_super_dialog", 0.3f)},
                               While(Stage::Dialogs, [this] { NameStep(); }));
               }));
    });
    auto fourth = While(Stage::Dialogs, [this, fifth] {
        FadeIn(kComic5, While(Stage::Dialogs, [this, fifth] {
                   ShowMessage(Part(kComic5)->transform(),
                               {Step("message_jack_1", "jack_super_dialog"),
                                Step("message_milanda_2", "miranda_super_dialog")},
                               fifth);
               }));
    });
    ShowMessage(third->transform(), {Step("message_milanda_1", "miranda_super_dialog")}, fourth);
}

void ComicScene::NameStep() {
    stage_ = Stage::Name;
    // A skip can come before the sixth panel has been faded in, and Greeting speaks on it.
    Show(Part(kComic6), true);
    RemoveSkip();
    auto* popup =
        MySceneManager::GetFront().Popup<BaseScene>(kNamePopup, &SceneEffects::ScaleFadeInEffect);
    if (!popup) {
        engine::LogError(std::string("The name popup \"") + kNamePopup + "\" is missing; the comic goes on");
        Greeting();
        return;
    }
    // The popup reports other states too; only its closing counts. Greeting changes the stage
    // first, so a second closing report would do nothing.
    auto greet = While(Stage::Name, [this] { Greeting(); });
    popup->AddListener([greet](const std::string& state, BaseScene*) {
        if (state == BaseScene::_Closed) greet();
    });
}

void ComicScene::Greeting() {
    stage_ = Stage::Greeting;
    PutSkip([this] {
        ClearOverlays();
        RemoveSkip();
        Finish();
    });
    // Read only now, after the popup has closed, so that a name entered there is the one shown.
    const std::string name = MetaHooks::PlayerName();
    if (auto* tag = Part(kNameTag)->GetComponent<engine::ui::Text>()) tag->SetText("Miranda\n" + NoBreak(name));
    // Runs after the two dialogs on the sixth panel: the last panel fades in for 0.5 seconds and
    // grows to 1.3 for 2.5 more, so its own dialogs open after 3 seconds. Without tweens it is
    // shown at once and they open directly.
    auto last = While(Stage::Greeting, [this] {
        engine::GameObject* panel = Part(kComic11);
        SetAlpha(panel, 0);
        panel->SetActive(true);
        auto end = While(Stage::Greeting, [this] {
            ShowMessage(Part(kComic11)->transform(),
                        {Step("message_peter_2", "peter_super_dialog"),
                         Step("message_milanda_5", "miranda_super_dialog")},
                        While(Stage::Greeting, [this] {
                            RemoveSkip();
                            Finish();
                        }));
        });
        engine::TweenManager* tweens = engine::TweenRunner::For(world());
        if (!tweens) {
            SetAlpha(panel, 1);
            end();
            return;
        }
        engine::SequenceHandle zoom = tweens->CreateSequence();
        zoom.SetTarget(engine::TargetOf(*panel));
        zoom.Append(Fade(panel, 1, kPanelFade));
        zoom.Append(engine::Scale(panel->transform(), 1.3f, 2.5f));
        zoom.OnComplete(end);
    });
    ShowMessage(Part(kComic6)->transform(),
                {Step("message_milanda_4", "miranda_super_dialog", 0.3f),
                 Step("message_peter_1", "peter_super_dialog", 0.3f)},
                last);
}

// Can be reached by a skip, by the last dialog or by a failed start, and the stage test lets only
// the first call through. The action is moved to a local and the stage set before it runs, so a
// call back into Finish does nothing and no member is used afterwards.
void ComicScene::Finish() {
    if (stage_ == Stage::Done) return;
    stage_ = Stage::Done;
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

// Shows the first step and hands the rest to the dialog's callback, which calls this method again;
// two steps make three calls, the last with an empty list, which runs `then`. The text is resolved
// when its step is shown, so it carries the current player name. If the comic or the panel is gone
// by then, the chain stops and `then` does not run.
void ComicScene::ShowMessage(engine::Transform& transform, std::vector<StoryItemConfig> storyItemConfigs,
                             std::function<void()> then) {
    if (storyItemConfigs.empty()) {
        if (then) then();
        return;
    }
    StoryItemConfig step = storyItemConfigs.front();
    storyItemConfigs.erase(storyItemConfigs.begin());
    const std::string text = WithPlayerName(Text(step.message), MetaHooks::PlayerName());
    engine::Handle<ComicScene> self(*this);
    engine::Handle<engine::GameObject> panel(transform.gameObject());
    TutorialHelper::ShowDialog2(transform, text, {step.position.x, step.position.y}, step.dialog, step.color_gray, true,
                                [self, panel, rest = std::move(storyItemConfigs), then] {
                                    ComicScene* comic = self.get();
                                    engine::GameObject* go = panel.get();
                                    if (comic && go) comic->ShowMessage(go->transform(), rest, then);
                                });
}

// Removes each direct child except the canvas with the panels, the skip button included. The
// children are gathered first so that the list is not changed while it is walked.
void ComicScene::ClearOverlays() {
    std::vector<engine::GameObject*> gone;
    for (engine::Transform* child : transform().children())
        if (child->gameObject().name() != kCanvas) gone.push_back(&child->gameObject());
    for (engine::GameObject* go : gone) {
        // Renamed first: the object lingers until the frame ends and must not be found as the live one.
        go->SetName("WaitingDestroy");
        world().Destroy(*go);
    }
}

engine::ui::Button* ComicScene::SkipButton() const {
    engine::Transform* skip = transform().Find(kSkipName);
    return skip ? skip->gameObject().GetComponentInChildren<engine::ui::Button>() : nullptr;
}

// Replaces the present skip button, so there is one at a time, with the action of the current
// part. When the prefab is missing, the part can still be played to its end.
void ComicScene::PutSkip(std::function<void()> action) {
    RemoveSkip();
    engine::GameObject* skip = PrefabSource::Create(kSkipPrefab, &transform());
    if (!skip) {
        engine::LogError(std::string("The skip button \"") + kSkipPrefab + "\" is missing; this part plays through");
        return;
    }
    // RemoveSkip and SkipButton find the button by this fixed name, which differs from the
    // prefab's.
    skip->SetName(kSkipName);
    if (auto* canvas = skip->GetComponent<SceneCanvas>()) canvas->UpdateLayer(GetLayer() + kSkipOrder);
    auto* button = skip->GetComponentInChildren<engine::ui::Button>();
    if (!button) {
        engine::LogError(std::string("The skip button \"") + kSkipPrefab + "\" has no button");
        return;
    }
    engine::Handle<engine::ui::Button> held(*button);
    // Drops listeners the prefab may have brought along, leaving the action below as the only one.
    button->onClick().RemoveAllListeners();
    button->onClick().AddListener(*this, [held, action] {
        // Cleared before the action, so further taps do not skip twice while the object waits to
        // be destroyed.
        if (engine::ui::Button* b = held.get()) b->onClick().RemoveAllListeners();
        if (action) action();
    });
    skip->transform().SetLocalScale({0, 0, 0});
    // The button was just scaled to zero; if no tween can grow it, it gets its full size at once
    // instead of staying invisible.
    if (!engine::Scale(skip->transform(), 1, 0.2f)) skip->transform().SetLocalScale({1, 1, 1});
}

// Does nothing when no button is up, so callers need not check. The new name keeps a later Find
// from returning the dying object in place of its successor.
void ComicScene::RemoveSkip() {
    engine::Transform* skip = transform().Find(kSkipName);
    if (!skip) return;
    skip->gameObject().SetName("WaitingDestroy");
    world().Destroy(skip->gameObject());
}

}  // namespace kestova

namespace kestova {

// Registers the component and the names under which its two inherited canvas fields are filled.
KESTOVA_DEFINE_COMPONENT(ComicScene, Field("UICanvas", &ComicScene::UICanvas),
                         Field("BackgroundCanvasUI", &ComicScene::BackgroundCanvasUI));

}  // namespace kestova
