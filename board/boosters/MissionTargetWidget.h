// The goal counter widget of one level goal, as the level rules drive it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kestova {

class MissionTargetWidget : public engine::Component {
public:
    virtual void OnStart(const std::string& prefabName, int number) = 0;
    virtual void ShowNumber(int number) = 0;
    // The short pulse when a collected piece arrives.
    virtual void Pulse() = 0;
};

}  // namespace kestova
