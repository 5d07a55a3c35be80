// The server-corrected clock, the connection state and the server configuration with its cached copy.
#pragma once

#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "framework/GeneralConfigs.h"
#include "framework/SingletonBehaviour.h"
#include "framework/backend/Bytes.h"

namespace kestova {

class ServerHelper : public SingletonBehaviour<ServerHelper> {
public:
    static constexpr const char* server_config_file_name = "server.json";
    static constexpr int kGameConfigCommand = 101;

    // Device time plus the measured offset (zero until the first measurement).
    static engine::DateTime Now();
    static engine::DateTime UtcNow();

    bool IsConnect() const { return isConnect_; }
    const std::optional<ServerConfig>& Config() const { return config_; }
    engine::TimeSpan Offset() const { return offset_; }
    // Until the next successful time measurement replaces it.
    void SetOffset(engine::TimeSpan offset) { offset_ = offset; }

    // Loads the cached configuration, then measures the time and downloads the configuration.
    void Initialize();
    void SyncServerTime();
    void DownloadConfig();
    void OnFocusChanged(bool focused);

    // Seconds before the retry after `failures` failures in a row: 2, 4, 8 ... then 300.
    static float RetryWait(int failures);
    // The server date from the first eight bytes (little-endian 100 ns ticks since year 1, UTC).
    static std::optional<engine::DateTime> ParseServerTime(const Bytes& bytes);

    engine::Event<> onChanged;

protected:
    void Awake() override;

private:
    void OnTimeReply(bool ok, std::optional<Bytes> bytes);
    void OnConfigReply(bool ok, std::optional<Bytes> bytes);

    bool isConnect_ = false;
    std::optional<ServerConfig> config_;
    engine::TimeSpan offset_{};
    int syncTimeErrorCount_ = 0;
    int downloadConfigErrorCount_ = 0;
    engine::Subscription focus_;
};

}  // namespace kestova
