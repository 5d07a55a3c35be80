#include "engine/ui/TextMarkup.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/HtmlColor.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {
namespace {

enum class TagKind { Bold, Italic, Color, Size, Material };

// Keeps the whole style from before the tag, so closing it needs no knowledge of what the tag
// changed.
struct OpenTag {
    TagKind kind;
    CharStyle before;
};

std::string Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

std::optional<float> ParseNumber(std::string_view v) {
    std::string s = Unquote(v);
    float out = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole string has to be a number: "12" passes and "12px" does not.
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return out;
}

struct QuadTag {
    float size = 0;
    // Negative means no material was given, and the quad then keeps the one around it.
    int material = -1;
    Rect uv{0, 0, 1, 1};
};

// Attributes of "quad k=v k=v /": false when one is unreadable.
bool ParseQuad(std::string_view body, QuadTag& out) {
    if (!body.empty() && body.back() == '/') body.remove_suffix(1);
    size_t p = 0;
    while (p < body.size()) {
        while (p < body.size() && body[p] == ' ') ++p;
        if (p >= body.size()) break;
        // Attributes end at a space even inside quotes, so a value cannot contain one.
        size_t end = body.find(' ', p);
        if (end == std::string_view::npos) end = body.size();
        std::string_view token = body.substr(p, end - p);
        p = end;
        size_t eq = token.find('=');
        if (eq == std::string_view::npos) return false;
        std::string_view key = token.substr(0, eq);
        auto value = ParseNumber(token.substr(eq + 1));
        if (!value) return false;
        if (key == "size")
            out.size = std::min(*value, static_cast<float>(kMaxMarkupSize));
        else if (key == "material")
            out.material = static_cast<int>(*value);
        else if (key == "x")
            out.uv.x = *value;
        else if (key == "y")
            out.uv.y = *value;
        else if (key == "width")
            out.uv.width = *value;
        else if (key == "height")
            out.uv.height = *value;
        else
            return false;
    }
    // The height is a divisor when the quad's width is worked out, so zero must not get through.
    return out.uv.width > 0 && out.uv.height > 0 && out.size >= 0;
}

void Mark(std::vector<CharStyle>& styles, size_t from, size_t to, const CharStyle& style) {
    for (size_t k = from; k < to; ++k) {
        styles[k] = style;
        styles[k].markup = true;
    }
}

}  // namespace

std::string LiteralText(std::string_view text) {
    std::u32string cps = DecodeUtf8(text);
    std::replace(cps.begin(), cps.end(), U'<', kLiteralLessThan);
    return EncodeUtf8(cps);
}

std::vector<CharStyle> ParseMarkup(std::u32string_view text, const CharStyle& base, bool richText) {
    std::vector<CharStyle> styles(text.size(), base);
    // Without rich text the tags are ordinary characters in the base style.
    if (!richText) return styles;
    std::vector<OpenTag> stack;
    CharStyle current = base;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != U'<') {
            styles[i++] = current;
            continue;
        }
        size_t close = text.find(U'>', i + 1);
        if (close == std::u32string_view::npos) {
            styles[i++] = current;
            continue;
        }
        std::string body = EncodeUtf8(text.substr(i + 1, close - i - 1));
        size_t end = close + 1;
        bool taken = false;
        if (!body.empty() && body[0] == '/') {
            std::string_view name = std::string_view(body).substr(1);
            std::optional<TagKind> kind;
            if (name == "b")
                kind = TagKind::Bold;
            else if (name == "i")
                kind = TagKind::Italic;
            else if (name == "color")
                kind = TagKind::Color;
            else if (name == "size")
                kind = TagKind::Size;
            else if (name == "material")
                kind = TagKind::Material;
            if (kind) {
                // Only the innermost open tag can be closed. In "<b><i>x</b>" the closing tag
                // meets an open italic, so it is shown as text and both styles go on.
                if (!stack.empty() && stack.back().kind == *kind) {
                    Mark(styles, i, end, current);
                    current = stack.back().before;
                    stack.pop_back();
                    taken = true;
                } else {
                    LogWarning("text markup: <" + body + "> closes no open tag; shown as text");
                }
            }
        } else {
            std::string_view b = body;
            size_t eq = b.find('=');
            // Without "=" the position is npos and the name is the whole body.
            std::string_view name = b.substr(0, eq);
            std::string_view value = eq == std::string_view::npos ? std::string_view{} : b.substr(eq + 1);
            CharStyle next = current;
            std::optional<TagKind> kind;
            if (b == "b") {
                kind = TagKind::Bold;
                // Setting a bit keeps the other one, so italic inside bold gives 3.
                next.fontStyle |= 1;
            } else if (b == "i") {
                kind = TagKind::Italic;
                next.fontStyle |= 2;
            } else if (name == "color" && eq != std::string_view::npos) {
                if (auto c = ParseHtmlColor(Unquote(value))) {
                    kind = TagKind::Color;
                    // Fading the label fades coloured text as well: a tag alpha of 0.5 on a base
                    // of 0.5 gives 0.25. The base is used and not the current style, so nested
                    // colours do not multiply.
                    next.color = {c->r, c->g, c->b, c->a * base.color.a};
                } else {
                    LogWarning("text markup: unreadable colour in <" + body + ">; shown as text");
                }
            } else if (name == "size" && eq != std::string_view::npos) {
                auto n = ParseNumber(value);
                if (n && *n > 0) {
                    kind = TagKind::Size;
                    // Capped before the conversion, then rounded: 17.6 becomes 18.
                    next.size = static_cast<int>(std::min(*n, static_cast<float>(kMaxMarkupSize)) + 0.5f);
                } else {
                    LogWarning("text markup: unreadable size in <" + body + ">; shown as text");
                }
            } else if (name == "material" && eq != std::string_view::npos) {
                auto n = ParseNumber(value);
                if (n && *n >= 0) {
                    kind = TagKind::Material;
                    next.material = static_cast<int>(*n);
                } else {
                    LogWarning("text markup: unreadable material in <" + body + ">; shown as text");
                }
            } else if (b.substr(0, 4) == "quad" && (b.size() == 4 || b[4] == ' ' || b[4] == '/')) {
                QuadTag q;
                q.size = static_cast<float>(current.size);
                if (ParseQuad(b.substr(4), q)) {
                    // Has to precede the owner's settings, because Mark overwrites the whole
                    // style. Only the "<" carries the quad; the rest of the tag has no width.
                    Mark(styles, i, end, current);
                    CharStyle& owner = styles[i];
                    owner.quad = true;
                    // The width follows the shape of the texture region: size 20 with a region 1
                    // wide and 0.5 high gives 40.
                    owner.quadWidth = std::min(q.size * q.uv.width / q.uv.height, static_cast<float>(kMaxMarkupSize));
                    owner.size = static_cast<int>(q.size + 0.5f);
                    owner.quadUv = q.uv;
                    if (q.material >= 0) owner.material = q.material;
                    // Nothing goes on the stack, since a quad stands alone and has no closing tag.
                    taken = true;
                } else {
                    LogWarning("text markup: unreadable <" + body + ">; shown as text");
                }
            }
            if (kind) {
                // The old style must be saved before next replaces it.
                stack.push_back({*kind, current});
                current = next;
                Mark(styles, i, end, current);
                taken = true;
            }
        }
        if (taken) {
            i = end;
        } else {
            // Only the "<" is used up, so the rest is scanned again and a later tag still counts:
            // in "a < b <i>c" the first "<" is text and the italic tag works.
            styles[i++] = current;
        }
    }
    // Tags left open need no handling; their style has simply run to the end of the text.
    return styles;
}

}  // namespace engine::ui
