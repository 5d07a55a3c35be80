/*
 * Measures time spent without focus: losing focus stamps the clock, and regaining it invokes the
 * waiting handlers with the elapsed seconds, then clears them.
 */
#include "framework/AppActiveHelper.h"

#include "engine/core/World.h"

namespace kestova {

void AppActiveHelper::Awake() {
    // Gives a focus notice that comes before any loss a start to measure from.
    LeaveDataTime = world().clock().Now();
    world().onFocus.Subscribe(*this, [this](bool focus) { OnApplicationFocus(focus); });
}

void AppActiveHelper::Append(std::function<void(float)> handler) {
    if (handler) _tamberEventFloat.Subscribe(*this, std::move(handler));
}

void AppActiveHelper::OnApplicationFocus(bool focus) {
    if (!focus) {
        LeaveDataTime = world().clock().Now();
        return;
    }
    const float away = static_cast<float>((world().clock().Now() - LeaveDataTime).TotalSeconds());
    _tamberEventFloat.Invoke(away);
    _tamberEventFloat.Clear();
}

}  // namespace kestova
