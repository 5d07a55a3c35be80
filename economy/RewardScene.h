// The generic reward popup: a title, the items of a package appearing one by one, and a collect button.
#pragma once

#include <functional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "framework/EconomyConfigs.h"
#include "ui/PopupStarts.h"
#include "ui/SoundScene.h"

namespace kestova {

class RewardScene : public SoundScene, public IRewardSceneStart {
public:
    static constexpr float kStep = 0.2f;

    void OnStart(const std::string& titleContent, const std::string& reward_button_content,
                 const BoosterPackageConfig& package, std::function<void()> action) override;
    void SetRecordWithGrant(std::function<void()> record) override { record_ = std::move(record); }
    // The collect button takes taps once the sequence has ended.
    bool ready() const { return ready_; }

private:
    void Collect();

    BoosterPackageConfig package_;
    std::function<void()> action_;
    std::function<void()> record_;
    bool ready_ = false;
    bool collected_ = false;
};

// A tip about coins whose parts pop in one after another; a tap on its background closes it.
class CoinsTipScene : public SoundScene {
public:
    void CustomizeOpenEffect(std::function<void()> action, float duration) override;

protected:
    void Awake() override;
};

KESTOVA_DECLARE_COMPONENT(RewardScene);
KESTOVA_DECLARE_COMPONENT(CoinsTipScene);

}  // namespace kestova
