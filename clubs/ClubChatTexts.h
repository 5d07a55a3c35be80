// How a chat line reads: its age, its text (typed, or a club event's coloured text) and its author.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Clock.h"
#include "protocol/Club.h"

namespace kestova {

class CityPlayer;

class ClubChatTexts {
public:
    static constexpr const char* kEventColour = "#FF007C";

    static std::string GetAgo(const Zandrell::ProtoData::Club::Message& message);
    // The age text of a line dated `ticks` read at `now`; ticks outside the calendar are clamped to it.
    static std::string Ago(std::int64_t ticks, engine::DateTime now);
    // A typed line unchanged; an event line as the coloured text of its key.
    static std::string GetContent(const Zandrell::ProtoData::Club::Message& message);
    // The key an event template reads as; "unsupported_message" for any template not known.
    static std::string EventKey(const std::string& templateText);
    static kestova::CityPlayer& CityPlayer(const Zandrell::ProtoData::Club::Message& message);
    static kestova::CityPlayer& CityPlayer(const Zandrell::ProtoData::Club::AskForHelp& forHelp);
};

}  // namespace kestova
