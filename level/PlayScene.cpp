/*
 * Puts a level on screen: it owns a ScreenHost that runs board and rules, and gives what they ask
 * for to the scene's labels, panels and popups. OnStart wires the buttons and opens the board;
 * when the board is ready, BoardReady leads through the start banner and the tutorial to the idle
 * hint and the chosen pieces. When the level ends, the host's Finish clears the leftovers,
 * HidePlayUI slides the panels out, and then the listeners get the record. Steps that run later
 * reach the scene through a handle and stop quietly if it has gone.
 */
#include "level/PlayScene.h"

#include <algorithm>

#include "board/boosters/BaseBooster.h"
#include "board/boosters/BaseOverLogic.h"
#include "board/boosters/ColorBombBooster.h"
#include "board/boosters/MyBoosterHelper.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "board/model/EngineRandom.h"
#include "board/model/ParticleSystemHelper.h"
#include "economy/ActivityCollectHelper.h"
#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/OpenScreens.h"
#include "economy/SpendingFlows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteMask.h"
#include "engine/tween/PropertyTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/ConstHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "framework/WindowSizeHelper.h"
#include "level/LevelTargetScene.h"
#include "level/OutOfMovesScene.h"
#include "level/PlayHost.h"
#include "level/QuitGameConfirmScene.h"
#include "level/TutorialHelper.h"
#include "level/TutorialLevel.h"
#include "ui/BoosterCounters.h"
#include "ui/KestovaHelper2.h"
#include "ui/MessageBoxScene.h"
#include "ui/SkeletalPlayers.h"

namespace kestova {
namespace {

const SceneEffect kScaleIn = &SceneEffects::ScaleFadeInEffect;
const SceneEffect kScaleOut = &SceneEffects::ScaleFadeOutEffect;
constexpr int kFigureOrder = 265;
constexpr float kHideSeconds = 0.3f;
constexpr const char* kHelpDialog = "miranda_dialog_2";

// The text's key is built from the level type: "Normals" looks up "ui_Normals_Level" and fills in
// the level number. A new type needs a text under its own key.
std::string LevelTitle(const std::string& type, int level) {
    const std::string format = LocalizationHelper::Get("NormalRegions")->GetString("ui_" + type + "_Level");
    return LocalizationHelper::Format(format, {std::to_string(level)});
}

// A booster's figure at a world position; none without its template.
engine::GameObject* MakeFigure(const std::string& prefab, engine::Transform* parent, engine::Vec3 position,
                               float scale) {
    engine::GameObject* figure = PrefabSource::Create(prefab, parent);
    if (!figure) return nullptr;
    figure->transform().SetPosition(position);
    // The scale is local, so under a parent, such as the cell that holds the paint roller, it
    // multiplies with the parent's scale.
    figure->transform().SetLocalScale({scale, scale, 1});
    if (auto* player = figure->GetComponent<SpineSpriteUI>()) player->UpdateLayer(kFigureOrder);
    return figure;
}

// Plays one animation of the figure, then destroys it and runs `then`. A figure that cannot play goes at
// once, and `then` runs all the same.
void PlayOnce(engine::GameObject* figure, const std::string& animation, std::function<void()> then = {}) {
    auto* player = figure ? figure->GetComponent<SpineSpriteUI>() : nullptr;
    if (!player) {
        if (figure) figure->world().Destroy(*figure);
        if (then) then();
        return;
    }
    // The figure is destroyed before the follow-up runs, so the follow-up must not rely on it.
    player->Play(animation, false, [then = std::move(then)](engine::GameObject* done) {
        if (done) done->world().Destroy(*done);
        if (then) then();
    });
}

// Running special-piece effects end with a won level.
void DestroyBoosterEffects(BoardSprite& board) {
    engine::World& world = board.world();
    for (BaseBooster* effect : world.FindAll<BaseBooster>(true)) world.Destroy(effect->gameObject());
    for (ColorBombBooster* effect : world.FindAll<ColorBombBooster>(true))
        if (effect->Board() == &board) world.Destroy(effect->gameObject());
}

// How far out of the outer cells, in cells, the pieces and the board's frame may draw.
constexpr float kPieceRim = 0.15f;
// Both rims are fractions of a cell; FitBoardMask multiplies them by the cell's size in the world,
// so they grow and shrink with the board.
constexpr float kFrameRim = 0.25f;
constexpr float kFarBelow = 1000.0f;

// Stretches the mask's sprite over `area` grown by `rim` on every side, or far down with `openBelow`.
void FitMask(engine::Transform* mask, engine::Rect area, float rim, bool openBelow) {
    auto* shape = mask ? mask->gameObject().GetComponent<engine::SpriteMask>() : nullptr;
    // A mask without a sprite has no size to stretch and stays as the template made it.
    if (!shape || !shape->sprite) return;
    const engine::Vec2 size = shape->sprite->size(), min = shape->sprite->min();
    // Both sizes are divisors below.
    if (size.x <= 0 || size.y <= 0) return;
    // The y axis points up, so the top edge is yMax plus the rim. The mask hangs from that edge,
    // which is why openBelow can change the height without moving the top.
    const float top = area.yMax() + rim, left = area.x - rim, width = area.width + 2 * rim;
    const float height = openBelow ? kFarBelow : area.height + 2 * rim;
    // The scale worked out below is the one wanted in the world. Dividing it by the parent's world
    // scale gives the local one that produces it.
    const engine::Vec3 parent = mask->parent() ? mask->parent()->lossyScale() : engine::Vec3{1, 1, 1};
    const engine::Vec2 scale{width / size.x, height / size.y};
    mask->SetLocalScale({scale.x / parent.x, scale.y / parent.y, 1});
    // Sets the pivot so that the sprite's lower left corner meets the area's. For an area from 0
    // to 9 both ways, a rim of 0.15 and a 1 by 1 sprite whose min is -0.5, the scale is 9.3 and x
    // is -0.15 + 4.65 = 4.5, the area's centre. With openBelow the height is 1000 and y becomes
    // 9.15 - 1000 + 500 = -490.85, while the top edge stays at 9.15.
    mask->SetPosition({left - min.x * scale.x, top - height - min.y * scale.y, mask->position().z});
}

// The last room's picture behind the board, drawn by the board's camera below every piece, so that the
// board, and once it is gone the popups that follow the level, stand over the room. The template keeps the
// picture clear: without the room's own the screen stays dark.
void ShowRoomPicture(engine::Transform& screen) {
    engine::ui::Image* background = nullptr;
    engine::ui::Canvas* canvas = nullptr;
    if (!TransformExtension::FindType(screen, "BackgroundCanvas/background", background) ||
        !TransformExtension::FindType(screen, "BackgroundCanvas", canvas))
        return;
    auto picture = LevelRoadHooks::Get().GetRoomSprite("details/background.png");
    background->SetSprite(picture);
    engine::Camera* camera = engine::Camera::main(screen.gameObject().world());
    // The canvas changes its mode only when there is both a picture to show and a camera to draw
    // it.
    if (!picture || !camera) return;
    canvas->renderMode = engine::ui::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = engine::Handle<engine::Camera>(*camera);
    background->SetColor(engine::Color::White());
}

}  // namespace

// The board and rules of the screen; what they ask of a screen goes to its children.
class PlayScene::ScreenHost : public PlayHost {
public:
    ScreenHost(engine::World& world, PlayScene& scene) : PlayHost(world), scene_(scene) {
        // A win on the screen turns the moves left into money behind the goals-reached banner.
        playEndBonus = true;
    }

    // The board's logic waits for the start banner; BoardReady calls StartLogic itself once that
    // banner is closing.
    bool StartsAtReady() const override { return false; }
    void OnBoardReady() override { scene_.BoardReady(); }
    // The build and collect counts go into the record for a win only; after a loss they keep their
    // zeros, whatever was gathered during play.
    void Finish(PlayData data) override {
        BoardSprite* board = Board();
        if (data.isCompleted) {
            data.booster_build_activity = scene_.booster_build_activity;
            if (auto* collect = scene_.gameObject().GetComponent<ActivityCollectLogic>())
                data.collect_number = collect->collecteNumber;
            if (board) DestroyBoosterEffects(*board);
        }
        if (board) board->DestoryBoard(0.3f);
        // A level left or ended mid-tutorial leaves no speech bubble or hand behind for the popups after it.
        TutorialHelper::ClearScreen(scene_.transform());
        // The scene owns this host, so a live scene handle also vouches for the host captured as
        // this.
        engine::Handle<PlayScene> held(scene_);
        scene_.HidePlayUI([this, held, data = std::move(data)]() mutable {
            if (held) RaiseCompleted(std::move(data));
        });
    }
    // Replaces the base version without calling it, so shownSteps is not updated on a screen.
    void ShowSteps(int steps) override {
        engine::ui::Text* text = nullptr;
        if (TransformExtension::FindType(scene_.transform(), "Canvas/Background/left/steps", text))
            text->SetText(std::to_string(steps));
    }
    // Returns null when the goals row or the widget's template is missing. A template without the
    // widget component gets one added here.
    MissionTargetWidget* CreateGoalWidget(const std::string& prefabName, int number) override {
        engine::Transform* row = scene_.Child("Canvas/Background/left/targets");
        engine::GameObject* made = row ? PrefabSource::Create("ui_mission_target", row) : nullptr;
        if (!made) return nullptr;
        MissionTargetUI* widget = made->GetComponent<MissionTargetUI>();
        if (!widget) widget = &made->AddComponent<MissionTargetUI>();
        widget->OnStart(prefabName, number);
        return widget;
    }
    engine::Vec3 GoalWidgetPosition(const MissionTargetWidget& widget) override {
        return widget.transform().position();
    }
    void ShowTargetBanner(const std::string& hard, const GoalCounts& goals,
                          std::function<void()> closedBack) override {
        LevelTargetScene::OpenGoalsReached(hard, goals, std::move(closedBack));
    }
    // The action goes to the scene's catcher button and not to the base's store, so the host's own
    // TapContinue and IsTapContinueShown find nothing on a screen.
    void ShowTapContinue(std::function<void()> action) override { scene_.ShowTapContinue(std::move(action)); }
    // The offer goes straight to its own popup, so the base's offer and offersShown stay unused
    // here.
    void ShowOutOfMoves(const std::string& title, const GoalCounts& goals, int append_step_number,
                        int faildNumber, OutOfMovesAnswer answer) override {
        OutOfMovesScene::Offer(title, goals, append_step_number, faildNumber, std::move(answer));
    }
    void CollectNumber(const std::string& name, int number, engine::Vec3 position) override {
        if (auto* collect = scene_.gameObject().GetComponent<ActivityCollectLogic>())
            collect->CollectNumber(name, number, position);
    }
    int LastPlayLevel() override { return KestovaHelper2::GetLastPlayLevel(); }
    void CollectBuildActivity(engine::Vec3 position) override { scene_.CollectBuildActivity(position); }
    void PlaySound(std::string_view clip) override {
        AudioHelper::GetSound(scene_.world()).PlayOne(std::string(clip));
    }
    void PlayEffect(std::string_view prefab, engine::Transform& parent, int sortingOrder,
                    float lifetime) override {
        engine::GameObject* effect =
            ParticleSystemHelper::Instantiate(prefab, &parent, parent.position(), sortingOrder);
        // A lifetime of zero or less sets no timer, and the effect is left to end by other means.
        if (effect && lifetime > 0) effect->world().Destroy(*effect, lifetime);
    }

protected:
    void ShovelFigure(BaseGrid& cell, std::function<void()> dig) override {
        // The position is copied now, because the cell may have gone by the time the figure has
        // finished.
        const engine::Vec3 at = cell.transform().position();
        engine::Handle<PlayScene> screen(scene_);
        engine::GameObject* figure =
            MakeFigure("Commons/chanzi.prefab", nullptr, at - engine::Vec3{0.12f, 0.12f, 0}, 1.5f);
        // The dig comes first and may bring the screen down, so the burst looks the scene up again
        // through its handle. Without the figure's template PlayOnce runs this at once, and the
        // shovel still digs.
        PlayOnce(figure, "play", [dig = std::move(dig), screen, at] {
            dig();
            if (PlayScene* s = screen.get())
                ParticleSystemHelper::Instantiate("fx_sangexiaochu.prefab", &s->transform(), at,
                                                  kFigureOrder);
        });
    }
    // The figure enters and then stays at the first cell; GlovesSwapped sends it on and ends it.
    engine::Handle<engine::GameObject> GlovesFigure(BaseGrid& first) override {
        engine::GameObject* figure =
            MakeFigure("Commons/shoutao.prefab", nullptr, first.transform().position() + kGlovesOffset, 1);
        if (!figure) return {};
        if (auto* player = figure->GetComponent<SpineSpriteUI>()) player->Play("in", false);
        return engine::Handle<engine::GameObject>(*figure);
    }
    void GlovesSwapped(engine::Handle<engine::GameObject> figure, BaseGrid& second) override {
        engine::GameObject* glove = figure.get();
        if (!glove) return;
        engine::TweenManager* tweens = engine::TweenRunner::For(glove->world());
        // With nothing to move the figure it plays its exit where it stands.
        if (!tweens) return PlayOnce(glove, "out");
        engine::SequenceHandle move = tweens->CreateSequence();
        // The same offset is used at both cells, so the glove sits alike on each. The swap comes
        // 0.5 seconds after the pick and the move takes 0.26, so the exit begins about 0.76
        // seconds after the pick.
        move.Append(
            engine::Move(glove->transform(), second.transform().position() + kGlovesOffset, kGlovesMove));
        move.AppendCallback([figure] { PlayOnce(figure.get(), "out"); });
        move.SetTarget(engine::TargetOf(*glove));
    }
    // The figure hangs on the cell and moves with it. Unlike the shovel, the roller's effect does
    // not wait for this animation: AcceptPaintRoll runs it on its own 0.67 second timer.
    void PaintRollFigure(BaseGrid& cell) override {
        PlayOnce(MakeFigure("Commons/shuazi.prefab", &cell.transform(), cell.transform().position(), 1),
                 "play");
    }

private:
    static constexpr engine::Vec3 kGlovesOffset{-0.483f, 0, 0};
    static constexpr float kGlovesMove = 0.26f;

    PlayScene& scene_;
};

// The constructor and destructor are defined here, where the host's class is complete, since a
// unique_ptr needs the full type to destroy what it owns.
PlayScene::PlayScene() = default;
PlayScene::~PlayScene() = default;

void PlayScene::OnDestroy() {
    // The host goes with this component's memory, after every destroy hook of the board has run.
    if (host_ && host_->Rules()) host_->Rules()->Pause(true);
    // The rules are paused before the base takes the scene down, so they do not act on a screen
    // that is half gone.
    BaseScene::OnDestroy();
}

engine::Transform* PlayScene::Child(const std::string& path) const {
    return transform().Find(path);
}
BaseOverLogic* PlayScene::OverLogic() const {
    return host_ ? host_->Rules() : nullptr;
}
BoardSprite* PlayScene::Board() const {
    return host_ ? host_->Board() : nullptr;
}
PlayHost* PlayScene::Host() const {
    return host_.get();
}
// Reads the flag the rules set through SetGameCompleted, not the host's IsGameCompleted, which
// also looks at the stored result.
bool PlayScene::IsGameCompleted() const {
    return host_ && host_->isGameCompleted;
}

const std::map<std::string, int>& PlayScene::boosters() const {
    // The method returns a reference, so the empty answer needs a map that outlives the call.
    static const std::map<std::string, int> none;
    return host_ ? host_->boostersUsed : none;
}

float PlayScene::MatchFor(engine::Vec2 screen) {
    if (screen.y <= 0) return 0;
    // Both divisions of the screen are on whole numbers, so the quotient is cut down: 1920 by 1080
    // gives 1 and a match of 0, 2400 by 1080 gives 2 and a match of 1. The change comes exactly
    // where the width reaches twice the height.
    return int(screen.x) / int(screen.y) < 2 ? 0.0f : 1.0f;
}

void PlayScene::OnStart(const std::string& type, int level, const std::vector<std::string>& boosters,
                        const LevelConfig& levelConfig, PlayCompletedCallback completed_callback) {
    OpenScreens::Get().Join(ScreenKind::LevelScreen, *this);
    // Keeps a copy of the config as it came in; the random elements are settled on a second copy
    // made for the board below.
    type_ = type, level_ = level, pieces_ = boosters, levelConfig_ = levelConfig.Clone();
    host_ = std::make_unique<ScreenHost>(world(), *this);
    if (!gameObject().GetComponent<ActivityCollectLogic>()) gameObject().AddComponent<ActivityCollectLogic>();
    // The inventory is charged when the host accepts a pick, not when the button is pressed, so
    // closing a picker without a choice costs nothing.
    host_->spendBooster = [](const std::string& id) { return BoosterHelper::Inventory()->UseBooser(id, 1); };
    if (completed_callback) host_->AddCompletedListener(std::move(completed_callback));
    ShowRoomPicture(transform());
    engine::ui::Text* title = nullptr;
    if (TransformExtension::FindType(transform(), "Canvas/Background/left/level", title))
        title->SetText(LevelTitle(type, level));
    // Read once at the start, so the quit question goes by whether lives were free when the level
    // began, even if that runs out during play.
    freeLives_ = BoosterHelper::Inventory()->IsFreeing("booster_life");
    engine::ui::Button* settings = nullptr;
    if (TransformExtension::FindType(transform(), "Canvas/Background/setting_btn", settings))
        settings->onClick().AddListener(*this, [this] { SettingsClick(); });
    AppendBoosterListener(true);
    // The rules (by the file's mode) come with the board.
    LevelConfig play = levelConfig.Clone();
    EngineRandom random(world().random());
    play.RandomElements(random);
    host_->Play(std::move(play));
    // An empty mode is written to the trail as "Step".
    trail.push_back("rules " + std::string(levelConfig.Mode.empty() ? "Step" : levelConfig.Mode));
    // The first fit is made by hand; after that the subscription below repeats it each time the
    // board's visible page changes.
    FitBoardMask();
    if (BoardSprite* board = Board()) {
        board->ClipPiecesToMask();
        engine::Handle<PlayScene> self(*this);
        pageChanged_ = board->OnVisableChanged.Subscribe([self] {
            if (PlayScene* scene = self.get()) scene->FitBoardMask();
        });
    }
    // This token is taken back in BoardReady once the start banner has closed; the two calls must
    // use the same one.
    AppendGraphicRaycaster(inputToken_);
    if (auto* scaler = gameObject().GetComponent<engine::ui::CanvasScaler>())
        scaler->settings.matchWidthOrHeight = MatchFor(WindowSizeHelper::CurrentScreenSize());
}

void PlayScene::FitBoardMask() {
    BoardSprite* board = Board();
    // With no visible page there is no area to fit, and the masks keep their last shape.
    if (!board || board->VisableList().empty()) return;
    const engine::Rect page = board->VisableArea();
    // The side of a cell in world units. On a board scaled to half size the rims halve with it.
    const float cell = ConstHelper::GridWidth * board->transform().lossyScale().y;
    // Pieces standing a little out of their cells keep their tips, and those dropping in from above show once
    // they reach the frame; a board one page high has nothing below, so its mask reaches far down.
    FitMask(Child("BoardSprites/Mask"), page, kPieceRim * cell, levelConfig_.VerticalNumber <= 1);
    // The frame's mask stays closed at the bottom, even on a board one page high.
    FitMask(Child("BoardSprites/FrameMask"), page, kFrameRim * cell, false);
}

// Runs the opening in stages: rules and board logic start as the banner begins to close, input
// comes back once it has closed, and hint and pieces follow the tutorial. Each stage looks up the
// scene and its board again, as either may have gone since the stage before.
void PlayScene::BoardReady() {
    trail.push_back("board ready");
    LevelRoadHooks::Get().PlaySound("level_target_start.mp3");
    engine::Handle<PlayScene> self(*this);
    auto closing = [self] {
        PlayScene* scene = self.get();
        if (!scene || !scene->Board()) return;
        scene->trail.push_back("banner closing");
        // The rules are set running before the board's logic starts, so the first thing that logic
        // reports finds them ready.
        if (BaseOverLogic* rules = scene->OverLogic()) rules->Running();
        scene->host_->SetRunning();
        scene->Board()->StartLogic();
        scene->Board()->StartShuffle();
    };
    auto closed = [self] {
        PlayScene* scene = self.get();
        if (!scene || !scene->Board()) return;
        scene->trail.push_back("banner closed");
        scene->DeleteGraphicRaycaster(scene->inputToken_);
        TutorialLevel::Start(scene->Board()->gameObject(), scene->type_, scene->level_, [self] {
            PlayScene* scene = self.get();
            if (!scene || !scene->Board()) return;
            scene->trail.push_back("tutorial done");
            BoardSprite* board = scene->Board();
            // An existing hint component is kept, so the board does not end up with two.
            if (!board->gameObject().GetComponent<BoardHint>()) board->gameObject().AddComponent<BoardHint>();
            board->HintInitialized();
            // The pieces chosen before the level drop last, so the tutorial meets the board as it
            // was dealt, without them.
            scene->AppendBoosters(scene->pieces_);
        });
    };
    LevelTargetScene::OpenStart(levelConfig_.Hard, levelConfig_.targets, closing, closed);
}

// Ends the level from outside the rules. The host keeps the first ending it gets, so a call after
// the level has ended changes nothing.
void PlayScene::GameCompleted(int faildNumber, int use_step, int remainStep, int reward_number) {
    if (host_) host_->GameCompleted(faildNumber, use_step, remainStep, reward_number);
}

void PlayScene::GameFaild(int remain_step_number, int use_step, int faildNumber,
                          const std::map<std::string, int>& targets) {
    if (host_) host_->GameFaild(remain_step_number, use_step, faildNumber, targets);
}

void PlayScene::ShowTapContinue(std::function<void()> callback) {
    engine::Transform* catcher = Child("Canvas/Background/btn_background");
    engine::ui::Button* button = catcher ? catcher->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    if (!button) {
        // Without the catcher nothing could be tapped; the show goes on by itself.
        if (callback) callback();
        return;
    }
    catcher->gameObject().SetActive(true);
    // The listener may be copied, so the action sits behind a shared pointer: the copies share one
    // action, and whichever runs first takes it.
    auto once = std::make_shared<std::function<void()>>(std::move(callback));
    engine::Handle<engine::ui::Button> held(*button);
    button->onClick().AddListener(*this, [held, once] {
        if (engine::ui::Button* b = held.get()) b->onClick().RemoveAllListeners();
        // The action is moved out and the shared one emptied before it runs, so a second tap
        // arriving meanwhile does nothing.
        auto action = std::move(*once);
        *once = nullptr;
        if (action) action();
    });
}

void PlayScene::HidePlayUI(std::function<void()> callback) {
    // The catcher is switched off first, so a tap during the slide cannot set off a waiting
    // action.
    if (engine::Transform* catcher = Child("Canvas/Background/btn_background"))
        catcher->gameObject().SetActive(false);
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    // Without tweens the panels stay put and the callback runs at once, so the level's record
    // still goes out.
    if (!tweens) {
        if (callback) callback();
        return;
    }
    engine::SequenceHandle sequence = tweens->CreateSequence();
    bool any = false;
    for (const char* path :
         {"Canvas/Background/right", "Canvas/Background/left", "Canvas/Background/setting_btn"}) {
        engine::Transform* panel = Child(path);
        auto* rect = panel ? panel->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
        if (!rect) continue;
        // Away from the centre by half the panel's distance from it.
        const engine::Vec2 from = rect->anchoredPosition();
        // A panel anchored at (400, -20) ends at (600, -30). One anchored at (0, 0) would not
        // move.
        const engine::Vec2 end{from.x * 1.5f, from.y * 1.5f};
        // The slides are inserted at time 0 and run side by side, so the whole takes 0.3 seconds,
        // not 0.3 for each panel in turn.
        sequence.Insert(0, engine::TweenProperty<engine::Vec2>(
                               *rect, &engine::ui::RectTransform::anchoredPosition,
                               &engine::ui::RectTransform::SetAnchoredPosition, end, kHideSeconds));
        any = true;
    }
    // With no panel to slide, an empty wait of the same length keeps the callback at its usual
    // moment.
    if (!any) sequence.AppendInterval(kHideSeconds);
    sequence.AppendCallback([callback = std::move(callback)] {
        if (callback) callback();
    });
}

void PlayScene::AppendBoosters(const std::vector<std::string>& boosters) {
    if (host_) host_->AppendBoosters(boosters);
}

void PlayScene::AppendBoosterListener(bool isSpeacil) {
    // Kept for BoosterClick, which reads it on each press to decide on the help dialog and passes
    // it to the picker.
    isSpeacil_ = isSpeacil;
    for (const char* id : kBoosterButtons) {
        engine::ui::Button* button = nullptr;
        if (!TransformExtension::FindType(transform(), std::string("Canvas/Background/right/") + id, button))
            continue;
        // Against the level on the board: its booster tutorial guides this button on the unlock level.
        KestovaHelper2::AppendBoosterLock(*button, id, std::max(level_, KestovaHelper2::GetLastPlayLevel()));
        // Old listeners are removed first, so calling this method again does not make one press
        // open two pickers.
        button->onClick().RemoveAllListeners();
        const std::string booster = id;
        button->onClick().AddListener(*this, [this, booster] { BoosterClick(booster); });
    }
}

// Opens the picker for one booster. Nothing is spent here: the picker's choice goes to the host's
// Accept methods, which spend, count and act.
void PlayScene::BoosterClick(const std::string& booster) {
    BaseOverLogic* rules = OverLogic();
    // A press is ignored while the rules allow no move, so a booster cannot cut into a running
    // step.
    if (!rules || !rules->IsStepable() || !Board()) return;
    engine::ui::Button* button = nullptr;
    TransformExtension::FindType(transform(), "Canvas/Background/right/" + booster, button);
    engine::Handle<PlayScene> self(*this);
    KestovaHelper::TryUseInnerBooster(
        booster, button,
        [self, booster] {
            PlayScene* scene = self.get();
            if (!scene || !scene->Board()) return;
            BoardSprite* board = scene->Board();
            // The idle hint is silenced while the player is choosing; the Accept methods start it
            // again once the booster has done its work.
            board->StopSubscriptionHint();
            engine::GameObject* buttonObject = nullptr;
            if (engine::Transform* b = scene->Child("Canvas/Background/right/" + booster))
                buttonObject = &b->gameObject();
            PlayHost& host = *scene->host_;
            engine::GameObject* help = nullptr;
            if (scene->isSpeacil_) {
                // The help text is found under the booster's id, so "booster_gloves" needs a text
                // named "booster_gloves_message".
                const std::string text =
                    LocalizationHelper::Get("NormalRegions")->GetString(booster + "_message");
                help = TutorialHelper::ShowDialog(scene->transform(), text, {160, 0}, kHelpDialog, false);
            }
            // The dialog may be closed before the picker ends, or may not have been opened at all,
            // so a handle is kept and not a pointer.
            engine::Handle<engine::GameObject> heldHelp(help);
            auto onEnd = [heldHelp] { TutorialHelper::DestoryDialog(heldHelp.get(), nullptr); };
            // The gloves need two cells to swap, so they have a picker of their own; the other
            // boosters take one cell.
            if (booster == "booster_gloves") {
                MyBoosterHelper::CreateDoubleEdgeBooster(
                    scene->isSpeacil_, host, buttonObject, onEnd,
                    [&host](BaseGrid& a, BaseGrid& b) { return host.AcceptGloves(a, b); });
                return;
            }
            const bool roller = booster == "booster_paint_roll";
            MyBoosterHelper::CreateSelectOneBaseGridBooster(
                scene->isSpeacil_, host, buttonObject, onEnd, [&host, roller](BaseGrid& cell) {
                    // Any id other than the paint roller's and the gloves' digs as the shovel, so
                    // a new single-cell booster needs its own case here.
                    return roller ? host.AcceptPaintRoll(cell) : host.AcceptShovel(cell);
                });
        },
        1);
}

void PlayScene::CollectBuildActivity(engine::Vec3 position) {
    // Once the goals are reached nothing more is counted or flown, which leaves out whatever the
    // end bonus clears. The count reaches the record in the host's Finish.
    if (IsGameCompleted()) return;
    ++booster_build_activity;
    KestovaHelper2::FlyBooster({"booster_build_activity", 1, 0}, position, 1.0f);
}

void PlayScene::SettingsClick() {
    engine::Handle<PlayScene> self(*this);
    // Worked out before the settings open. On level 1 of "Normals", leaving asks about quitting
    // the application; elsewhere it leaves the level.
    const bool first = type_ == "Normals" && level_ == 1;
    LevelRoadHooks::Get().ShowMiniSetting([self, first] {
        PlayScene* scene = self.get();
        if (!scene) return;
        if (first)
            scene->FirstLevelLeave();
        else
            scene->Leave();
    });
}

void PlayScene::Leave() {
    BoardSprite* board = Board();
    BaseOverLogic* rules = OverLogic();
    if (!board || !rules) return;
    // With no move made there is nothing to lose, so the level is given up without the quit
    // question.
    if (!board->IsPlaying()) {
        rules->GiveUp();
        return;
    }
    engine::Handle<PlayScene> self(*this);
    QuitGameConfirmScene::Open(freeLives_, [self] {
        // The rules are looked up again when the answer comes, because the scene may have closed
        // behind the question.
        if (PlayScene* scene = self.get(); scene && scene->OverLogic()) scene->OverLogic()->GiveUp();
    });
}

void PlayScene::FirstLevelLeave() {
    auto* box = MySceneManager::GetFront().Popup<MessageBoxScene>(MessageBoxScene::kPrefab, kScaleIn);
    if (!box) return;
    const auto table = LocalizationHelper::Get("NormalRegions");
    // The answer needs the world and not the scene, so the world's pointer is what the callback
    // holds.
    engine::World* w = &world();
    box->OnStart(table->GetString("title_quit_application"), table->GetString("message_quit_application"),
                 table->GetString("btn_yes"), table->GetString("btn_no"), [w](bool yes) {
                     // Time runs at normal speed again and the box closes for either answer; a yes
                     // then goes on to quit.
                     w->SetTimeScale(1);
                     MySceneManager::GetFront().Close(kScaleOut, {}, {}, 0.78f);
                     if (yes) LevelRoadHooks::Get().QuitApplication();
                 });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(PlayScene, Field("UICanvas", &PlayScene::UICanvas),
                         Field("BackgroundCanvasUI", &PlayScene::BackgroundCanvasUI));

}  // namespace kestova
