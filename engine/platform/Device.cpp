/*
 * Answers questions about the machine and the application from environment variables, system files
 * and the settings given at construction. The constructor settles version and locale once, while
 * machine name, model and memory are read anew at each call. OpenURL checks an address, records
 * it, then either logs it or starts the desktop opener. One lazily built instance serves the whole
 * program, and ResetForTests replaces it, which invalidates references obtained earlier.
 */
#include "engine/platform/Device.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "engine/core/Log.h"

#ifndef KESTOVA_APP_VERSION
#define KESTOVA_APP_VERSION "0.0.0"
#endif

extern char** environ;

namespace engine {
namespace {

std::unique_ptr<Device>& InstanceSlot() {
    static std::unique_ptr<Device> instance;
    return instance;
}

// A file that cannot be opened leaves the line empty, so callers test for an empty result and need
// no separate error path.
std::string FirstLine(const char* file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

std::string LocaleFromEnvironment() {
    // LC_ALL overrides the others, as POSIX orders them; a variable that is set but empty counts
    // as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

// "scheme:" as URLs start; also keeps an address from reading as an option of the opener.
bool HasScheme(const std::string& url) {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (size_t i = 1; i < colon; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

}  // namespace

Device::Device(DeviceSettings settings) : settings_(std::move(settings)) {
    if (settings_.applicationVersion.empty()) settings_.applicationVersion = KESTOVA_APP_VERSION;
    auto [language, country] = ParseLocale(LocaleFromEnvironment());
    // Language and country fall back separately, so a set language can be paired with the
    // environment's country.
    language_ = settings_.language.value_or(language);
    country_ = settings_.country.value_or(country);
}

std::string Device::machineText() const {
    std::string machine = FirstLine("/etc/machine-id");
    return machine.empty() ? deviceName() : machine;
}

Device& Device::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot = std::make_unique<Device>();
    return *slot;
}

void Device::ResetForTests(DeviceSettings settings) {
    InstanceSlot() = std::make_unique<Device>(std::move(settings));
}

std::pair<std::string, std::string> Device::ParseLocale(std::string_view locale) {
    // "pt_BR.UTF-8" is cut to "pt_BR", split at 2, and gives "pt" and "BR". A plain "de" has no
    // separator and gives "de" with an empty country.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {"en", ""};
    size_t split = locale.find_first_of("_-");
    std::string language(locale.substr(0, split));
    std::string country = split == std::string_view::npos ? "" : std::string(locale.substr(split + 1));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : country) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {language, country};
}

std::string Device::deviceModel() const {
    std::string model = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    return model.empty() ? "Linux PC" : model;
}

std::string Device::deviceName() const {
    char host[256] = {};
    // The last byte of the zeroed buffer is never offered to gethostname, so the text stays
    // terminated even if a long name is cut.
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) return "localhost";
    return host;
}

int Device::systemMemorySizeMb() const {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, since the byte count can exceed a 32-bit long: 4194304 pages of
    // 4096 bytes give 16384 MB.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

bool Device::OpenURL(const std::string& url) {
    if (!HasScheme(url)) {
        LogError("Refused to open \"" + url + "\": not an address");
        return false;
    }
    // Recorded before the launch, so the list also holds addresses whose opener failed to start,
    // but not refused ones.
    openedUrls_.push_back(url);
    if (settings_.headless) {
        LogInfo("Open URL: " + url);
        return true;
    }
    std::string program = "xdg-open";
    std::string argument = url;
    // The argument list needs writable strings and a closing null, hence the local copies.
    char* args[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, args, environ) != 0) {
        LogError("Cannot start xdg-open for " + url);
        return false;
    }
    // xdg-open hands over to the browser and returns quickly; reap it so it leaves no zombie.
    int status = 0;
    waitpid(pid, &status, 0);
    // An opener ended by a signal or with a nonzero exit code counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Device::Quit() {
    // Set before the handler runs, so a handler that asks quitRequested() already sees true.
    quitRequested_ = true;
    if (quitHandler_) quitHandler_();
}

void Device::SetScreenSize(int width, int height) {
    settings_.screenWidth = width;
    settings_.screenHeight = height;
}

Rect Device::safeArea() const {
    if (settings_.safeArea) return *settings_.safeArea;
    return Rect{0, 0, static_cast<float>(settings_.screenWidth), static_cast<float>(settings_.screenHeight)};
}

}  // namespace engine
