// What the game asks of the device and the application: identity, platform, locale, screen, URL opening,
// quit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct DeviceSettings {
    // The platform name the game reports to its back-end and uses as the bundle root.
    std::string platformName = "Android";
    std::string applicationVersion;  // empty: the build's version
    std::string applicationIdentifier = "com.kestova.game";
    std::optional<std::string> deviceId;  // unset: derived from the machine id
    std::optional<std::string> language;  // ISO 639-1, unset: from the locale environment
    std::optional<std::string> country;   // ISO 3166-1, unset: from the locale environment
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::optional<Rect> safeArea;  // unset: the whole screen
    // Without a display the URL opener only logs and records.
    bool headless = true;
};

class Device {
public:
    explicit Device(DeviceSettings settings = {});

    static Device& Instance();
    static void ResetForTests(DeviceSettings settings = {});

    // 32 lower-case hexadecimal digits, the same on every run on this machine.
    const std::string& deviceUniqueIdentifier() const;
    std::string deviceModel() const;
    std::string deviceName() const;
    int systemMemorySizeMb() const;
    const std::string& platformName() const { return settings_.platformName; }
    const std::string& applicationVersion() const { return settings_.applicationVersion; }
    const std::string& applicationIdentifier() const { return settings_.applicationIdentifier; }
    const std::string& language() const { return language_; }
    const std::string& country() const { return country_; }

    // Hands the address to the desktop's opener as one argument, no shell. Refuses text without a scheme.
    bool OpenURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    // Asks the application loop to end.
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    void SetQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }

    int screenWidth() const { return settings_.screenWidth; }
    int screenHeight() const { return settings_.screenHeight; }
    void SetScreenSize(int width, int height);
    Rect safeArea() const;
    // Seconds before the screen dims; negative never dims.
    int sleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int seconds) { sleepTimeout_ = seconds; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    // Splits a locale text such as "pt_BR.UTF-8" into "pt" and "BR"; "C" and "POSIX" give "en" and "".
    static std::pair<std::string, std::string> ParseLocale(std::string_view locale);

private:
    // The machine's own id, else its name: what the device id is derived from.
    std::string machineText() const;

    DeviceSettings settings_;
    mutable std::once_flag deviceIdOnce_;
    mutable std::string deviceId_;
    std::string language_;
    std::string country_;
    std::vector<std::string> openedUrls_;
    std::function<void()> quitHandler_;
    bool quitRequested_ = false;
    int sleepTimeout_ = -1;
    int targetFrameRate_ = 60;
};

}  // namespace engine
