// The run's monotonic clock: the device time read once, plus the engine's real time since.
#pragma once

#include "engine/core/Clock.h"
#include "framework/SingletonClass.h"

namespace kestova {

class MySystemHelper : public SingletonClass<MySystemHelper> {
public:
    MySystemHelper();

    // Moving the device clock during a run does not move these.
    static engine::DateTime Now();
    static engine::DateTime UtcNow();

private:
    engine::TimeSpan Elapsed() const;

    engine::DateTime now_;
    engine::DateTime utcNow_;
    float realtimeSinceStartup_ = 0;
};

}  // namespace kestova
