/*
 * Turns the game's own tags in a label's text into effects that alter its mesh. SetText stores the
 * content and calls UpdateText, which pools the effects in use, lets ParseText build the displayed
 * text and claim an effect for each range found, then disables those left in the pool. When the
 * mesh is filled, ModifyTextMesh runs the claimed effects in sorted order. Ranges count decoded
 * characters of the displayed text, not bytes, and include both ends. BeforeLayout parses again
 * when the content differs from what was last parsed.
 */
#include "ui/RichText.h"

#include <algorithm>
#include <map>
#include <stack>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/FieldText.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Utf8.h"
#include "ui/TextEffect.h"
#include "ui/TextEffects.h"

namespace kestova {

using engine::ui::DecodeUtf8;
using engine::ui::EncodeUtf8;

namespace {

using Tag = RichText::TagParser::Tag;
using Element = RichText::TagParser::Element;

// Order within a letter matters, because CompareTag takes the first name that fits: with "c" ahead
// of "color", "<color=red>" would match "c" and then fail on the "o". The table is built once and
// never changed, so ParseText can keep pointers to its tags and compare them to pair an opening
// tag with its closing one.
const std::map<char32_t, std::vector<Tag>>& TagDefines() {
    static const std::map<char32_t, std::vector<Tag>> defines = [] {
        using T = RichText;
        std::map<char32_t, std::vector<Tag>> d;
        d[U'a'] = {{"a", &T::EffectTypeOf<Link>(), true, true, ""}};
        d[U'b'] = {{"b", nullptr, false, true, ""}};
        d[U'c'] = {{"color", nullptr, true, true, ""}, {"c", &T::EffectTypeOf<Colour>(), true, true, ""}};
        d[U'g'] = {{"g", &T::EffectTypeOf<Gradient>(), true, true, ""}};
        d[U'i'] = {{"img", &T::EffectTypeOf<Emoji>(), true, false, "<quad />"}, {"i", nullptr, false, true, ""}};
        d[U'm'] = {{"material", nullptr, true, true, ""}};
        d[U'q'] = {{"quad", nullptr, false, false, ""}};
        d[U's'] = {{"size", nullptr, true, true, ""}, {"s", &T::EffectTypeOf<Strike>(), true, true, ""}};
        d[U'u'] = {{"u", &T::EffectTypeOf<Underline>(), true, true, ""}};
        d[U'w'] = {{"w", &T::EffectTypeOf<Wobbly>(), true, true, ""}};
        return d;
    }();
    return defines;
}

int Length(const std::string& utf8) { return static_cast<int>(DecodeUtf8(utf8).size()); }

}  // namespace

const std::vector<Tag>* RichText::TagParser::TagsStartingWith(char32_t first) {
    const auto& defines = TagDefines();
    auto it = defines.find(first);
    return it == defines.end() ? nullptr : &it->second;
}

// The first letter is not compared, as the caller has already chosen the list by it. On success p
// stands on the character after the name, which the length test guarantees is there to read; on
// failure p is unchanged.
bool RichText::TagParser::CompareTag(const std::vector<Tag>& tags, const std::u32string& chars, size_t& p,
                                     const Tag*& tag) {
    for (const Tag& candidate : tags) {
        const std::string& name = candidate.name;
        // At least one character must follow the name.
        if (chars.size() - p <= name.size()) continue;
        bool same = true;
        for (size_t k = 1; k < name.size() && same; ++k) same = chars[p + k] == static_cast<char32_t>(name[k]);
        if (!same) continue;
        tag = &candidate;
        p += name.size();
        return true;
    }
    return false;
}

// A false result can still leave p past the name or the "=", and ParseText then treats what was
// passed as plain text. For "<bold>" the name "b" fits, "o" is neither ">" nor "=", and scanning
// resumes at the "o" with "<b" counted as two characters. A tag that is not strict succeeds right
// after "=", leaving the rest as text.
bool RichText::TagParser::CompleteTag(const std::vector<Tag>& tags, const std::u32string& chars, size_t& p,
                                      std::string& param, const Tag*& tag) {
    param.clear();
    if (!CompareTag(tags, chars, p, tag)) return false;
    if (chars[p] == U'>') {
        ++p;
        return true;
    }
    if (chars[p] != U'=') return false;
    ++p;
    if (!tag->strict) return true;
    size_t close = chars.find(U'>', p);
    if (close == std::u32string::npos) return false;
    param = EncodeUtf8(chars.substr(p, close - p));
    p = close + 1;
    return true;
}

// Walks the source with i while out counts positions in the displayed text, engine markup
// included. For "Hi <c=red>yo</c>" the opening tag is cut from 3 to 10 and pushed with begin 3;
// "yo" brings out to 5; the closing tag is cut from 12 to 16 and records the range 3 to 4 with
// "red". The result is "Hi yo".
std::string RichText::TagParser::ParseText(RichText& richText, const std::string& text) {
    std::vector<Element> tagList;
    std::vector<Element> cuts;
    std::stack<Element> open;
    const std::u32string chars = DecodeUtf8(text);
    const size_t n = chars.size();
    size_t i = 0;
    int out = 0;
    bool ok = true;
    while (i < n && ok) {
        if (chars[i] != U'<') {
            ++i;
            ++out;
            continue;
        }
        if (i + 1 >= n) break;
        const char32_t c = chars[i + 1];
        if (const std::vector<Tag>* tags = TagsStartingWith(c)) {
            size_t p = i + 1;
            std::string param;
            const Tag* tag = nullptr;
            if (!CompleteTag(*tags, chars, p, param, tag)) {
                out += static_cast<int>(p - i);
                i = p;
                continue;
            }
            if (tag->enclosed) open.push({tag, out, 0, param});
            if (tag->inbuilt()) {
                out += static_cast<int>(p - i);
            } else {
                // A cut reuses Element differently from tagList: begin and end are source
                // positions with end exclusive, and param holds the replacement text.
                cuts.push_back({nullptr, static_cast<int>(i), static_cast<int>(p), tag->replacement});
                const int length = Length(tag->replacement);
                // A tag without a closing partner covers its own replacement: "<quad />" has 8
                // characters, so an image tag met at out 4 gets the range 4 to 11.
                if (!tag->enclosed && length > 0) tagList.push_back({tag, out, out + length - 1, param});
                out += length;
            }
            i = p;
            continue;
        }
        if (c == U'/' && i + 2 < n) {
            if (const std::vector<Tag>* tags = TagsStartingWith(chars[i + 2])) {
                size_t p = i + 2;
                const Tag* tag = nullptr;
                if (CompareTag(*tags, chars, p, tag) && chars[p] == U'>') {
                    ++p;
                    // A closing tag must match the innermost open one. Engine tags are on the same
                    // stack, so crossing a game tag with "<b>" also fails the whole text.
                    if (open.empty() || open.top().tag != tag) {
                        ok = false;
                        break;
                    }
                    Element top = open.top();
                    open.pop();
                    if (tag->inbuilt()) {
                        out += static_cast<int>(p - i);
                    } else {
                        cuts.push_back({nullptr, static_cast<int>(i), static_cast<int>(p), ""});
                        // With nothing between the tags the range would end before it begins, so
                        // no effect is recorded.
                        if (top.begin < out) tagList.push_back({tag, top.begin, out - 1, top.param});
                    }
                    i = p;
                    continue;
                }
            }
        }
        ++i;
        ++out;
    }
    ok = ok && open.empty();
    richText.richText = ok;
    if (!ok) return text;

    std::string shown = text;
    if (!cuts.empty()) {
        std::u32string built;
        int from = 0;
        for (const Element& cut : cuts) {
            built.append(chars, static_cast<size_t>(from), static_cast<size_t>(cut.begin - from));
            if (!cut.param.empty()) built += DecodeUtf8(cut.param);
            from = cut.end;
        }
        built.append(chars, static_cast<size_t>(from), n - static_cast<size_t>(from));
        shown = EncodeUtf8(built);
    }
    // Effects are added only after the whole text has parsed, so a failed parse claims none. The
    // index k becomes the priority; enclosed tags are recorded when they close, so an inner range
    // has a lower number than the one around it.
    for (int k = static_cast<int>(tagList.size()) - 1; k >= 0; --k) {
        const Element& e = tagList[static_cast<size_t>(k)];
        richText.AddEffect(*e.tag->type, e.begin, e.end, e.param, k);
    }
    return shown;
}

// Effects that read the text while changing the mesh must see the string their ranges index, not
// the content with its tags.
const std::string& RichText::text() const {
    return geometryUpdating_ ? displayedText() : content_;
}

void RichText::SetText(std::string value) {
    if (value.empty()) {
        if (content_.empty() && parsed_) return;
        content_.clear();
        SetVerticesDirty();
        UpdateText();
        return;
    }
    // Equal text is skipped only once something has been parsed, since a template can fill
    // content_ without parsing it.
    if (value == content_ && parsed_) return;
    content_ = std::move(value);
    SetVerticesDirty();
    SetLayoutDirty();
    UpdateText();
}

void RichText::SetTextOn(engine::ui::Text& label, std::string text) {
    if (!dynamic_cast<RichText*>(&label)) {
        // The forms with a space go first so that one space leaves with the mark: "Win <img> 5"
        // becomes "Win 5", where removing "<img>" alone would leave two spaces.
        for (const std::string_view mark : {" <img>", "<img> ", "<img>"})
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, mark.size());
    }
    label.SetText(std::move(text));
}

const RichText::SpriteGroup* RichText::GetSpriteGroup(const std::string& name) const {
    // Searching from the back lets a later group override an earlier one of the same name, which
    // stays stored. The returned pointer goes into the vector, so adding a group can invalidate
    // it.
    for (auto it = spriteGroups_.rbegin(); it != spriteGroups_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

void RichText::SetSpriteGroup(SpriteGroup group) {
    spriteGroups_.push_back(std::move(group));
    SetVerticesDirty();
}

// Effects must return to the pool before parsing so that AddEffect can reuse them, and the
// leftovers can be disabled only afterwards. Null handles are dropped on the way.
void RichText::UpdateText() {
    for (const auto& effect : used_)
        if (effect) unused_.push_back(effect);
    used_.clear();
    parsedFrom_ = content_;
    parsed_ = true;
    SetDisplayedText(content_.empty() ? std::string() : TagParser::ParseText(*this, content_));
    for (const auto& effect : unused_)
        if (effect && effect->enabled()) effect->SetEnabled(false);
}

// Reuses the most recently pooled effect of exactly the requested class, a derived one not
// counting, and creates one only when none is found. Either way the range, parameter and priority
// are set anew.
TextEffect& RichText::AddEffect(const EffectType& type, int begin, int end, std::string param, int priority) {
    TextEffect* effect = nullptr;
    for (auto it = unused_.rbegin(); it != unused_.rend(); ++it) {
        TextEffect* candidate = it->get();
        if (candidate == nullptr || typeid(*candidate) != *type.type) continue;
        effect = candidate;
        // The base of a reverse iterator lies one element further on, so it is advanced first to
        // erase the element just found. The loop must end after this, as the erase invalidates the
        // iterator.
        unused_.erase(std::next(it).base());
        effect->SetEnabled(true);
        break;
    }
    if (effect == nullptr) effect = &type.create(gameObject());
    effect->Set(begin, end, std::move(param), priority);
    used_.push_back(engine::Handle<TextEffect>(effect));
    return *effect;
}

void RichText::Awake() {
    Text::Awake();
    BeforeLayout();
}

void RichText::BeforeLayout() {
    // Content written by a template is parsed the first time it is needed.
    if (!parsed_ || parsedFrom_ != content_) UpdateText();
}

void RichText::ModifyTextMesh(engine::ui::TextMesh& mesh) {
    if (mesh.font == nullptr) return;
    geometryUpdating_ = true;
    std::vector<TextEffect*> effects;
    for (const auto& effect : used_)
        if (effect) effects.push_back(effect.get());
    // The stable sort keeps effects that compare equal in the order they were added.
    std::stable_sort(effects.begin(), effects.end(),
                     [](const TextEffect* a, const TextEffect* b) { return a->CompareTo(*b) < 0; });
    for (TextEffect* effect : effects) effect->ModifyMesh(mesh);
    geometryUpdating_ = false;
}

bool RichText::RegisterTemplateFields() {
    auto b = engine::ComponentRegistry::Default().Register<RichText>("RichText");
    GraphicFields(b);
    // The template writes content_ directly, bypassing SetText; the check in BeforeLayout picks up
    // such text.
    b.Field("text", &RichText::content_)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("alignment", &Text::alignment)
        .Field("wrap", &Text::wrap)
        .Field("bestFit", &Text::bestFit)
        .Field("minSize", &Text::minSize)
        .Field("maxSize", &Text::maxSize)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("spriteGroups", &RichText::spriteGroups_);
    return true;
}

}  // namespace kestova

namespace engine {

// The group is built aside and moved out at the end, so a failed read leaves the target untouched.
// A string name is required, while missing sprites give an empty group.
bool FieldCodec<kestova::RichText::SpriteGroup>::Read(const nlohmann::json& j, kestova::RichText::SpriteGroup& out,
                                                      FieldReadContext& ctx) {
    if (!j.is_object() || !j.value("name", nlohmann::json()).is_string()) return false;
    kestova::RichText::SpriteGroup group;
    group.name = j["name"].get<std::string>();
    if (j.contains("sprites") && !FieldCodec<std::vector<AssetRef<Sprite>>>::Read(j["sprites"], group.sprites, ctx))
        return false;
    out = std::move(group);
    return true;
}

void FieldCodec<kestova::RichText::SpriteGroup>::Write(const kestova::RichText::SpriteGroup& value,
                                                       nlohmann::json& out, FieldWriteContext& ctx) {
    out = {{"name", value.name}, {"sprites", FieldText(value.sprites, ctx)}};
}

}  // namespace engine
