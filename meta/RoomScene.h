// The room screen: the room's placements in a scroll view, the heads-up display and placement editing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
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

    static RoomScene* Current();
    static bool IsPlaying() { return isPlaying_; }
    static void SetPlaying(bool playing) { isPlaying_ = playing; }
    static bool InEdit() { return inEdit_; }
    static void SetInEdit(bool inEdit) { inEdit_ = inEdit; }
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
    bool beCovered() const { return _beConvered; }

    // Fill and "{0:0%}" label of the progress bar.
    static void DrawProgress(RoomScene& scene, float progress, float total);
    // Scrolls horizontally to a normalized position.
    static void ScrollTo(engine::ui::ScrollRect& scroll, float x, float duration);
    // Clears the static state between tests.
    static void ResetForTests();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void WireHeadsUp();
    void ShowProgressHelp();

    bool _beConvered = false;
    engine::Handle<RoomSprite> _roomDetails;
    engine::Handle<engine::ui::Button> _startButton;
    engine::Handle<ContextMenu> _contextMenu;

    inline static engine::Handle<RoomScene> _current;
    inline static bool isPlaying_ = false;
    inline static bool inEdit_ = false;
};

KESTOVA_REGISTER_COMPONENT(RoomScene, Field("UICanvas", &RoomScene::UICanvas),
                           Field("BackgroundCanvasUI", &RoomScene::BackgroundCanvasUI));

}  // namespace kestova
