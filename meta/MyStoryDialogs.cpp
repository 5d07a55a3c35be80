// The story's dialogs, pointing, ends and skip button (members of MyStoryHelper).
#include <memory>

#include "economy/SpendingFlows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneCanvas.h"
#include "framework/TransformExtension.h"
#include "level/TutorialHelper.h"
#include "meta/ContextMenuAnchor.h"
#include "meta/DecorationHelper.h"
#include "meta/MyStoryHelper.h"
#include "meta/RoomEvents.h"
#include "meta/VisableScene.h"

namespace kestova {

namespace {

// The overlay's group guided tap. When it cannot start, its end must not run here: the plot stays untold.
MyStoryHelper::Action Guide(engine::ui::RectTransform* rect, const std::string& message, const std::string& dialog,
                            engine::Vec2 position, MyStoryHelper::Action tapped, float colorGray, bool hasHand) {
    // An empty action means the guide did not start; callers test for it and put the screen back.
    // A target without a RectTransform comes out the same way.
    if (!rect) return {};
    // The flag is shared with the tap handler, which outlives this call. It is still false while
    // ForceButtonsTransform runs, so an end called from inside that call is ignored; it turns true
    // only when a close action came back.
    auto started = std::make_shared<bool>(false);
    MyStoryHelper::Action close = TutorialHelper::ForceButtonsTransform(
        *rect, message, dialog, position, [started, tapped] {
            if (*started) tapped();
        },
        colorGray, 1, hasHand);
    *started = static_cast<bool>(close);
    return close;
}

// Above the dialog (250) and its tap catcher, so the skip stays tappable.
constexpr int kSkipOrder = 300;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty search text matches at each position, so the loop below would not end.
    if (from.empty()) return;
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not expanded again: "a" to "aa" turns "aba" into "aabaa" and stops.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string Green(const std::string& text) { return "<color=green>" + text + "</color>"; }

// Only live, active objects: a selector is a path in the scene, never a file.
engine::GameObject* FindActive(const std::string& path) {
    engine::World* world = engine::World::Current();
    if (!world || path.empty()) return nullptr;
    // Only the part before the first slash is looked up by name in the world; the rest is walked
    // from there. "default/RoomScene(Clone)/FrontCanvas" gives the root "default" and the path
    // "RoomScene(Clone)/FrontCanvas".
    const size_t slash = path.find('/');
    engine::GameObject* root = world->FindByName(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    engine::Transform* found = TransformExtension::FindPath(root->transform(), path.substr(slash + 1));
    if (!found || !found->gameObject().activeInHierarchy()) return nullptr;
    return &found->gameObject();
}

// Town map first, then the room. Either may be closed, so the list holds none, one or two.
std::vector<VisableScene*> StoryScreens() {
    std::vector<VisableScene*> screens;
    if (auto* lobby = MyStoryHelper::TownMap()) screens.push_back(lobby);
    if (auto* room = MyStoryHelper::RoomScreen()) screens.push_back(room);
    return screens;
}

// UpdateConfig has already cleared "<blank>", so such a plot counts as a plain dialog here.
bool IsPointing(const StoryItemConfig& plot) { return !plot.select_type.empty(); }
bool IsCreator(const StoryItemConfig& plot) { return plot.plot_type == MyStoryHelper::plot_creator_build; }

}  // namespace

// Turns the short tokens of a plot's target into scene paths for FindActive. "<room>/7/icon"
// becomes "default/RoomScene(Clone)/BackgroundCanvas/Scroll
// View/Viewport/RoomDetail(Clone)/7/icon"; text without a known token passes unchanged.
std::string MyStoryHelper::UpdateSelectType(const std::string& select_type) {
    // The closing bracket belongs to each key, so "<scene>" does not match the start of
    // "<scene_switch>" and the order of the rows does not matter.
    static const std::pair<const char*, const char*> kSelectors[] = {
        {"<scene>", "default/RoomScene(Clone)"},
        {"<scene_switch>", "default/RoomScene(Clone)/FrontCanvas/Background/ContextMenu/Content/Switch"},
        {"<scene_unlock>", "default/RoomScene(Clone)/FrontCanvas/Background/ContextMenu/Content/Unlock"},
        {"<start_btn>", "default/RoomScene(Clone)/FrontCanvas/Background/RightBottom/start_btn"},
        {"<lobby_btn>", "default/RoomScene(Clone)/FrontCanvas/Background/LeftBottom/home_btn"},
        {"<scene_canvas>", "default/RoomScene(Clone)/FrontCanvas"},
        {"<room>", "default/RoomScene(Clone)/BackgroundCanvas/Scroll View/Viewport/RoomDetail(Clone)"},
        {"<blank>", ""},
    };
    std::string path = select_type;
    for (const auto& [from, to] : kSelectors) ReplaceAll(path, from, to);
    return path;
}

// Fills the name tokens of a story text, each name in green: with no playerName hook, "Hi
// <player_name>" becomes "Hi <color=green>Guest</color>". The cast's names come from the
// NormalRegions texts, whatever story is loaded.
std::string MyStoryHelper::UpdateMessagePlayerName(const std::string& message) {
    std::string player = Get().playerName ? Get().playerName() : std::string("Guest");
    // One unbreakable name on the label.
    ReplaceAll(player, " ", "\xC2\xA0");
    auto normal = LocalizationHelper::Get("NormalRegions");
    const std::pair<const char*, std::string> names[] = {
        {"<player_name>", player},
        {"<milanda>", normal->GetString("main_role_nick_name")},
        {"<jack>", normal->GetString("nick_name_jack")},
        {"<eric>", normal->GetString("nick_name_eric")},
        {"<sofia>", normal->GetString("nick_name_sofia")},
        {"<peter>", normal->GetString("nick_name_peter")},
    };
    std::string text = message;
    for (const auto& [from, to] : names) ReplaceAll(text, from, Green(to));
    return text;
}

// Without a loaded text table the message key itself is shown, with its name tokens still filled.
std::string MyStoryHelper::MessageOf(const StoryItemConfig& plot) {
    auto& table = Get().localizationHelper;
    return UpdateMessagePlayerName(table ? table->GetString(plot.message) : plot.message);
}

// A screen without a scroll view is left as it is. Both dialog methods switch horizontal scrolling
// off when they begin; EndPlain, EndPointing and SkipDialog switch it on again.
void MyStoryHelper::ScrollView(VisableScene& baseScene, bool horizontal) {
    if (auto* scroll = baseScene.gameObject().GetComponentInChildren<engine::ui::ScrollRect>(true))
        scroll->horizontal = horizontal;
}

// Puts a skip button on each open story screen, though only one screen tells the plot. The copies
// share one flag, so the callback runs once even if both are tapped.
void MyStoryHelper::AppendSkipButton(Action callback) {
    auto once = std::make_shared<bool>(false);
    for (VisableScene* scene : StoryScreens()) {
        engine::GameObject* skip =
            PrefabSource::Create(std::string(skip_btn_layouts_name).append(".prefab"), &scene->transform());
        if (!skip) {
            engine::LogError(std::string("The story's \"") + skip_btn_layouts_name + ".prefab\" is missing");
            continue;
        }
        // DestorySkipButton finds the button by this name.
        skip->SetName(skip_btn_layouts_name);
        // The order is relative to the screen: on layer 10 the button lands on 310.
        if (auto* canvas = skip->GetComponent<SceneCanvas>()) canvas->UpdateLayer(scene->GetLayer() + kSkipOrder);
        auto* button = skip->GetComponentInChildren<engine::ui::Button>();
        if (!button) {
            engine::LogError(std::string("The story's \"") + skip_btn_layouts_name + "\" has no button");
            continue;
        }
        button->onClick().RemoveAllListeners();
        engine::Handle<engine::ui::Button> held(*button);
        button->onClick().AddListener(*skip, [held, once, callback] {
            if (engine::ui::Button* b = held.get()) b->onClick().RemoveAllListeners();
            if (*once) return;
            *once = true;
            if (callback) callback();
        });
    }
}

// Does nothing where no skip button was added, so the end paths call it without looking at
// plot.skip_button.
void MyStoryHelper::DestorySkipButton() {
    for (VisableScene* scene : StoryScreens())
        if (engine::Transform* skip = scene->transform().Find(skip_btn_layouts_name))
            scene->world().Destroy(skip->gameObject());
}

void MyStoryHelper::SkipGroup(const StoryItemConfig& plot) {
    auto& self = Get();
    // An ungrouped plot skips only itself.
    SetPlayed(self.identifier, plot.identifier);
    // An empty skip_id must not count as a group, or skipping one ungrouped plot would mark all
    // ungrouped ones as played.
    if (!plot.skip_id.empty() && self.storyConfig)
        for (const auto& other : self.storyConfig->storyItemConfigs)
            if (other.skip_id == plot.skip_id) SetPlayed(self.identifier, other.identifier);
    GameDataHelper::Get().Save();
}

// Ends a plot from its dialog's skip button. The scene and the dialog may be null by then. Unlike
// EndPlain it does not look for a follow-up itself; only the continuation can lead on.
void MyStoryHelper::SkipDialog(VisableScene* scene, const StoryItemConfig& plot, Action callback,
                               engine::GameObject* dialog) {
    DestorySkipButton();
    // The group is recorded before the continuation runs, so it cannot start a plot of the skipped group.
    SkipGroup(plot);
    if (dialog) dialog->world().Destroy(*dialog);
    if (scene) ScrollView(*scene, true);
    if (callback) callback();
}

// Ends a plot that only had to be read. It is saved as played before the continuation runs, so a
// scan for due plots in there does not pick it again.
void MyStoryHelper::EndPlain(VisableScene& scene, const StoryItemConfig& plot, Action callback) {
    // The continuation may close the screen, so after it the screen is reached through this handle
    // only.
    engine::Handle<VisableScene> held(scene);
    SetPlayed(Get().identifier, plot.identifier);
    GameDataHelper::Get().Save();
    DestorySkipButton();
    // JoinPlot raises startedPlots at once. If the number is unchanged after the continuation,
    // nothing was started, and the follow-up whose build_id is this plot's identifier is looked
    // for. If it went from 4 to 5, a second plot must not start on top.
    const int started = Get().startedPlots;
    if (callback) callback();
    if (VisableScene* s = held.get()) ScrollView(*s, true);
    if (Get().startedPlots == started) NextPlot(normal_plot_ploted, plot.identifier, 0.2f, nullptr);
}

void MyStoryHelper::EndPointing(VisableScene& scene, const StoryItemConfig& plot, Action callback) {
    engine::Handle<VisableScene> held(scene);
    // PreparePointing switched this off for the time of the guide.
    KestovaHelper::flyBooster() = true;
    if (IsCreator(plot)) {
        // Its placement stops it being due once themed; the icons it hid come back.
        RoomEvents::updateIconState.Invoke();
    } else {
        SetPlayed(Get().identifier, plot.identifier);
        GameDataHelper::Get().Save();
    }
    // Here scrolling comes back before the continuation, while the screen is still known to be
    // alive.
    ScrollView(scene, true);
    const int started = Get().startedPlots;
    if (callback) callback();
    if (Get().startedPlots == started) NextPlot(normal_plot_ploted, plot.identifier, 0.2f, nullptr);
}

// Checks that the target is on screen and clears the way for the guide. On false the screen is
// already put back and the caller just returns. On true flyBooster is off, and EndPointing, or the
// caller if the guide does not start, has to switch it on.
bool MyStoryHelper::PreparePointing(VisableScene& scene, const StoryItemConfig& plot) {
    if (!FindActive(UpdateSelectType(plot.select_type))) {
        // Without its object the plot stays unplayed; the room keeps its buttons and its scrolling.
        engine::LogWarning("Story plot \"" + plot.identifier + "\" points at \"" + plot.select_type +
                           "\", which is not on screen; it waits");
        scene.UpdateUI(true, nullptr, 0);
        ScrollView(scene, true);
        return false;
    }
    if (IsCreator(plot)) {
        if (VisableScene* room = RoomScreen()) room->UpdateUI(false, nullptr, 0.3f);
        // Through the anchors, so the next redraw of the icons shows them again.
        if (auto materials = DecorationHelper::Materials())
            for (const auto& item : materials->Configs) {
                // Only the icon the plot points at stays: with build_id "3" the icons of the other
                // placements are switched off.
                const std::string id = std::to_string(item.Id);
                if (id != plot.build_id) ContextMenuAnchor::ToggleIcon(id, false);
            }
    }
    KestovaHelper::flyBooster() = false;
    return true;
}

// Tells a plot in one step: a dialog to read, or a message together with the guided tap on its
// target.
void MyStoryHelper::ShowDialog(VisableScene& baseScene, const StoryItemConfig& storyItemConfig, Action callback) {
    // A copy, because the closures below outlive this call and the plot list may be reloaded
    // before they run.
    const StoryItemConfig plot = storyItemConfig;
    engine::Handle<VisableScene> held(baseScene);
    ScrollView(baseScene, false);
    const std::string message = MessageOf(plot);
    if (!IsPointing(plot)) {
        // Carries a handle to the dialog into the skip action; if the dialog is gone by then,
        // SkipDialog gets null, which it accepts.
        auto holder = std::make_shared<engine::Handle<engine::GameObject>>();
        engine::GameObject* made = TutorialHelper::ShowDialog2(
            baseScene.transform(), message, {plot.position.x, plot.position.y}, plot.dialog, plot.color_gray, true,
            [held, plot, callback] {
                // If the screen has closed meanwhile, the plot stays unplayed and its continuation
                // does not run.
                if (VisableScene* s = held.get()) EndPlain(*s, plot, callback);
            });
        if (made) *holder = engine::Handle<engine::GameObject>(*made);
        if (plot.skip_button && made)
            AppendSkipButton([held, plot, callback, holder] { SkipDialog(held.get(), plot, callback, holder->get()); });
        return;
    }
    // The screen's UI stays shown only when the target is one of these two buttons; it has to be
    // set before PreparePointing looks for the target, as a hidden one counts as missing.
    baseScene.UpdateUI(plot.select_type == "<lobby_btn>" || plot.select_type == "<start_btn>", nullptr, 0);
    if (!PreparePointing(baseScene, plot)) return;
    engine::GameObject* target = FindActive(UpdateSelectType(plot.select_type));
    auto* rect = target->GetComponent<engine::ui::RectTransform>();
    auto tapped = [held, plot, callback] {
        DestorySkipButton();
        // The 0.1 s wait goes through DelayPlot, so input stays blocked between the tap and the
        // end of the plot.
        DelayPlot([held, plot, callback] {
            if (VisableScene* s = held.get()) EndPointing(*s, plot, callback);
        }, 0.1f);
    };
    Action close = Guide(rect, message, plot.dialog, {plot.position.x, plot.position.y}, tapped, plot.color_gray,
                         plot.plot_type != plot_select_build);
    // The guide did not start: undo what was hidden, locked or switched off above, and leave the
    // plot unplayed so that it can be due again.
    if (!close) {
        KestovaHelper::flyBooster() = true;
        baseScene.UpdateUI(true, nullptr, 0);
        ScrollView(baseScene, true);
        if (IsCreator(plot)) RoomEvents::updateIconState.Invoke();
        return;
    }
    if (plot.skip_button)
        AppendSkipButton([close, plot] {
            close();
            SkipGroup(plot);
        });
}

// Tells a plot in two steps: first the dialog alone, then, once it is read, the guided tap. A plot
// without a target ends after the first step.
void MyStoryHelper::ShowDialog2(VisableScene& baseScene, const StoryItemConfig& storyItemConfig, Action callback) {
    const StoryItemConfig plot = storyItemConfig;
    engine::Handle<VisableScene> held(baseScene);
    ScrollView(baseScene, false);
    auto holder = std::make_shared<engine::Handle<engine::GameObject>>();
    auto read = [held, plot, callback] {
        VisableScene* s = held.get();
        if (!s) return;
        if (!IsPointing(plot)) return EndPlain(*s, plot, callback);
        s->UpdateUI(true, nullptr, 0);
        if (!PreparePointing(*s, plot)) return;
        auto* rect = FindActive(UpdateSelectType(plot.select_type))->GetComponent<engine::ui::RectTransform>();
        // There is no continuation: this only blocks input for half a second.
        DelayPlot(nullptr, 0.5f);
        auto tapped = [held, plot, callback] {
            DestorySkipButton();
            DelayPlot([held, plot, callback] {
                if (VisableScene* scene = held.get()) EndPointing(*scene, plot, callback);
            }, 0.1f);
        };
        // The text was already read in the dialog, so the guide gets none.
        Action close = Guide(rect, "", "", {}, tapped, plot.color_gray, plot.plot_type != plot_select_build);
        // Both skip buttons carry the same name, so the dialog's has to go before the pointing's
        // is added.
        DestorySkipButton();
        if (!close) {
            KestovaHelper::flyBooster() = true;
            ScrollView(*s, true);
            if (IsCreator(plot)) RoomEvents::updateIconState.Invoke();
            return;
        }
        // The dialog's skip would leave the pointing open: from here the skip closes the pointing.
        if (plot.skip_button)
            AppendSkipButton([close, plot] {
                close();
                SkipGroup(plot);
            });
    };
    engine::GameObject* made = TutorialHelper::ShowDialog2(baseScene.transform(), MessageOf(plot),
                                                           {plot.position.x, plot.position.y}, plot.dialog,
                                                           plot.color_gray, true, read);
    if (made) *holder = engine::Handle<engine::GameObject>(*made);
    // Skipping at this stage drops the pointing step too, since SkipDialog does not call read.
    if (plot.skip_button && made)
        AppendSkipButton([held, plot, callback, holder] { SkipDialog(held.get(), plot, callback, holder->get()); });
}

}  // namespace kestova
