/*
 * Converts between "key_number" text and its two parts. "coins_5_x" gives key "coins" and number
 * 5; empty text, a missing second piece or a non-number leaves the number 0.
 */
#include "framework/DataInt.h"

#include "engine/core/Log.h"
#include "framework/TextParse.h"

namespace kestova {

DataInt::DataInt(std::string_view text) {
    if (text.empty()) return;
    const auto pieces = text::SplitAll(text, '_');
    key = pieces[0];
    if (pieces.size() >= 2) {
        if (auto n = text::ParseInt32(pieces[1])) {
            number = *n;
        } else {
            engine::LogError("DataInt: \"" + pieces[1] + "\" in \"" + std::string(text) +
                             "\" is not a number");
        }
    }
}

std::string DataInt::ToJson() const {
    return key + "_" + std::to_string(number);
}

}  // namespace kestova
