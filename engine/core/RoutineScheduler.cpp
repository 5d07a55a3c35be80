#include "engine/core/RoutineScheduler.h"

#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

void RoutineScheduler::Clear() {
    // Destroying a frame runs destructors of its locals; they may stop other routines, so drain carefully.
    while (!entries_.empty()) {
        auto batch = std::move(entries_);
        entries_.clear();
        batch.clear();
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid() || routine.done()) return {};
    if (!owner.IsAlive() || !owner.gameObject().activeInHierarchy()) return {};
    auto& p = routine.handle().promise();
    p.clock = this;
    p.leaf = routine.handle();
    auto entry = std::make_unique<Entry>(Entry{nextId_++, std::move(routine), &owner, owner.aliveToken()});
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    ++owner.routineCount_;
    uint64_t id = e.id;
    if (!Resume(e)) return {};
    return RoutineHandle{id};
}

bool RoutineScheduler::Resume(Entry& e) {
    auto& p = e.routine.handle().promise();
    p.wait = {};
    e.running = true;
    ++depth_;
    p.leaf.resume();
    --depth_;
    e.running = false;
    if (e.routine.done()) {
        if (p.exception) {
            try {
                std::rethrow_exception(p.exception);
            } catch (const std::exception& ex) {
                Log(LogType::Exception, std::string("routine failed: ") + ex.what());
            } catch (...) {
                Log(LogType::Exception, "routine failed with an unknown exception");
            }
        }
        Finish(e);
    }
    bool live = !e.stopped;
    if (!live && depth_ == 0) Compact();  // may free e
    return live;
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.stopped) return;
    e.stopped = true;
    needsCompact_ = true;
    if (*e.ownerAlive) --e.owner->routineCount_;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& e : entries_)
        if (e->id == handle.id) Finish(*e);
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& e : entries_)
        if (e->owner == &owner && !e->stopped) Finish(*e);
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAllOf(const std::unordered_set<const Component*>& owners) {
    if (owners.empty()) return;
    for (auto& e : entries_)
        if (!e->stopped && owners.count(e->owner)) Finish(*e);
    if (depth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    // Frames of stopped routines are destroyed here, outside any resumption; collect first since their
    // destructors may touch the scheduler.
    std::vector<std::unique_ptr<Entry>> dead;
    std::erase_if(entries_, [&](std::unique_ptr<Entry>& e) {
        if (!e->stopped || e->running) return false;
        dead.push_back(std::move(e));
        return true;
    });
    ++depth_;
    dead.clear();
    --depth_;
}

void RoutineScheduler::ResumeFrameWaits(float scaledDelta, float unscaledDelta) {
    using detail::WaitKind;
    ++depth_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.stopped) continue;
        if (!*e.ownerAlive) {
            Finish(e);
            continue;
        }
        auto& w = e.routine.handle().promise().wait;
        if (w.frame >= frame_) continue;  // began this frame
        bool ready = false;
        switch (w.kind) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::ScaledSeconds:
                w.elapsed += scaledDelta;
                ready = detail::WaitReached(w.elapsed, w.duration);
                break;
            case WaitKind::RealSeconds:
                w.elapsed += unscaledDelta;
                ready = detail::WaitReached(w.elapsed, w.duration);
                break;
            case WaitKind::Condition:
                ready = !w.condition || w.condition();
                break;
            case WaitKind::EndOfFrame:
            case WaitKind::None:
                break;
        }
        if (e.stopped) continue;  // the condition itself may have stopped it
        if (ready) Resume(e);
    }
    --depth_;
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++eofTick_;
    ++depth_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.stopped) continue;
        if (!*e.ownerAlive) {
            Finish(e);
            continue;
        }
        auto& w = e.routine.handle().promise().wait;
        if (w.kind == detail::WaitKind::EndOfFrame && w.eofTick < eofTick_) Resume(e);
    }
    --depth_;
    Compact();
}

void RoutineScheduler::AddRealTime(double seconds) {
    for (auto& e : entries_) {
        auto& w = e->routine.handle().promise().wait;
        if (!e->stopped && w.kind == detail::WaitKind::RealSeconds) w.elapsed += seconds;
    }
}

size_t RoutineScheduler::liveCount() const {
    size_t n = 0;
    for (auto& e : entries_) n += !e->stopped;
    return n;
}

}  // namespace engine
