// The town map: a scrolling strip of room cards drawn locked, open or completed, and the way back to a room.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "meta/VisableScene.h"

namespace kestova {

class LobbyScene : public VisableScene {
public:
    static constexpr const char* kStrip = "BackgroundCanvas/Background/Wheel/Rooms/Viewport/Content";
    static constexpr const char* kRooms = "BackgroundCanvas/Background/Wheel/Rooms";
    static constexpr const char* kBack = "FrontCanvas/Background/Panel/LeftBottom/back_btn";
    // Seconds a thumbnail bundle may take to load.
    static constexpr double kThumbnailWait = 10;

    // The back button: whoever opened the town map takes the player back to a room.
    engine::Event<> onBack;

    std::vector<std::string> GetPrefabs() const override { return {kBack}; }
    // Two sections of six slots: start 600 then 640 a slot, start 1600 then 800 a slot.
    static float StripWidth(int shownRooms);
    int shownRooms() const { return shown_; }
    bool opened() const { return opened_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Opening();

    int shown_ = 0;
    bool opened_ = false;
    std::vector<std::string> thumbnails_;
};

KESTOVA_DECLARE_COMPONENT(LobbyScene);

}  // namespace kestova
