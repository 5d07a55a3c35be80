// Analytics rows to the storage service, one at a time, resent until accepted; and the per-install
// identifier.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Clock.h"
#include "framework/SingletonBehaviour.h"
#include "framework/backend/Bytes.h"

namespace kestova {

// monostate is an entry without a value; a date is kept out of the payload.
using AnalyticsValue = std::variant<std::monostate, std::string, std::int64_t, std::int32_t, float, double,
                                    bool, engine::DateTime>;
using AnalyticsDict = std::map<std::string, AnalyticsValue>;

class AnalyticsHelper : public SingletonBehaviour<AnalyticsHelper> {
public:
    static constexpr const char* DeviceIdOnceInstall = "_DeviceId_OnceInstall";
    static constexpr int kTableWriteCommand = 101;
    static constexpr float kResendSeconds = 10.0f;

    // Queues the row; false (logged, nothing sent) when a key repeats across the dictionaries or a key
    // entry holds no value.
    bool Report(const std::string& eventName, const std::string& partitionKey, const std::string& rowKey,
                const std::vector<AnalyticsDict>& dicts);

    static std::string GetDataHashCode();
    static std::string RefreshHashCode();

    size_t pendingCount() const { return queue_.size(); }

private:
    void SendFirst();
    void OnReply(bool ok);

    // Encoded table-write requests, oldest first; the first one is in flight or waiting for its resend.
    std::deque<Bytes> queue_;
    bool busy_ = false;
};

}  // namespace kestova
