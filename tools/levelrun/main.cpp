// levelrun: plays a level headless K times with a move policy and prints one CSV row per run.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "board/engine/standin/StandinPieces.h"
#include "board/model/ContentAssets.h"
#include "tools/levelrun/LevelRunner.h"

namespace {

int Usage() {
    std::cerr << "usage: levelrun --level N|PATH --seed S --runs K --policy random|greedy [--csv out.csv] "
                 "[--trace out.txt]\n";
    return 2;
}

bool ParseInt(const std::string& text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0';
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.flush();
    if (out) return true;
    std::cerr << "levelrun: cannot write " << path << "\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string level, policy = "greedy", csvPath, tracePath;
    long long seed = 1, runs = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return Usage();
        const std::string value = argv[++i];
        if (arg == "--level") {
            level = value;
        } else if (arg == "--seed") {
            if (!ParseInt(value, seed)) return Usage();
        } else if (arg == "--runs") {
            if (!ParseInt(value, runs) || runs < 1) return Usage();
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

    kestova::RunOptions options;
    long long number = 0;
    if (ParseInt(level, number)) {
        options.level = int(number);
    } else {
        options.levelFile = level;
    }
    options.policy = policy == "random" ? kestova::MovePolicy::Random : kestova::MovePolicy::Greedy;
    options.trace = !tracePath.empty();

    std::ostringstream csv, trace;
    csv << "run,seed,result,moves_used,moves_left,goals_left,specials,shuffles,cascades,game_seconds,"
           "frames\n";
    // The content folder is read once; every run shares its templates and sprites.
    kestova::StandinTemplates content(kestova::ContentAssets::DefaultContentDir());
    int wins = 0, watchdogs = 0;
    long long movesLeft = 0;
    for (long long run = 0; run < runs; ++run) {
        options.seed = uint64_t(seed + run);
        kestova::RunReport report = kestova::RunLevel(options, content);
        if (report.refused) {
            std::cerr << "levelrun: level " << level << " is refused\n";
            return 2;
        }
        wins += report.won;
        watchdogs += report.watchdog;
        movesLeft += report.movesLeft;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", report.GameSeconds());
        csv << run << ',' << options.seed << ',' << (report.won ? "won" : "lost") << ',' << report.movesUsed
            << ',' << report.movesLeft << ',' << report.goalsLeft << ',' << report.specials << ','
            << report.shuffles << ',' << report.cascades << ',' << seconds << ',' << report.frames << '\n';
        if (report.watchdog) std::cerr << "levelrun: run " << run << " tripped the watchdog\n";
        if (options.trace) {
            trace << "# run " << run << " seed " << options.seed << '\n';
            for (const std::string& line : report.trace) trace << line << '\n';
        }
    }
    char summary[160];
    std::snprintf(summary, sizeof summary, "# runs %lld, wins %d, win rate %.3f, mean moves left %.2f", runs,
                  wins, double(wins) / double(runs), double(movesLeft) / double(runs));
    csv << summary << '\n';
    std::cout << csv.str();
    // An output file that cannot be written fails the command rather than passing for a clean run.
    bool written = true;
    if (!csvPath.empty()) written = WriteFile(csvPath, csv.str()) && written;
    if (!tracePath.empty()) written = WriteFile(tracePath, trace.str()) && written;
    if (!written) return 3;
    return watchdogs ? 1 : 0;
}
