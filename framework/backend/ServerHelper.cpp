/*
 * Keeps the game's clock close to the server's and its configuration current, each through a
 * request that retries itself. A good time reply stores the difference from the device clock in
 * offset_, which the static Now and UtcNow add to every reading. A failed or unusable reply waits
 * for RetryWait's seconds and asks again, with a separate failure count for each request.
 * Regaining focus measures the time anew.
 */
#include "framework/backend/ServerHelper.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/DateTimeExtensions.h"
#include "framework/backend/ApiHelper.h"

namespace kestova {

void ServerHelper::Awake() {
    focus_ = world().onFocus.Subscribe([this](bool focused) { OnFocusChanged(focused); });
}

engine::DateTime ServerHelper::Now() {
    return engine::World::Current()->clock().Now() + Get().offset_;
}

engine::DateTime ServerHelper::UtcNow() {
    return engine::World::Current()->clock().UtcNow() + Get().offset_;
}

float ServerHelper::RetryWait(int failures) {
    // Seven failures give 2^8 = 256 seconds; eight would give 512, so from there the cap is
    // returned directly and large counts never reach pow.
    if (failures >= 8) return 300.0f;
    return std::min(std::pow(2.0f, static_cast<float>(failures + 1)), 300.0f);
}

std::optional<engine::DateTime> ServerHelper::ParseServerTime(const Bytes& bytes) {
    if (bytes.size() < 8) return std::nullopt;
    std::uint64_t value = 0;
    // Runs from the last of the eight bytes to the first, so byte 0 ends lowest: 00 01 followed by
    // six zeros gives 256. Bytes after the eighth are ignored.
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[static_cast<size_t>(i)];
    const auto ticks = static_cast<std::int64_t>(value);
    // A value with its top bit set turns negative in the cast, so this refuses it along with those
    // past the last valid date.
    if (ticks < 0 || ticks > engine::DateTime::kMaxTicks) return std::nullopt;
    return engine::DateTime{ticks, engine::DateTimeKind::Utc};
}

void ServerHelper::Initialize() {
    // The cached copy is in place before the download starts and stays in use if that fails.
    config_ = ServerConfig::GetPersistent(server_config_file_name);
    SyncServerTime();
    DownloadConfig();
}

void ServerHelper::SyncServerTime() {
    // The state reads as disconnected from here until a valid time arrives.
    isConnect_ = false;
    ApiHelper::Get().HttpGet(ApiHelper::Get().settings().SyncTimeServer, std::nullopt, std::nullopt,
                             ApiHelper::RawCallback([this](bool ok, std::optional<Bytes> bytes) {
                                 OnTimeReply(ok, std::move(bytes));
                             }));
}

void ServerHelper::OnTimeReply(bool ok, std::optional<Bytes> bytes) {
    std::optional<engine::DateTime> server;
    if (ok && bytes) {
        server = ParseServerTime(*bytes);
        if (!server)
            engine::LogError("time service: not a tick count (" + std::to_string(bytes->size()) + " bytes)");
    }
    if (server) {
        isConnect_ = true;
        syncTimeErrorCount_ = 0;
        // With the server at 12:00:05 and the device at 12:00:00 the offset is +5 seconds. It is
        // set before onChanged, so listeners already read the corrected time.
        offset_ = *server - world().clock().UtcNow();
        engine::LogInfo("#########ServerTime: " + DateTimeExtensions::ToRoundTrip(*server, world().clock()));
        onChanged.Invoke();
        return;
    }
    // Taken before the count goes up, so the first failure waits 2 seconds and the second 4.
    const float wait = RetryWait(syncTimeErrorCount_);
    ++syncTimeErrorCount_;
    DelayDo(engine::WaitForSeconds{wait}, [this] { SyncServerTime(); });
}

void ServerHelper::DownloadConfig() {
    ApiHelper::Get().HttpGet(ApiHelper::Get().settings().GameConfigServer, kGameConfigCommand, std::nullopt,
                             ApiHelper::RawCallback([this](bool ok, std::optional<Bytes> bytes) {
                                 OnConfigReply(ok, std::move(bytes));
                             }));
}

void ServerHelper::OnConfigReply(bool ok, std::optional<Bytes> bytes) {
    if (ok && bytes) {
        downloadConfigErrorCount_ = 0;
        const std::string text(bytes->begin(), bytes->end());
        engine::JsonCheck check;
        auto json = engine::ParseBounded(engine::JsonKind::BackendReply, text, &check);
        // Only an object replaces the cached copy; anything else keeps the last good configuration.
        if (check.ok() && json.is_object()) {
            ServerConfig record = ServerConfig::FromText(text, server_config_file_name);
            // Saved before the move below, which may empty the record.
            record.Save(server_config_file_name);
            config_ = std::move(record);
            return;
        }
        engine::LogError("game configuration: the reply " +
                         (check.ok() ? std::string("is not a JSON object") : "is refused: " + check.reason));
    }
    const float wait = RetryWait(downloadConfigErrorCount_);
    ++downloadConfigErrorCount_;
    DelayDo(engine::WaitForSeconds{wait}, [this] { DownloadConfig(); });
}

void ServerHelper::OnFocusChanged(bool focused) {
    onChanged.Invoke();
    // Both gaining and losing focus restart the backoff, so the next failure waits 2 seconds
    // again.
    syncTimeErrorCount_ = 0;
    if (focused) SyncServerTime();
}

}  // namespace kestova
