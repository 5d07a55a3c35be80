// The game's rich-text label: its own tags become text effects on its object, the engine's markup passes on.
#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"

namespace kestova {

class TextEffect;

class RichText : public engine::ui::Text {
public:
    // Pictures an inline image tag can show, by group name.
    struct SpriteGroup {
        std::string name;
        std::vector<engine::AssetRef<engine::Sprite>> sprites;
    };

    // How the parser makes an effect of one exact class.
    struct EffectType {
        const std::type_info* type = nullptr;
        TextEffect& (*create)(engine::GameObject& on) = nullptr;
    };
    template <class T>
    static const EffectType& EffectTypeOf() {
        static const EffectType type{&typeid(T),
                                     [](engine::GameObject& on) -> TextEffect& { return on.AddComponent<T>(); }};
        return type;
    }

    // The content as set, tags included; while the mesh is filled, the parsed text.
    const std::string& text() const override;
    // Every way a label's text is set (the base label, localisation, templates) lands here and is parsed.
    void SetText(std::string value) override;

    // Sets text that may hold "<img>": a rich label shows its picture there, a plain one the words only.
    static void SetTextOn(engine::ui::Text& label, std::string text);

    // Raised with a link's parameter when it is clicked; nothing else happens on a click.
    engine::Event<const std::string&>& onLink() { return onLink_; }

    // The group of that name, the one set last when there are several; null without one.
    const SpriteGroup* GetSpriteGroup(const std::string& name) const;
    void SetSpriteGroup(SpriteGroup group);

    // Parses the content again: effects go back to the pool and the ones the text needs are taken out.
    void UpdateText();
    TextEffect& AddEffect(const EffectType& type, int begin, int end, std::string param, int priority);

    const std::vector<engine::Handle<TextEffect>>& usedEffects() const { return used_; }
    const std::vector<engine::Handle<TextEffect>>& unusedEffects() const { return unused_; }
    bool geometryUpdating() const { return geometryUpdating_; }

    // The tag language: the game's tags are cut and become effects, the engine's stay in the text.
    class TagParser {
    public:
        struct Tag {
            std::string name;
            const EffectType* type = nullptr;  // none: engine markup, kept in the text
            bool strict = false;               // "=" starts a parameter read up to the next ">"
            bool enclosed = false;             // opens a range that "</name>" ends
            std::string replacement;           // put in the displayed text in place of the tag
            bool inbuilt() const { return type == nullptr; }
        };
        struct Element {
            const Tag* tag = nullptr;  // none for a cut
            int begin = 0;
            int end = 0;
            std::string param;
        };

        // The displayed text; sets the label's markup flag to the outcome and adds the effects found.
        // Unbalanced tags give the text back unchanged, with markup off and no effect.
        static std::string ParseText(RichText& richText, const std::string& text);

        // The tags that start with this character, in lookup order; null for none.
        static const std::vector<Tag>* TagsStartingWith(char32_t first);
        // Recognises a name at p (a prefix test); p moves past it.
        static bool CompareTag(const std::vector<Tag>& tags, const std::u32string& chars, size_t& p,
                               const Tag*& tag);
        // Recognises a whole opening tag from its name on; p moves past what was read.
        static bool CompleteTag(const std::vector<Tag>& tags, const std::u32string& chars, size_t& p,
                                std::string& param, const Tag*& tag);
    };

    static bool RegisterTemplateFields();

protected:
    void Awake() override;
    void BeforeLayout() override;
    void ModifyTextMesh(engine::ui::TextMesh& mesh) override;

private:
    std::string content_;
    std::string parsedFrom_;
    bool parsed_ = false;
    bool geometryUpdating_ = false;
    std::vector<engine::Handle<TextEffect>> used_;
    std::vector<engine::Handle<TextEffect>> unused_;
    std::vector<SpriteGroup> spriteGroups_;
    engine::Event<const std::string&> onLink_;
};

inline const bool kestovaRegisteredRichText = RichText::RegisterTemplateFields();

}  // namespace kestova

namespace engine {
// Template shape of an image group: {"name": "...", "sprites": ["Sprites/a.png", ...]}.
template <>
struct FieldCodec<kestova::RichText::SpriteGroup> {
    static bool Read(const nlohmann::json& j, kestova::RichText::SpriteGroup& out, FieldReadContext& ctx);
    static void Write(const kestova::RichText::SpriteGroup& value, nlohmann::json& out,
                      FieldWriteContext& ctx);
};
}  // namespace engine
