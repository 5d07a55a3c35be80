// Runs the world's routines in start order and resumes them when their wait is over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

class RoutineScheduler : public detail::RoutineClockSource {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler() override;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    void StopAllOf(const std::unordered_set<const Component*>& owners);
    void Clear();

    void BeginFrame(int64_t frame) { frame_ = frame; }
    // Frame, seconds and condition waits, after the per-frame steps.
    void ResumeFrameWaits(float scaledDelta, float unscaledDelta);
    void ResumeEndOfFrame();
    // Time spent in the background counts toward real-time waits.
    void AddRealTime(double seconds);

    size_t liveCount() const;
    int64_t routineFrame() const override { return frame_; }
    int64_t routineEofTick() const override { return eofTick_; }

private:
    struct Entry {
        uint64_t id;
        Routine routine;
        Component* owner;
        AliveToken ownerAlive;
        bool stopped = false;
        bool running = false;
    };
    bool Resume(Entry& e);  // false once the routine has ended or was stopped
    void Finish(Entry& e);
    void Compact();
    template <class Ready>
    void ResumePass(Ready ready);

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int64_t frame_ = 0;
    int64_t eofTick_ = 0;
    int depth_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
