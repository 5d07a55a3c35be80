/*
 * Turns the argument list into an AppOptions in one pass from left to right, then checks which
 * options may stand together. The first bad argument ends the parse with a message and no options.
 * The combination checks wait until after the loop, so the order of options on the command line
 * does not matter to them.
 */
#include "app/AppOptions.h"

#include <charconv>

namespace kestova::app {
namespace {

// Succeeds when the whole text is one number that fits T. "12x" fails because the parse stops
// before the end, and so do an empty text, "+5", an overflowing value, and "-1" for the unsigned
// seed.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

const char* AppUsage() {
    return "usage: kestova [--help] [--headless] [--frames N] [--seed S] [--content DIR] [--screenshot OUT.png] [--level N] "
           "[--room ID] [--backend URL] [--data-dir DIR] [--ai-play N|LEVEL.json [--ai-runs K]]";
}

ParseResult ParseAppOptions(const std::vector<std::string>& args) {
    AppOptions o;
    bool aiRunsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like and moves i past it, so "--screenshot
        // --headless" names a file called "--headless". At the end of the list it returns false
        // and leaves out alone.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Both options and error stay empty here, so a caller must test help before it treats
            // missing options as a failure.
            ParseResult r;
            r.help = true;
            return r;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            // Negative counts are refused because -1 is the mark for "not given" that the checks
            // below rely on.
            if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 0)
                return {std::nullopt, "--frames needs a whole number of frames, 0 or more"};
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, o.seed))
                return {std::nullopt, "--seed needs an unsigned whole number"};
            // 0 is a valid seed, so the value alone could not show whether one was given.
            o.seedGiven = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshotPath)) return {std::nullopt, "--screenshot needs a file name"};
        } else if (a == "--level") {
            if (!value(v) || !ParseNumber(v, o.level) || o.level < 1)
                return {std::nullopt, "--level needs a level number, 1 or more"};
        } else if (a == "--room") {
            if (!value(o.room) || o.room.empty()) return {std::nullopt, "--room needs a room id"};
        } else if (a == "--backend") {
            if (!value(o.backend) || !(o.backend.starts_with("http://") || o.backend.starts_with("https://")) ||
                o.backend.find_first_of(" ?#") != std::string::npos)
                return {std::nullopt, "--backend needs an http:// or https:// address"};
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return {std::nullopt, "--data-dir needs a folder"};
        } else if (a == "--ai-play") {
            if (!value(o.aiPlay) || o.aiPlay.empty()) return {std::nullopt, "--ai-play needs a level number or a level file"};
        } else if (a == "--ai-runs") {
            if (!value(v) || !ParseNumber(v, o.aiRuns) || o.aiRuns < 0)
                return {std::nullopt, "--ai-runs needs a whole number of runs, 0 or more"};
            // aiRuns starts at 1, so this flag is what tells an explicit "--ai-runs 1" from the
            // default.
            aiRunsGiven = true;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return {std::nullopt, "--content needs a folder"};
        } else {
            return {std::nullopt, "unknown option " + a};
        }
    }
    if (!o.room.empty() && o.level > 0) return {std::nullopt, "--room and --level open different screens"};
    if (aiRunsGiven && o.aiPlay.empty()) return {std::nullopt, "--ai-runs goes with --ai-play"};
    if (!o.aiPlay.empty()) {
        // The series ends by itself; it plays from the title screen, not from a room or a level's popup.
        if (o.level > 0 || !o.room.empty() || !o.screenshotPath.empty() || o.frames >= 0)
            return {std::nullopt, "--ai-play plays from the title screen: leave out --level, --room, --screenshot and --frames"};
        // Returns ahead of the frame checks below, so --ai-play with --headless is accepted
        // without --frames.
        return {o, {}};
    }
    // Without a count the run lasts until its window closes, and a headless run has no window to
    // close.
    if (o.headless && o.frames < 0) return {std::nullopt, "--headless needs --frames N"};
    if (!o.screenshotPath.empty() && o.headless)
        return {std::nullopt, "--screenshot draws; leave out --headless"};
    if (!o.screenshotPath.empty() && o.frames < 0) return {std::nullopt, "--screenshot needs --frames N"};
    return {o, {}};
}

}  // namespace kestova::app
