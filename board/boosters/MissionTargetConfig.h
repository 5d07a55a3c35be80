// One goal of a move-limited level: what to collect, counted by the rules and by its widget.
#pragma once

#include <string>

#include "board/boosters/MissionTargetWidget.h"
#include "engine/core/Object.h"

namespace kestova {

class LevelRulesHost;

class MissionTargetConfig {
public:
    MissionTargetConfig(std::string name, int number)
        : prefabName(std::move(name)), number_for_logic(number), number_for_ui(number) {}

    engine::Handle<MissionTargetWidget> controller;
    std::string prefabName;
    // Still to collect as the rules count it; the widget's count lags by the pieces in flight.
    int number_for_logic = 0;
    int number_for_ui = 0;

    bool LogicCollect();
    // A piece has reached the widget; `withPulse` for flights, not for pieces removed in place.
    void UICollect(bool withPulse, LevelRulesHost& host);
    void UpdateUI();
    bool IsFly() const { return number_for_logic != number_for_ui; }
};

}  // namespace kestova
