// The collect event: pieces of one kind cleared in won levels count towards a reward, per calendar cycle.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace kestova {

class BaseScene;

namespace ActivityCollectHelper {

inline constexpr const char* kGroupPrefix = "_ActivityCollect_";
inline constexpr const char* kDefaultStart = "2019-10-30";

std::optional<engine::DateTime> GetStartDateTime();
engine::TimeSpan TimeSpan();
std::string GetId();
bool IsRunningWithLogic();
bool IsRunning();
// The file name without extension of the counted piece's template.
std::string PieceName();
bool HasCollect(const std::string& objectName);
int GetCollectNumber();
bool IsReward();
float fillAmount();
std::string fillAmountString();
std::string fillAmountString2();
// A level's count; a win passes false and saves it with the level's advance.
void CollectAll(int collecteNumber, bool save = true);
// Ends the event for this cycle; a grant that goes with it passes false and saves both at once.
void Close(bool save = true);
bool Open();
bool Reward();
// The event's screen on the default stack; null when its template is missing. Made with the event screens.
BaseScene* ShowScene();

}  // namespace ActivityCollectHelper

// The count of the current level; the level screen attaches one per level and hands it over on a win.
class ActivityCollectLogic : public engine::Component {
public:
    int collecteNumber = 0;

    // Every cleared piece: counts (with a floating label) when it is of the event's kind.
    void CollectNumber(const std::string& name, int number, engine::Vec3 position);
    // Once, when the level is won.
    void CollectAll();

private:
    bool handedOver_ = false;
};

KESTOVA_DECLARE_COMPONENT(ActivityCollectLogic);

}  // namespace kestova
