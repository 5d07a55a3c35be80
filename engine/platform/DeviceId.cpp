// The device id, worked out on first use: programs that never ask for it need no hash library.
#include "engine/platform/Device.h"

#include <mutex>

#include "engine/platform/Hash.h"

namespace engine {

const std::string& Device::deviceUniqueIdentifier() const {
    std::call_once(deviceIdOnce_, [this] {
        // Hashed so the raw machine id never leaves the machine.
        deviceId_ = settings_.deviceId ? *settings_.deviceId : Hash128Hex("kestova-device:" + machineText());
    });
    return deviceId_;
}

}  // namespace engine
