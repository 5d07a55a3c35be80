// The save chooser: the device copy and the cloud copy side by side; select a card, then confirm it.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "social/sync/SaveChooser.h"
#include "ui/SoundScene.h"

namespace engine::ui {
class Text;
}

namespace kestova {

class GameDataHelper;

class SynchronizeScene : public SoundScene, public SaveChooser {
public:
    static constexpr const char* kLocalCard = "Canvas/background/CommonPopup/Local";
    static constexpr const char* kCloudCard = "Canvas/background/CommonPopup/Cloud";
    static constexpr const char* kHint = "Canvas/background/Tips_choose";

    // Takes the cloud copy for as long as the chooser lives.
    void OnStart(std::unique_ptr<GameDataHelper> onlineData, std::function<void()> action) override;
    void SetHint(const char* key);
    GameDataHelper* onlineData() const { return onlineData_.get(); }

protected:
    void Awake() override;

private:
    std::unique_ptr<GameDataHelper> onlineData_;
};

KESTOVA_DECLARE_COMPONENT(SynchronizeScene);

}  // namespace kestova
