/*
 * Counts one goal down separately for the rules and the display, and ignores collects once the
 * count concerned is used up.
 */
#include "board/boosters/MissionTargetConfig.h"

#include "board/boosters/LevelRulesHost.h"

namespace kestova {

bool MissionTargetConfig::LogicCollect() {
    if (number_for_logic <= 0) return false;
    --number_for_logic;
    return true;
}

void MissionTargetConfig::UICollect(bool withPulse, LevelRulesHost& host) {
    if (number_for_ui <= 0) return;
    --number_for_ui;
    MissionTargetWidget* widget = controller.get();
    // The count has already dropped, so a missing widget skips only number, pulse and sound.
    if (!widget) return;
    widget->ShowNumber(number_for_ui);
    if (withPulse) widget->Pulse();
    if (number_for_ui == 0) host.PlaySound("target_completed.mp3");
}

void MissionTargetConfig::UpdateUI() {
    if (MissionTargetWidget* widget = controller.get()) widget->ShowNumber(number_for_ui);
}

}  // namespace kestova
