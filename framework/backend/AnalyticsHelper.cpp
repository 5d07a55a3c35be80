/*
 * Turns dictionaries of values into one table row, queues it in encoded form and sends the queue
 * from the front. Report merges and checks the entries, SendFirst posts the oldest row, and
 * OnReply either removes it and goes on or arms a timer for another try. The flag busy_ stays set
 * through sending and waiting, so one chain of sends runs at a time and rows keep their order. The
 * install identifier is separate and lives in the saved preferences.
 */
#include "framework/backend/AnalyticsHelper.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/DateTimeExtensions.h"
#include "framework/Guid.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SavedValue.h"
#include "framework/backend/ApiHelper.h"
#include "protocol/BaseResponse.h"
#include "protocol/ProtoDataUtility.h"
#include "protocol/Storage.h"

namespace kestova {

namespace {

std::optional<std::string> KeyText(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::optional<std::string> {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<V, bool>) {
                // Tested ahead of the integral branch, because bool is an integral type too and
                // would come out as "1" or "0".
                return std::string(v ? "True" : "False");
            } else if constexpr (std::is_same_v<V, engine::DateTime>) {
                return DateTimeExtensions::ToRoundTrip(v, engine::World::Current()->clock());
            } else if constexpr (std::is_integral_v<V>) {
                return std::to_string(v);
            } else {
                return SavedValue::Number(static_cast<double>(v)).dump();
            }
        },
        value);
}

// Takes the key out of the row when an entry of that name holds it; else the name is the key.
bool TakeKey(AnalyticsDict& merged, const std::string& name, std::string& key) {
    auto it = merged.find(name);
    if (it == merged.end()) {
        key = name;
        return true;
    }
    auto text = KeyText(it->second);
    // The key is left unset here, so the caller must give up the row.
    if (!text) return false;
    key = *text;
    // With entries day = 5 and score = 9, the name "day" gives the key "5" and leaves just score
    // for the payload.
    merged.erase(it);
    return true;
}

nlohmann::json Payload(const AnalyticsDict& merged) {
    // Starts as an object, so a row whose entries were all taken as keys is written as "{}" and
    // not as null.
    nlohmann::json payload = nlohmann::json::object();
    for (const auto& [name, value] : merged) {
        std::visit(
            [&, &name = name](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, bool>) {
                    payload[name] = v;
                } else if constexpr (std::is_arithmetic_v<V>) {
                    payload[name] = SavedValue::Number(static_cast<double>(v));
                }
            },
            value);
    }
    return payload;
}

}  // namespace

bool AnalyticsHelper::Report(const std::string& eventName, const std::string& partitionKey,
                             const std::string& rowKey, const std::vector<AnalyticsDict>& dicts) {
    AnalyticsDict merged;
    for (const auto& dict : dicts) {
        for (const auto& [name, value] : dict) {
            // A name already present is refused even when both values are equal; no dictionary
            // takes precedence over another.
            if (!merged.emplace(name, value).second) {
                engine::LogError("analytics " + eventName + ": the key " + name +
                                 " is given twice; row not sent");
                return false;
            }
        }
    }
    Zandrell::ProtoData::Storage::TableWriteRequest request;
    std::string partition, row;
    // Must run before Payload, since the entries used as keys are removed from merged here.
    if (!TakeKey(merged, partitionKey, partition) || !TakeKey(merged, rowKey, row)) {
        engine::LogError("analytics " + eventName + ": a key entry holds no value; row not sent");
        return false;
    }
    request.TableName = eventName;
    request.PartitionKey = partition;
    request.RowKey = row;
    request.Payload = Payload(merged).dump();
    // Encoded once, so a resend carries the same bytes as the first try.
    queue_.push_back(Zandrell::ProtoData::ProtoDataUtility::Serialize(request));
    // A row reported while another is in flight waits its turn instead of being dropped.
    if (!busy_) SendFirst();
    return true;
}

void AnalyticsHelper::SendFirst() {
    if (queue_.empty()) return;
    // Also set on the paths below that just wait, which keeps Report from starting a second chain.
    busy_ = true;
    auto& api = ApiHelper::Get();
    const std::string& url = api.settings().StorageServer;
    // A row is written for the player whose token it carries; until the first reply hands it over, it waits.
    if (!api.OwnToken()) {
        // Nothing was posted; this leaves the row in front and arms the resend timer.
        OnReply(false);
        return;
    }
    if (api.IsRunning(ApiHelper::CallIdentity(true, url, kTableWriteCommand))) {
        // Someone else's write to the same call holds it; try again after the usual wait.
        OnReply(false);
        return;
    }
    // The request is copied out of the queue, so the row is still there if this try fails.
    api.HttpPost(url, kTableWriteCommand, queue_.front(),
                 ApiHelper::TypedCallback<Zandrell::ProtoData::BaseResponse>(
                     [this](bool ok, std::optional<Zandrell::ProtoData::BaseResponse>) { OnReply(ok); }));
}

void AnalyticsHelper::OnReply(bool ok) {
    if (ok) {
        queue_.pop_front();
        // Cleared before the next send: with an empty queue SendFirst returns at once, and the
        // next Report must find the flag down.
        busy_ = false;
        SendFirst();
        return;
    }
    // The flag busy_ stays set during the wait, so rows reported meanwhile are queued behind this
    // one.
    DelayDo(engine::WaitForSeconds{kResendSeconds}, [this] { SendFirst(); });
}

std::string AnalyticsHelper::GetDataHashCode() {
    auto& store = PlayerPrefsHelper::Store();
    // Created on first use and saved at once, so later calls and later runs return the same
    // identifier.
    if (!store.HasKey(DeviceIdOnceInstall)) {
        store.SetString(DeviceIdOnceInstall, NewGuid());
        store.Save();
    }
    return store.GetString(DeviceIdOnceInstall);
}

std::string AnalyticsHelper::RefreshHashCode() {
    auto& store = PlayerPrefsHelper::Store();
    std::string id = NewGuid();
    // Replaces the saved identifier; GetDataHashCode returns the new one from now on.
    store.SetString(DeviceIdOnceInstall, id);
    store.Save();
    return id;
}

}  // namespace kestova
