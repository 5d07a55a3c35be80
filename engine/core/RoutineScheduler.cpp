/*
 * Keeps started routines in a list and resumes them when the wait stored in their root promise is
 * over. Start runs a routine to its first wait; after that the frame pass and the end-of-frame
 * pass walk the list, test the wait and call Resume. Stopping only marks an entry, and Compact
 * frees marked ones once depth_ is back at zero, so a routine may stop itself or others while it
 * runs. BeginFrame must set the frame number before the frame pass, because waits stamped with the
 * current number are skipped.
 */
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
    // Copied now because Resume may free the entry if the routine ends at once.
    uint64_t id = e.id;
    if (!Resume(e)) return {};
    return RoutineHandle{id};
}

bool RoutineScheduler::Resume(Entry& e) {
    auto& p = e.routine.handle().promise();
    // The routine sets its next wait whole when it suspends; until then it waits for nothing, and
    // a condition it waited on goes now, before it runs on.
    p.wait.kind = detail::WaitKind::None;
    p.wait.condition = nullptr;
    e.running = true;
    ++depth_;
    // The leaf is the innermost routine that suspended, so a nested child goes on directly and its
    // parent follows when the child ends.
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

// Takes effect once per entry, so the owner's count drops once however often a routine is stopped.
// The alive token is tested first because the owner may be gone.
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
    // Raised so that a Stop called from a destructor here only marks its entry; that sets
    // needsCompact_ again for the next Compact.
    ++depth_;
    dead.clear();
    --depth_;
}

template <class Ready>
void RoutineScheduler::ResumePass(Ready ready) {
    ++depth_;
    // Routines started during the pass are appended and see this pass too; their waits decide.
    for (size_t i = 0; i < entries_.size(); ++i) {
        // The reference holds while entries_ grows, as the list owns entries by pointer and
        // Compact is held back while depth_ is above zero.
        Entry& e = *entries_[i];
        if (e.stopped) continue;
        if (!*e.ownerAlive) {
            Finish(e);
            continue;
        }
        bool go = ready(e.routine.handle().promise().wait);
        if (go && !e.stopped) Resume(e);  // a condition may itself have stopped it
    }
    --depth_;
    Compact();
}

void RoutineScheduler::ResumeFrameWaits(float scaledDelta, float unscaledDelta) {
    using detail::WaitKind;
    ResumePass([&](detail::WaitState& w) {
        // A 0.3 s wait begun in frame 5 gains nothing in frame 5; with steps of 0.1 it is over in
        // frame 8.
        if (w.frame >= frame_) return false;  // began this frame
        switch (w.kind) {
            case WaitKind::NextFrame:
                return true;
            case WaitKind::ScaledSeconds:
                w.elapsed += scaledDelta;
                return detail::WaitReached(w.elapsed, w.duration);
            case WaitKind::RealSeconds:
                w.elapsed += unscaledDelta;
                return detail::WaitReached(w.elapsed, w.duration);
            case WaitKind::Condition:
                return !w.condition || w.condition();
            case WaitKind::EndOfFrame:
            case WaitKind::None:
                return false;
        }
        return false;
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    // Counted up before the pass: a wait stamped 4 passes the test at 5, while a routine that
    // waits again during this pass is stamped 5 and stays for the next one.
    ++eofTick_;
    ResumePass(
        [&](detail::WaitState& w) { return w.kind == detail::WaitKind::EndOfFrame && w.eofTick < eofTick_; });
}

// Only adds to the time waited; the routine itself runs on in the next ResumeFrameWaits.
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
