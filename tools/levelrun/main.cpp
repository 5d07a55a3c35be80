// levelrun: plays a level headless K times with a move policy and prints one CSV row per run.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>

#include "board/engine/host/BoardTemplates.h"
#include "board/model/ContentAssets.h"
#include "tools/levelrun/LevelRunner.h"

namespace {

int Usage(const std::string& why = "") {
    if (!why.empty()) std::cerr << "levelrun: " << why << "\n";
    std::cerr << "usage: levelrun --level N|PATH --seed S --runs K --policy random|greedy [--csv out.csv] "
                 "[--trace out.txt]\n";
    return 2;
}

bool IsDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A whole number in plain decimal digits that fits `out`; anything else (signs, spaces, fractions,
// a value out of range) is no number, so a typo never plays some other level or seed.
template <typename Number>
bool ParseWhole(const std::string& text, Number& out) {
    if (!IsDigits(text)) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Writes and flushes `text`; false when the stream has failed.
bool Emit(std::ostream& out, const std::string& text) {
    out << text;
    out.flush();
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::string level, policy = "greedy", csvPath, tracePath;
    uint64_t seed = 1;
    long long runs = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--level") {
            level = value;
        } else if (arg == "--seed") {
            if (!ParseWhole(value, seed))
                return Usage("--seed takes a whole number from 0 to 18446744073709551615");
        } else if (arg == "--runs") {
            if (!ParseWhole(value, runs) || runs < 1)
                return Usage("--runs takes a whole number of at least 1");
        } else if (arg == "--policy") {
            policy = value;
        } else if (arg == "--csv") {
            csvPath = value;
        } else if (arg == "--trace") {
            tracePath = value;
        } else {
            return Usage();
        }
    }
    if (level.empty() || (policy != "random" && policy != "greedy")) return Usage();
    // Run k plays seed + k; the last seed must still be a seed.
    if (uint64_t(runs - 1) > std::numeric_limits<uint64_t>::max() - seed)
        return Usage("--seed plus --runs passes the largest seed");

    kestova::RunOptions options;
    if (IsDigits(level)) {
        if (!ParseWhole(level, options.level)) return Usage("--level " + level + " is no level number");
    } else {
        options.levelFile = level;
    }
    options.policy = policy == "random" ? kestova::MovePolicy::Random : kestova::MovePolicy::Greedy;
    options.trace = !tracePath.empty();

    // Output files are opened first: a run that cannot be recorded is not played.
    std::ofstream csvFile, traceFile;
    auto open = [](std::ofstream& file, const std::string& path) {
        if (path.empty()) return true;
        file.open(path, std::ios::binary | std::ios::trunc);
        if (file) return true;
        std::cerr << "levelrun: cannot write " << path << "\n";
        return false;
    };
    if (!open(csvFile, csvPath) || !open(traceFile, tracePath)) return 3;
    // Every row reaches its files as its run ends, so a stopped job keeps what it played.
    bool written = true;
    auto fail = [&](const std::string& what) {
        if (written) std::cerr << "levelrun: cannot write " << what << "\n";
        written = false;
    };
    auto row = [&](const std::string& text) {
        if (!Emit(std::cout, text)) fail("standard output");
        if (!csvPath.empty() && !Emit(csvFile, text)) fail(csvPath);
    };
    row("run,seed,result,moves_used,moves_left,goals_left,specials,shuffles,cascades,game_seconds,frames\n");
    // The content folder and the level file are read once; every run shares them.
    kestova::BoardTemplates content(kestova::ContentAssets::DefaultContentDir());
    content.SkipSpritePixels(true);
    kestova::LevelCache levelRead;
    int wins = 0, watchdogs = 0;
    long long movesLeft = 0;
    for (long long run = 0; run < runs && written; ++run) {
        options.seed = seed + uint64_t(run);
        kestova::RunReport report = kestova::RunLevel(options, content, levelRead);
        if (report.refused) {
            std::cerr << "levelrun: level " << level << " is refused\n";
            return 2;
        }
        wins += report.won;
        watchdogs += report.watchdog;
        movesLeft += report.movesLeft;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", report.GameSeconds());
        row(std::to_string(run) + ',' + std::to_string(options.seed) + ',' + (report.won ? "won" : "lost") +
            ',' + std::to_string(report.movesUsed) + ',' + std::to_string(report.movesLeft) + ',' +
            std::to_string(report.goalsLeft) + ',' + std::to_string(report.specials) + ',' +
            std::to_string(report.shuffles) + ',' + std::to_string(report.cascades) + ',' + seconds + ',' +
            std::to_string(report.frames) + '\n');
        if (report.watchdog) std::cerr << "levelrun: run " << run << " tripped the watchdog\n";
        if (options.trace) {
            std::string text =
                "# run " + std::to_string(run) + " seed " + std::to_string(options.seed) + '\n';
            for (const std::string& line : report.trace) text += line + '\n';
            if (!Emit(traceFile, text)) fail(tracePath);
        }
    }
    if (!written) return 3;
    // The summary is for people reading the terminal; the CSV file holds rows only.
    char summary[160];
    std::snprintf(summary, sizeof summary, "# runs %lld, wins %d, win rate %.3f, mean moves left %.2f\n",
                  runs, wins, double(wins) / double(runs), double(movesLeft) / double(runs));
    if (!Emit(std::cout, summary)) return 3;
    return watchdogs ? 1 : 0;
}
