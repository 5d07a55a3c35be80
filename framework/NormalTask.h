// A task that reports one typed result to its listeners and waits longer after each failed download.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "framework/BaseTask.h"

namespace kestova {

// The wait before attempt n+1 after n failures: min(3^n + 12, 300) seconds.
float DownloadRetrySeconds(int failures);
// The warning logged before such a wait.
std::string RetryWarningText(float seconds);

// T is pointer-like or optional: a result that tests false is absent.
template <class T>
class NormalTask : public BaseTask {
public:
    using Listener = std::function<void(BaseTask&, const T&)>;
    using ListenerId = uint64_t;

    T DefaultT{};
    engine::Event<BaseTask&, const T&> Changed;
    int32_t DelayNumber = 0;

    // A present result completes the task; an absent one leaves it running and its group blocked.
    void Invoke(T result) {
        if (static_cast<bool>(result)) {
            DelayNumber = 0;
            State = TaskState::Completed;
        }
        Changed.Invoke(*this, result);
        TryRun();
    }

    // A listener added after completion is also called at once, with DefaultT.
    ListenerId AddListener(Listener listener) {
        if (!listener) return 0;
        const ListenerId id = nextListener_++;
        listeners_.emplace(id, Changed.Subscribe(listener));
        if (State == TaskState::Completed) listener(*this, DefaultT);
        return id;
    }
    void RemoveListener(ListenerId id) { listeners_.erase(id); }
    void RemoveAllListeners() { listeners_.clear(); }

    engine::WaitForSeconds GetWaitForSeconds() {
        ++DelayNumber;
        const float seconds = DownloadRetrySeconds(DelayNumber);
        engine::LogWarning(RetryWarningText(seconds));
        return engine::WaitForSeconds{seconds};
    }

private:
    std::map<ListenerId, engine::Subscription> listeners_;
    ListenerId nextListener_ = 1;
};

}  // namespace kestova
