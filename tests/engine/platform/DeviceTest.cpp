/*
 * Checks what Device reports about the machine, how it splits locale names and how it opens
 * addresses, through its public interface alone. Settings given to the constructor must come back
 * from the getters, while a value taken from the machine only has to be plausible, such as a
 * positive memory size. In the address test the quit handler and the log capture are in place
 * before the calls they observe.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using engine::Device;
using engine::DeviceSettings;

TEST(Device, ReportsSettingsAndStableIdentity) {
    Device device(
        {.applicationVersion = "1.2.3", .language = "de", .screenWidth = 720, .screenHeight = 1280});
    EXPECT_EQ(device.platformName(), "Android");
    EXPECT_EQ(device.applicationVersion(), "1.2.3");
    EXPECT_EQ(device.language(), "de");
    EXPECT_EQ(device.deviceUniqueIdentifier().size(), 32u);
    EXPECT_EQ(device.deviceUniqueIdentifier(), Device().deviceUniqueIdentifier()) << "same machine, same id";
    EXPECT_EQ(Device({.deviceId = "fixed"}).deviceUniqueIdentifier(), "fixed");
    EXPECT_FALSE(Device().applicationVersion().empty());
    EXPECT_GT(device.systemMemorySizeMb(), 0);
    EXPECT_FALSE(device.deviceModel().empty());
    EXPECT_FALSE(device.deviceName().empty());
    engine::Rect area = device.safeArea();
    EXPECT_EQ(area.width, 720);
    EXPECT_EQ(area.height, 1280);
}

TEST(Device, ParsesLocales) {
    // The codeset and the modifier are dropped: "en_US.UTF-8" gives "en" and "US", "sr_RS@latin"
    // gives "sr" and "RS". "C" and an empty locale fall back to "en" without a country.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"en_US.UTF-8", "en", "US"}, {"pt_BR", "pt", "BR"}, {"de", "de", ""}, {"C", "en", ""}, {"", "en", ""},
        {"sr_RS@latin", "sr", "RS"},
    };
    for (const auto& [locale, language, country] : cases) {
        EXPECT_EQ(Device::ParseLocale(locale), std::pair(language, country)) << locale;
    }
}

TEST(Device, HeadlessUrlOpenerLogsAndRecordsAndRefusesNonAddresses) {
    Device device;
    int quits = 0;
    device.SetQuitHandler([&] { ++quits; });
    engine::ScopedLogCapture log;
    EXPECT_TRUE(device.OpenURL("mailto:help@example.com?subject=a%20b"));
    EXPECT_TRUE(device.OpenURL("https://example.com/store"));
    // A refused string returns false and must stay out of the list checked below, which keeps the
    // accepted ones in call order.
    EXPECT_FALSE(device.OpenURL("--help"));
    EXPECT_FALSE(device.OpenURL("no scheme here"));
    EXPECT_EQ(device.openedUrls(), (std::vector<std::string>{"mailto:help@example.com?subject=a%20b",
                                                             "https://example.com/store"}));
    EXPECT_TRUE(log.Contains("https://example.com/store"));
    device.Quit();
    EXPECT_TRUE(device.quitRequested());
    EXPECT_EQ(quits, 1);
}
