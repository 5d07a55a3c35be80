/*
 * Passes upload requests on to whichever function was installed last, and counts them.
 */
#include "economy/SaveUpload.h"

#include "engine/core/Log.h"
#include "framework/SingletonClass.h"

namespace kestova::SaveUpload {

namespace {
struct State : SingletonClass<State> {
    std::function<void(bool)> upload;
    int requests = 0;
};
}  // namespace

void Upload(bool force) {
    auto& state = State::Get();
    // Counted before the check, so a request that finds no synchroniser and is not sent still
    // shows up in Requests.
    ++state.requests;
    if (state.upload) return state.upload(force);
    engine::LogWarning("Saved game upload asked for with no synchroniser installed; not sent");
}

void Install(std::function<void(bool force)> upload) { State::Get().upload = std::move(upload); }
int Requests() { return State::Get().requests; }
void Reset() {
    State::Get().upload = {};
    State::Get().requests = 0;
}

}  // namespace kestova::SaveUpload
