// Tells one-shot listeners how long the application was away when it gets focus back.
#pragma once

#include <functional>

#include "engine/core/Clock.h"
#include "framework/SingletonBehaviour.h"
#include "framework/TamberEvents.h"

namespace kestova {

class AppActiveHelper : public SingletonBehaviour<AppActiveHelper> {
public:
    TamberEventFloat _tamberEventFloat;
    engine::DateTime LeaveDataTime;

    // Called once, at the next return of focus, with the seconds since focus was lost.
    void Append(std::function<void(float)> handler);

    // The engine's focus notice.
    void OnApplicationFocus(bool focus);

protected:
    void Awake() override;
};

}  // namespace kestova
