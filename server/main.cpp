// kestova-backend: the local back-end on 127.0.0.1, and the operator commands on its database.
//   kestova-backend [--port N] [--db FILE] [--content DIR] [--bundles DIR] [--port-file FILE] [caps and limits, see Usage]
//   kestova-backend notice [--db FILE] (--to PLAYER | --all) --content JSON [--tag TAG] [--expires-days N]
//                          [--platform NAME] [--max-version VERSION]
//   kestova-backend reports [--db FILE]
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "server/Backend.h"
#include "server/Database.h"
#include "server/HttpFront.h"

namespace {

namespace fs = std::filesystem;
using kestova::server::Backend;
using kestova::server::BackendOptions;

// Exit code for a bad command line. Serve, AddNotice and main return it through Usage, which keeps
// it apart from the 1 and 3 that main returns for exceptions.
constexpr int kUsage = 2;
// Ticks in one day: 864,000,000,000 over 86,400 seconds is 10,000,000 a second, so one tick is 100
// nanoseconds. It must stay in the unit of Backend::SystemTicks, to which it is added.
constexpr std::int64_t kDayTicks = 864'000'000'000;

int Usage(const std::string& message) {
    std::cerr << "kestova-backend: " << message << "\n"
              << "usage: kestova-backend [--port N] [--db FILE] [--content DIR] [--bundles DIR]\n"
              << "         [--port-file FILE]\n"
              << "         [--idle-timeout SECONDS] [--request-timeout SECONDS] [--max-connections N]\n"
              << "         [--connections-per-address N] [--workers N] [--players-per-address N]\n"
              << "         [--rows-per-address N] [--rows-per-player N]\n"
              << "       kestova-backend notice [--db FILE] (--to PLAYER | --all) --content JSON [--tag TAG]\n"
              << "                              [--expires-days N] [--platform NAME] [--max-version VERSION]\n"
              << "       kestova-backend reports [--db FILE]\n";
    return kUsage;
}

// Its data live apart from any game's data folder, so every player on the machine shares them.
fs::path DataDir() {
    // The first variable that is set and not empty wins, and an empty one counts as unset. This
    // one is used as it stands, while the next two get subfolders added. With none of them set,
    // the data goes under the current folder.
    if (const char* dir = std::getenv("KESTOVA_BACKEND_DIR"); dir && *dir) return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "kestova-backend";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "kestova-backend";
    return fs::current_path() / "kestova-backend";
}

// True only when the whole text is one number within low and high, both included. Text without a
// number and numbers too large for long long make stoll throw, which reads as false. On a range or
// trailing-text failure value has already been overwritten, so callers use it only after true.
bool ParseInt(const std::string& text, long long low, long long high, long long& value) {
    try {
        std::size_t used = 0;
        value = std::stoll(text, &used);
        // Stoll stops at the first character it can't use: "80x" gives 80 with used at 2, and the
        // size of 3 refuses it.
        return used == text.size() && value >= low && value <= high;
    } catch (const std::exception&) {
        return false;
    }
}

int Serve(const std::map<std::string, std::string>& flags) {
    BackendOptions options;
    options.database = flags.count("--db") ? fs::path(flags.at("--db")) : DataDir() / "backend.db";
    if (flags.count("--content")) options.content = flags.at("--content");
    if (flags.count("--bundles")) options.bundles = flags.at("--bundles");
    long long port = 0;
    if (flags.count("--port") && !ParseInt(flags.at("--port"), 0, 65535, port)) return Usage("bad --port");
    kestova::server::FrontOptions front;
    auto& limits = options.limits;
    struct Setting {
        const char* flag;
        long long low, high;
        std::function<void(int)> set;
    };
    // One row for each numeric flag, with its range and where it goes. The setters write into
    // front and options by reference, so the loop below must run before both are handed to the
    // servers. Only the last three take 0.
    const Setting settings[] = {
        {"--idle-timeout", 1, 86400, [&](int v) { front.idleTimeoutSeconds = v; }},
        {"--request-timeout", 1, 86400, [&](int v) { front.requestTimeoutSeconds = v; }},
        {"--max-connections", 1, 1'000'000, [&](int v) { front.maxConnections = static_cast<unsigned>(v); }},
        {"--connections-per-address", 1, 1'000'000,
         [&](int v) { front.connectionsPerAddress = static_cast<unsigned>(v); }},
        {"--workers", 1, 1024, [&](int v) { front.workers = static_cast<unsigned>(v); }},
        {"--players-per-address", 0, 1'000'000'000, [&](int v) { limits.playersPerAddress = v; }},
        {"--rows-per-address", 0, 1'000'000'000, [&](int v) { limits.rowsPerAddress = v; }},
        {"--rows-per-player", 0, 1'000'000'000, [&](int v) { limits.rowsPerPlayer = v; }},
    };
    for (const Setting& setting : settings) {
        // A flag that was not given leaves the default of its option untouched.
        if (!flags.count(setting.flag)) continue;
        long long value = 0;
        if (!ParseInt(flags.at(setting.flag), setting.low, setting.high, value))
            return Usage(std::string("bad ") + setting.flag);
        // The cast loses nothing, because the largest high in the table, 1,000,000,000, fits an
        // int. A new row must keep to that.
        setting.set(static_cast<int>(value));
    }
    // Every held connection is a file; the soft limit is often far below what the caps allow.
    rlimit files{};
    // Raises the soft limit to the hard one, which needs no privilege. If either call fails, the
    // server goes on with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Signals are taken by sigwait below, not by a handler on a server thread.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    // Must come before Backend and HttpFront are built: a new thread inherits the signal mask of
    // the one that starts it. A thread started earlier could still receive SIGTERM with its
    // default action, which would end the process without reaching Stop.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    Backend backend(std::move(options));
    // The handler keeps a reference to backend, so backend is declared first and destroyed last.
    kestova::server::HttpFront http([&backend](const kestova::server::Call& call) { return backend.Serve(call); },
                                    static_cast<int>(port), front);
    if (flags.count("--port-file")) {
        const fs::path file = flags.at("--port-file");
        // Written beside the target and then renamed over it, so that a process waiting for the
        // file doesn't read it half-written. The temporary stream closes at the end of its
        // statement, before the rename. The port is read from http, so this can only follow its
        // construction.
        const fs::path partial = file.string() + ".partial";
        std::ofstream(partial) << http.port() << "\n";
        fs::rename(partial, file);
    }
    std::cout << "kestova-backend: listening on http://127.0.0.1:" << http.port() << std::endl;
    int signal = 0;
    // Blocks the main thread until one of the three signals arrives. One sent during start-up
    // stayed pending because of the mask and is taken here at once.
    sigwait(&stop, &signal);
    http.Stop();
    std::cout << "kestova-backend: stopped" << std::endl;
    return 0;
}

int AddNotice(const std::map<std::string, std::string>& flags) {
    kestova::server::Notice notice;
    // A map holds a key at most once, so the counts are 0 or 1, and equal counts mean that both
    // flags or neither were given.
    if (flags.count("--to") == flags.count("--all")) return Usage("notice needs --to PLAYER or --all");
    if (flags.count("--to")) notice.receiverId = flags.at("--to");
    if (!flags.count("--content")) return Usage("notice needs --content JSON");
    notice.content = flags.at("--content");
    if (flags.count("--tag")) notice.tag = flags.at("--tag");
    if (flags.count("--platform")) notice.platform = flags.at("--platform");
    if (flags.count("--max-version")) notice.maxVersion = flags.at("--max-version");
    if (flags.count("--expires-days")) {
        long long days = 0;
        if (!ParseInt(flags.at("--expires-days"), 1, 36500, days)) return Usage("bad --expires-days");
        // Seven days add 6,048,000,000,000 ticks to the present. Even the limit of 36,500 days
        // adds only about 3.2e16, well within 64 bits. Without the flag, expiredTime keeps its
        // default.
        notice.expiredTime = Backend::SystemTicks() + days * kDayTicks;
    }
    BackendOptions options;
    options.database = flags.count("--db") ? fs::path(flags.at("--db")) : DataDir() / "backend.db";
    Backend backend(std::move(options));
    try {
        // Only a refusal of the notice's values, thrown as invalid_argument, becomes a usage
        // error. Other exceptions pass on to main.
        std::cout << backend.AddNotice(notice) << "\n";
    } catch (const std::invalid_argument& error) {
        return Usage(error.what());
    }
    return 0;
}

// Prints one line for each report, with tabs between time, player id, name and content.
int ListReports(const std::map<std::string, std::string>& flags) {
    BackendOptions options;
    options.database = flags.count("--db") ? fs::path(flags.at("--db")) : DataDir() / "backend.db";
    Backend backend(std::move(options));
    for (const auto& report : backend.Reports())
        std::cout << report.sendTime << "\t" << report.playerId << "\t" << report.playerName << "\t" << report.content
                  << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string mode = "serve";
    std::size_t at = 0;
    // The mode word counts only as the first argument. In "--db x notice", x becomes the value of
    // --db and notice is then refused as unexpected.
    if (!args.empty() && (args[0] == "notice" || args[0] == "reports")) mode = args[at++];
    std::map<std::string, std::string> flags;
    for (; at < args.size(); ++at) {
        const std::string& flag = args[at];
        if (flag == "--all") {
            // The only flag without a value: its presence in the map is what AddNotice looks at.
            flags[flag] = "";
        } else if (flag.starts_with("--") && at + 1 < args.size()) {
            // The next argument is the value whatever it looks like, and a repeated flag keeps its
            // last value. A flag at the very end has no value left and falls through to the usage
            // error.
            flags[flag] = args[++at];
        } else {
            return Usage("unexpected argument " + flag);
        }
    }
    try {
        if (mode == "notice") return AddNotice(flags);
        if (mode == "reports") return ListReports(flags);
        return Serve(flags);
    } catch (const kestova::server::NewerSchemaError& error) {
        std::cerr << "kestova-backend: " << error.what() << "\n";
        return 3;
    } catch (const std::exception& error) {
        std::cerr << "kestova-backend: " << error.what() << "\n";
        return 1;
    }
}
