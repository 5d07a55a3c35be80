/*
 * Turns a colour text into a Color, or into no value when the text is malformed. Text starting
 * with '#' is read as hex digits, anything else is looked up as a name; both ways end in a packed
 * 32-bit value that FromRgba unpacks.
 */
#include "engine/ui/HtmlColor.h"

#include <array>
#include <cctype>
#include <string>

namespace engine::ui {
namespace {

struct NamedColor {
    std::string_view name;
    uint32_t rgba;
};

// Values are packed as red, green, blue, alpha from the top byte down. Names must be lower case
// here, because the lookup lowers only the input.
constexpr std::array kNames{
    NamedColor{"red", 0xff0000ff},       NamedColor{"cyan", 0x00ffffff},
    NamedColor{"blue", 0x0000ffff},      NamedColor{"darkblue", 0x0000a0ff},
    NamedColor{"lightblue", 0xadd8e6ff}, NamedColor{"purple", 0x800080ff},
    NamedColor{"yellow", 0xffff00ff},    NamedColor{"lime", 0x00ff00ff},
    NamedColor{"fuchsia", 0xff00ffff},   NamedColor{"white", 0xffffffff},
    NamedColor{"silver", 0xc0c0c0ff},    NamedColor{"grey", 0x808080ff},
    NamedColor{"gray", 0x808080ff},      NamedColor{"black", 0x000000ff},
    NamedColor{"orange", 0xffa500ff},    NamedColor{"brown", 0xa52a2aff},
    NamedColor{"maroon", 0x800000ff},    NamedColor{"green", 0x008000ff},
    NamedColor{"olive", 0x808000ff},     NamedColor{"navy", 0x000080ff},
    NamedColor{"teal", 0x008080ff},      NamedColor{"aqua", 0x00ffffff},
    NamedColor{"magenta", 0xff00ffff},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Orange, 0xffa500ff, becomes red 1, green 165/255 or about 0.65, blue 0 and alpha 1.
Color FromRgba(uint32_t v) {
    return {((v >> 24) & 0xff) / 255.f, ((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f,
            (v & 0xff) / 255.f};
}

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text[0] != '#') {
        std::string lower(text);
        // The cast to unsigned char is needed because tolower is undefined for negative values.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const NamedColor& n : kNames) {
            if (n.name == lower) return FromRgba(n.rgba);
        }
        return std::nullopt;
    }
    std::string_view hex = text.substr(1);
    // Also rejects a lone '#', and the limit of eight digits keeps value within 32 bits.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : hex) {
        int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    if (hex.size() <= 4) {
        // Short forms repeat each digit: #f80 is #ff8800.
        uint32_t wide = 0;
        for (size_t i = 0; i < hex.size(); ++i) {
            // Takes digits from the left; multiplying by 17 doubles one, as 8 * 17 = 136 = 0x88.
            uint32_t d = (value >> (4 * (hex.size() - 1 - i))) & 0xf;
            wide = (wide << 8) | (d * 17);
        }
        value = wide;
    }
    // Without alpha digits the colour is opaque. The test uses the length of the text, so #f80, by
    // now 0xff8800, becomes 0xff8800ff.
    if (hex.size() == 3 || hex.size() == 6) value = (value << 8) | 0xff;
    return FromRgba(value);
}

}  // namespace engine::ui
