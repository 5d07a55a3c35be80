// The story of the current room or the town map: which plot is due for a game event, and its telling.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "framework/MetaConfigs.h"
#include "framework/SingletonClass.h"

namespace engine {
class GameObject;
}

namespace kestova {

class LocalizationHelper;
class VisableScene;

class MyStoryHelper : public SingletonClass<MyStoryHelper> {
public:
    using Action = std::function<void()>;

    static constexpr const char* group_name = "____storys";
    static constexpr const char* plot_join_room = "join_room";
    static constexpr const char* plot_creator_build = "creator_build";
    static constexpr const char* plot_select_build = "select_build";
    static constexpr const char* plot_unlock_build = "unlock_build";
    static constexpr const char* plot_item_build = "item_build";
    static constexpr const char* plot_room_build = "room_build";
    static constexpr const char* normal_plot_ploted = "plot_ploted";
    static constexpr const char* plot_join_lobby = "join_lobby";
    static constexpr const char* plot_room_completed = "lobby_room_completed";
    static constexpr const char* plot_room_available = "lobby_room_available";
    static constexpr const char* plot_activty = "plot_activty";
    static constexpr const char* plot_join_office = "plot_join_office";
    static constexpr const char* plot_close_office = "plot_close_office";
    static constexpr const char* skip_btn_layouts_name = "skip_btn_layouts";
    static constexpr const char* office_background = "office_background";
    static constexpr const char* lobby_identifier = "lobby_001";
    static constexpr const char* select_name = "_______select";
    static constexpr int kOfficeOrder = 2815;

    // Whose story is current: a room id, or "lobby_001" for the town map.
    std::string identifier;
    std::optional<StoryConfig> storyConfig;
    std::shared_ptr<LocalizationHelper> localizationHelper;
    // Every plot started, so an end can tell whether its continuation already started the next one.
    int startedPlots = 0;

    // What a later folder gives the story: the current player's name.
    std::function<std::string()> playerName;

    // Room entry: "join_room" while the room has no theme, else "creator_build". True when a plot started.
    static bool JoinRoom();
    static bool CreatorBuild();
    static void UnlockBuild(const std::string& placement);
    static void SelectBuild(const std::string& placement);
    // Plays the plot due for the placement, then `done`; at once when there is none.
    static void ItemBuild(const std::string& placement, Action done);
    static void RoomBuild();
    static bool NextPlot(const std::string& plot_type, const std::string& build_id, float duration, Action callback);
    static void JoinLobby();
    static void JoinPlot(const StoryItemConfig& storyItemConfig, Action callback, float duration);
    static void DelayPlot(Action callback, float duration);
    static void JoinOffice();
    static void CloseOffice();
    static void UpdateConfig();
    static void RestLocalization();
    static bool IsSame(const std::string& content1, const std::string& content2);

    // The played record: "____storys"/story/plot is true.
    static bool IsPlayed(const std::string& story, const std::string& plot);
    static void SetPlayed(const std::string& story, const std::string& plot);
    // Not played, at the current level, of that type: the trigger's own argument rule is the caller's.
    static bool IsDue(const StoryItemConfig& plot, const std::string& plot_type);
    // Loads a story from bundles: `story` becomes current with its list (normalised) and text table.
    static void LoadStory(const std::string& story, const std::vector<std::string>& bundles);

    // Presentation and skip.
    static void ShowDialog(VisableScene& baseScene, const StoryItemConfig& storyItemConfig, Action callback);
    static void ShowDialog2(VisableScene& baseScene, const StoryItemConfig& storyItemConfig, Action callback);
    static void ScrollView(VisableScene& baseScene, bool horizontal);
    static std::string UpdateSelectType(const std::string& select_type);
    static std::string UpdateMessagePlayerName(const std::string& message);
    static void AppendSkipButton(Action callback);
    static void DestorySkipButton();

    // The screens a plot plays on: the room screen and the town map, when open.
    static VisableScene* RoomScreen();
    static VisableScene* TownMap();

private:
    static void RoomCompleted();
    static void TownContinuation(const std::string& plot);
    static void PlayOnScreens(const StoryItemConfig& plot, Action callback);
    static std::string MessageOf(const StoryItemConfig& plot);
    static void EndPlain(VisableScene& scene, const StoryItemConfig& plot, Action callback);
    static void EndPointing(VisableScene& scene, const StoryItemConfig& plot, Action callback);
    static void SkipGroup(const StoryItemConfig& plot);
    static void SkipDialog(VisableScene* scene, const StoryItemConfig& plot, Action callback, engine::GameObject* dialog);
    static bool PreparePointing(VisableScene& scene, const StoryItemConfig& plot);
};

}  // namespace kestova
