// The room screen: the room's placements in a scroll view, the heads-up display and placement editing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "meta/RoomEvents.h"
#include "meta/VisableScene.h"

namespace engine::ui {
class Button;
class ScrollRect;
}  // namespace engine::ui

namespace kestova {

class ContextMenu;
class RoomSprite;

class RoomScene : public VisableScene {
public:
    static constexpr const char* kProgressBar = "FrontCanvas/Background/RightTop/ProgressBar";
    static constexpr const char* kContextMenu = "FrontCanvas/Background/ContextMenu";
    static constexpr const char* kStartButton = "FrontCanvas/Background/RightBottom/start_btn";
    static constexpr const char* kRoomDetail = "RoomDetail.prefab";

    void OnStart();
    void UpdateButtonStart();
    std::vector<std::string> GetPrefabs() const override;
    bool EscHandler();

    // Where the heads-up buttons leave the room for; whoever opened the screen takes the player there.
    enum class Exit { TownMap, Apartment, TownRoom };
    engine::Event<Exit> onLeave;

    static RoomScene* Current();
    static bool IsPlaying() { return RoomEvents::playing; }
    static void SetPlaying(bool playing) { RoomEvents::playing = playing; }
    static bool InEdit() { return RoomEvents::inEdit; }
    static void SetInEdit(bool inEdit) { RoomEvents::inEdit = inEdit; }
    static bool BeCovered();

    static void StartEdit(const std::string& placement);
    static void EndEdit();
    static void PopupUnlock(const std::string& placement);
    static void Unlock(const std::string& placement);
    static void PreviewEdit(const std::string& placement, const std::string& themeId, const std::string& prefab,
                            bool selected);
    static void PreviewEditEnd(const std::string& placement, const std::string& theme_id);
    static void UpdateIconState();

    void StartEditInternal(const std::string& placement);
    void EndEditInternal();
    void PopupUnlockInternal(const std::string& placement);
    void RefreshInternal(const std::string& placement);

    RoomSprite* roomDetails() const { return _roomDetails.get(); }
    ContextMenu* contextMenu() const { return _contextMenu.get(); }
    engine::ui::Button* startButton() const { return _startButton.get(); }
    bool beCovered() const { return Current() == this && RoomEvents::covered; }

    // Fill and "{0:0%}" label of the progress bar.
    static void DrawProgress(RoomScene& scene, float progress, float total);
    // Scrolls horizontally to a normalized position.
    static void ScrollTo(engine::ui::ScrollRect& scroll, float x, float duration);
    // Shows the current room's placements again, those with prerequisites one by one behind an input
    // lock, then runs `callback`; at once without a room screen.
    static void UpdateRoom(std::function<void()> callback);
    // Clears the static state between tests.
    static void ResetForTests();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ListenToRoomEvents();
    void WireHeadsUp();
    void ShowProgressHelp();
    void SelectPlacement(engine::Transform& placement);
    // The completed room's reveal after its reward, then the room-built plot.
    static void ShowRoomCompleted(const std::string& roomId);

    engine::Handle<RoomSprite> _roomDetails;
    engine::Handle<engine::ui::Button> _startButton;
    engine::Handle<ContextMenu> _contextMenu;

    inline static engine::Handle<RoomScene> _current;
};

KESTOVA_DECLARE_COMPONENT(RoomScene);

}  // namespace kestova
