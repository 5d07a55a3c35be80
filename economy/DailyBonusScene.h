// The daily bonus popup: seven days of packages, the offered one marked, and a claim button.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

class DailyBonusScene : public SoundScene {
public:
    // `daily` is the day offered, 1 to the number of packages.
    void OnStart(int daily);
    int daily() const { return daily_; }
    bool claimed() const { return claimed_; }

protected:
    void Awake() override;

private:
    void Claim();

    int daily_ = 1;
    bool claimed_ = false;
};

KESTOVA_DECLARE_COMPONENT(DailyBonusScene);

namespace KestovaHelper3 {

// The room-entry step: opens the popup on the day due; true when it opened.
bool ShowDailyBonus();

}  // namespace KestovaHelper3

}  // namespace kestova
