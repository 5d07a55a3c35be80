/*
 * Builds templates from JSON, makes live copies of them in a headless world and checks what
 * arrives. The test components hold one field for each sort of value tried here, and a registry
 * maps the names in the JSON to those fields. Parsing and copying are separate steps: one template
 * is copied several times, and between copies a test may swap the registry's resolver or register
 * a type again to see that the next copy follows. Text that can't become a template is checked
 * through the captured log, and the last part loads templates from a temporary folder.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/JsonText.h"

using namespace engine;
using kestova::testing::HeadlessWorld;
using kestova::testing::ParseJson;
using nlohmann::json;

namespace {

// Templates store a direction as its number, counted from zero in this order, so the 2 in BombJson
// arrives as Left. Reordering the names changes what existing numbers mean.
enum class Direction { Up, Down, Left, Right };

struct Sprite {
    std::string file;
};

// Carries one member per kind of value that BombJson sets: plain numbers, text, vectors, lists, an
// enum, a reference to another object and an asset.
class Piece : public Component {
public:
    bool isVertical = false;
    int score = 0;
    float speed = 0;
    std::string label;
    Vec2 offset;
    Vec3 target;
    Color tint;
    Direction direction = Direction::Up;
    std::vector<int> steps;
    std::vector<Vec3> path;
    Handle<GameObject> partner;
    AssetRef<Sprite> sprite;
    // Not registered as a field, so no template can set it. It stays false until Awake has run
    // with score already at 7, which shows both that Awake ran and that the fields were filled
    // before it.
    bool scoreSeenInAwake = false;

    void Awake() override { scoreSeenInAwake = score == 7; }
};

// Sits on a child in BombJson and points back up at a Piece, so it covers references to a
// component rather than to a game object, and assets that are templates themselves.
class Outline : public Component {
public:
    Handle<Piece> owner;
    AssetRef<Template> effect;
};

class Plain : public Component {};

// Hands out a new Sprite whose file is the requested name, without touching the disk. Any other
// type, or a name that doesn't start with "Sprites/", gives null, which is how "Missing/x.png"
// becomes an asset that can't be found.
class SpriteResolver : public AssetResolver {
public:
    std::shared_ptr<void> Resolve(std::string_view name, std::type_index type) const override {
        if (type != typeid(Sprite) || !name.starts_with("Sprites/")) return nullptr;
        return std::make_shared<Sprite>(Sprite{std::string(name)});
    }
};

// Gives each test its own registry, so registering a type again or changing the resolver in one
// test can't reach the next.
class TemplateTest : public ::testing::Test {
protected:
    TemplateTest() {
        // The strings are the keys looked up under "fields" in the JSON and must match it exactly;
        // a key not listed here, such as "colour", is logged as unknown.
        registry.Register<Piece>("Piece").Fields(
            Field("isVertical", &Piece::isVertical), Field("score", &Piece::score),
            Field("speed", &Piece::speed), Field("label", &Piece::label), Field("offset", &Piece::offset),
            Field("target", &Piece::target), Field("tint", &Piece::tint),
            Field("direction", &Piece::direction), Field("steps", &Piece::steps), Field("path", &Piece::path),
            Field("partner", &Piece::partner), Field("sprite", &Piece::sprite));
        registry.Register<Outline>("Outline")
            .Field("owner", &Outline::owner)
            .Field("effect", &Outline::effect);
        registry.Register<Plain>("Plain");
        // The registry is given the address of a member. Both members are already built when the
        // constructor body runs, although sprites is declared after registry.
        registry.SetAssetResolver(&sprites);
    }

    // Reference paths are counted from the template's root, not from the object holding the field:
    // "Body/Glow" on the root and the empty path on Body's Outline both start at Bomb, so the
    // latter means Bomb's own Piece. Glow leaves out transform, layer and tag to cover the
    // defaults.
    static json BombJson() {
        return ParseJson(R"({
          "name": "Bomb", "active": true, "layer": 3, "tag": "Material",
          "transform": {"position": [1, 2, 0], "rotation": [0, 0, 90], "scale": [2, 2, 1]},
          "components": [
            {"type": "Piece", "enabled": true, "fields": {
              "isVertical": true, "score": 7, "speed": 1.5, "label": "odd \"name\"",
              "offset": [0.5, -0.5], "target": [1, 2, 3], "tint": [1, 0.5, 0, 1], "direction": 2,
              "steps": [1, 2, 3], "path": [[0, 0, 0], [1, 1, 0]], "partner": "Body/Glow",
              "sprite": "Sprites/bomb.png"}}
          ],
          "children": [
            {"name": "Body", "active": true, "layer": 0, "tag": "",
             "transform": {"position": [0, 1, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
             "components": [{"type": "Outline", "enabled": false,
                             "fields": {"owner": {"path": "", "type": "Piece"}, "effect": null}}],
             "children": [{"name": "Glow", "active": false, "components": [{"type": "Plain"}]}]}
          ]})");
    }

    ComponentRegistry registry;
    SpriteResolver sprites;
};

// Walks through one copy of BombJson value by value, then makes a second copy to show that the two
// don't share references.
TEST_F(TemplateTest, InstantiatesACloneWithItsFieldsSetBeforeAwake) {
    HeadlessWorld h;
    auto t = Template::FromJson(BombJson(), "Elements/Bomb.prefab", registry);
    ASSERT_TRUE(t);
    auto& parent = h.Create("board");
    // The parent is moved away from the origin so that local and world placement differ: the
    // copy's local x stays 1, while its world x would be 101.
    parent.transform().SetLocalPosition({100, 0, 0});
    GameObject& bomb = Instantiate(*t, &parent.transform());

    // The suffix goes on the root of the copy alone; Body keeps its plain name, so paths such as
    // "Body/Glow" still work in a copy.
    EXPECT_EQ(bomb.name(), "Bomb(Clone)");
    EXPECT_EQ(bomb.transform().Find("Body")->gameObject().name(), "Body");
    EXPECT_EQ(bomb.layer(), 3);
    EXPECT_EQ(bomb.tag(), "Material");
    EXPECT_EQ(bomb.transform().localPosition(), Vec3(1, 2, 0));  // template placement is local
    EXPECT_EQ(bomb.transform().localEulerAngles(), Vec3(0, 0, 90));

    Piece* piece = bomb.GetComponent<Piece>();
    ASSERT_NE(piece, nullptr);
    // True only if score was already 7 when Awake ran, so fields are filled first.
    EXPECT_TRUE(piece->scoreSeenInAwake);
    EXPECT_TRUE(piece->isVertical);
    EXPECT_FLOAT_EQ(piece->speed, 1.5f);
    EXPECT_EQ(piece->label, "odd \"name\"");
    EXPECT_EQ(piece->offset, (Vec2{0.5f, -0.5f}));
    EXPECT_EQ(piece->target, Vec3(1, 2, 3));
    EXPECT_EQ(piece->tint, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(piece->direction, Direction::Left);
    EXPECT_EQ(piece->steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(piece->path.size(), 2u);
    // An assertion rather than an expectation, because the next line reads through the asset.
    ASSERT_TRUE(piece->sprite);
    EXPECT_EQ(piece->sprite->file, "Sprites/bomb.png");

    // References point into the copy, not at some other instance.
    GameObject& glow = bomb.transform().Find("Body/Glow")->gameObject();
    EXPECT_EQ(piece->partner.get(), &glow);
    EXPECT_FALSE(glow.activeSelf());
    auto* outline = bomb.transform().Find("Body")->gameObject().GetComponent<Outline>();
    ASSERT_NE(outline, nullptr);
    // The empty path in the template led from Body back to the Piece on this copy's root.
    EXPECT_EQ(outline->owner.get(), piece);
    EXPECT_FALSE(outline->enabled());

    // If references were bound once for the template, this copy's partner would be the first
    // copy's Glow.
    GameObject& second = Instantiate(*t, &parent.transform());
    EXPECT_NE(second.GetComponent<Piece>()->partner.get(), &glow);
    EXPECT_EQ(parent.transform().childCount(), 2);
}

// Changes the first copy, the resolver and the registration in turn, and makes a new copy after
// each to see which changes carry over.
TEST_F(TemplateTest, EachCopyStartsFromTheTemplateAndFollowsTheRegistryOfNow) {
    HeadlessWorld h;
    auto t = Template::FromJson(BombJson(), "Elements/Bomb.prefab", registry);
    ASSERT_TRUE(t);
    Piece* first = Instantiate(*t).GetComponent<Piece>();
    // A copy that shared its list with the template would pass this 4 on to the second copy.
    first->steps.push_back(4);
    first->label = "changed";
    // The copies share their asset names: renaming one copy's asset leaves the others and the template.
    first->sprite.path = "Sprites/renamed.png";
    Piece* second = Instantiate(*t).GetComponent<Piece>();
    EXPECT_EQ(second->steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(second->label, "odd \"name\"");
    EXPECT_EQ(second->sprite.path.str(), "Sprites/bomb.png");
    EXPECT_EQ(first->sprite.path.str(), "Sprites/renamed.png");
    EXPECT_NE(second->partner.get(), first->partner.get());

    // Without a resolver a sprite keeps its name only.
    registry.SetAssetResolver(nullptr);
    // The template was parsed while a resolver was set, yet this copy has no sprite object: assets
    // are looked up when the copy is made.
    Piece* unresolved = Instantiate(*t).GetComponent<Piece>();
    EXPECT_EQ(unresolved->sprite.path, "Sprites/bomb.png");
    EXPECT_FALSE(unresolved->sprite);

    // A type registered again with fewer fields sets only those.
    registry.Register<Piece>("Piece").Fields(Field("score", &Piece::score));
    // The template still holds label and steps in its data, but they no longer have a registered
    // field to go to, so they keep the defaults of a new Piece.
    Piece* narrow = Instantiate(*t).GetComponent<Piece>();
    EXPECT_EQ(narrow->score, 7);
    EXPECT_TRUE(narrow->label.empty());
    EXPECT_TRUE(narrow->steps.empty());

    // Copies without a parent are roots of the scene; nothing stays behind in the staging holder.
    EXPECT_EQ(h.world().roots().size(), 4u);
    EXPECT_EQ(h.world().staging().childCount(), 0);
}

// Sprites found by a resolver that was replaced must not outlive it, even when the new one
// sits at the old one's address.
TEST_F(TemplateTest, CopiesResolveSpritesThroughTheResolverSetNow) {
    // Puts its tag in front of the file name, so a sprite shows which resolver made it.
    class TaggedResolver : public AssetResolver {
    public:
        explicit TaggedResolver(std::string tag) : tag_(std::move(tag)) {}
        std::shared_ptr<void> Resolve(std::string_view name, std::type_index type) const override {
            if (type != typeid(Sprite)) return nullptr;
            return std::make_shared<Sprite>(Sprite{tag_ + std::string(name)});
        }

    private:
        std::string tag_;
    };
    HeadlessWorld h;
    auto t = Template::FromJson(BombJson(), "Elements/Bomb.prefab", registry);
    ASSERT_TRUE(t);
    // An optional builds its value in its own storage, so the second emplace puts the new resolver
    // at the address of the old one. Anything remembered by address alone would then return
    // "old:Sprites/bomb.png".
    std::optional<TaggedResolver> resolver;
    resolver.emplace("old:");
    registry.SetAssetResolver(&*resolver);
    EXPECT_EQ(Instantiate(*t).GetComponent<Piece>()->sprite->file, "old:Sprites/bomb.png");

    resolver.reset();
    resolver.emplace("new:");
    registry.SetAssetResolver(&*resolver);
    EXPECT_EQ(Instantiate(*t).GetComponent<Piece>()->sprite->file, "new:Sprites/bomb.png");
    // The resolver is a local that ends with this test, while the registry belongs to the fixture,
    // so the pointer is cleared first.
    registry.SetAssetResolver(nullptr);
}

// Goes from JSON to template, to live copy, through a frame, back to a template and to JSON again,
// so a value lost at any of these steps shows as a difference.
TEST_F(TemplateTest, RoundTripsThroughALiveCopy) {
    HeadlessWorld h;
    json original = BombJson();
    auto t = Template::FromJson(original, "Elements/Bomb.prefab", registry);
    ASSERT_TRUE(t);
    GameObject& copy = Instantiate(*t);
    h.Step();
    Template captured = Template::FromObject(copy, registry);
    json back = captured.ToJson();
    // The live object is called "Bomb(Clone)", and capturing takes the name as it stands, so it is
    // set back before comparing.
    back["name"] = "Bomb";
    // Compared with the template's own JSON rather than with the input, because writing fills in
    // what the input left short, as when a position [1, 2] comes out as [1, 2, 0].
    EXPECT_EQ(back, t->ToJson());
    // And the text form parses back to the same tree.
    auto again = Template::Parse(back.dump(), "again", registry);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ToJson(), back);
}

// Covers the two ways to place a copy by world position under a parent that is both moved and
// scaled.
TEST_F(TemplateTest, PlacesAtAWorldPositionUnderAParent) {
    HeadlessWorld h;
    auto t = Template::FromJson(BombJson(), "Elements/Bomb.prefab", registry);
    ASSERT_TRUE(t);
    auto& parent = h.Create("cells");
    parent.transform().SetLocalPosition({10, 10, 0});
    parent.transform().SetLocalScale({2, 2, 1});
    // With the parent at (10, 10, 0) and scale 2, world (0, -3, 0) means local (-5, -6.5, 0). This
    // form also replaces the template's 90 degree turn, so the world angle below is 0.
    GameObject& at = Instantiate(*t, Vec3{0, -3, 0}, &parent.transform());
    EXPECT_EQ(at.transform().parent(), &parent.transform());
    EXPECT_TRUE(Approximately(at.transform().position(), Vec3{0, -3, 0}));
    EXPECT_FLOAT_EQ(at.transform().eulerAngles().z, 0);

    // The last argument makes the template's own placement count as world placement. Without it,
    // local (1, 2, 0) would end up at world (12, 14, 0) under this parent.
    GameObject& kept = Instantiate(*t, &parent.transform(), true);
    EXPECT_TRUE(Approximately(kept.transform().position(), Vec3{1, 2, 0}));
}

// Awake waits for the first activation, and the fields must still be in place by then.
TEST_F(TemplateTest, InactiveTemplateRootWakesNothing) {
    HeadlessWorld h;
    json j = BombJson();
    j["active"] = false;
    auto t = Template::FromJson(j, "Elements/Bomb.prefab", registry);
    ASSERT_TRUE(t);
    GameObject& go = Instantiate(*t);
    EXPECT_FALSE(go.activeSelf());
    EXPECT_FALSE(go.GetComponent<Piece>()->scoreSeenInAwake);
    go.SetActive(true);
    EXPECT_TRUE(go.GetComponent<Piece>()->scoreSeenInAwake);
}

// A file's text and the same tree handed in as JSON make one template: every value kept, the fields
// no type knows dropped, and the caller's JSON left as it was.
TEST_F(TemplateTest, ParsedTextAndItsJsonMakeOneTree) {
    ScopedLogCapture log;
    const std::string text = R"({"name": "A", "tag": "Cell", "layer": 3, "rect": {"width": 40},
        "transform": {"position": [1, 2], "scale": [2, 2, 1]},
        "components": [{"type": "Piece", "enabled": false, "fields": {"score": 3, "colour": 1,
            "sprite": "Sprites/bomb.png"}}],
        "children": [{"name": "B", "components": [{"type": "Piece", "fields": {"isVertical": true,
            "shade": 2}}]}]})";
    // Kept const and compared with a fresh parse of the text afterwards, so a reader that edits
    // its input in place is caught.
    const json given = json::parse(text);
    auto parsed = Template::Parse(text, "Elements/A.prefab", registry);
    auto built = Template::FromJson(given, "Elements/A.prefab", registry);
    ASSERT_TRUE(parsed && built);
    EXPECT_EQ(given, json::parse(text));
    const json tree = parsed->ToJson();
    EXPECT_EQ(tree, built->ToJson());
    EXPECT_EQ(tree["tag"], "Cell");
    EXPECT_EQ(tree["layer"], 3);
    EXPECT_EQ(tree["rect"], json({{"width", 40}}));
    // The text gives two numbers; the missing z is filled with 0.
    EXPECT_EQ(tree["transform"]["position"], json({1, 2, 0}));
    EXPECT_EQ(tree["components"][0]["enabled"], false);
    // The unknown "colour" is gone from the tree, while the asset is kept by name.
    EXPECT_EQ(tree["components"][0]["fields"], json({{"score", 3}, {"sprite", "Sprites/bomb.png"}}));
    EXPECT_EQ(tree["children"][0]["components"][0]["fields"], json({{"isVertical", true}}));
    EXPECT_EQ(log.entries().size(), 4u);  // "colour" and "shade", once by each reader
    EXPECT_TRUE(log.Contains(LogType::Error, "object \"A\": unknown field \"colour\""));
    EXPECT_TRUE(log.Contains(LogType::Error, "object \"A/B\": unknown field \"shade\""));
}

// One text that must be refused, with a piece of the log message that tells its cause from the
// others.
struct BadCase {
    const char* name;
    const char* text;
    const char* expectInLog;
};

class BadTemplateTest : public TemplateTest, public ::testing::WithParamInterface<BadCase> {};

// Checks for the file name as well as the cause, since an error without the name would not lead
// anyone to the broken template.
TEST_P(BadTemplateTest, IsRefusedWithAnErrorNamingTheFile) {
    ScopedLogCapture log;
    auto t = Template::Parse(GetParam().text, "Broken/Thing.prefab", registry);
    EXPECT_FALSE(t);
    EXPECT_TRUE(log.Contains(LogType::Error, "Broken/Thing.prefab"));
    EXPECT_TRUE(log.Contains(LogType::Error, GetParam().expectInLog)) << log.entries().back().text;
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTemplateTest,
    ::testing::Values(
        BadCase{"notJson", R"({"name": "A", )", "not valid JSON"},
        BadCase{"unknownType", R"({"name": "A", "components": [{"type": "LaserBomb"}]})", "LaserBomb"},
        BadCase{"unknownTypeInChild",
                R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]})", "A/B"},
        BadCase{"noName", R"({"active": true})", "no \"name\""},
        BadCase{"arrayRoot", R"([1, 2])", "not a JSON object"},
        BadCase{"badLayer", R"({"name": "A", "layer": 40})", "layer"},
        BadCase{"badVector", R"({"name": "A", "transform": {"position": "here"}})", "position"},
        BadCase{"badChildren", R"({"name": "A", "children": {}})", "children"},
        BadCase{"typeNotString", R"({"name": "A", "components": [{"type": 5}]})", "type"}),
    [](const auto& info) { return std::string(info.param.name); });

// A template with a wrong field or value still loads and can be copied; the bad entries are logged
// and the good ones, here score, still arrive.
TEST_F(TemplateTest, UnknownFieldsAndUnusableValuesAreLoggedNotFatal) {
    HeadlessWorld h;
    ScopedLogCapture log;
    auto t = Template::Parse(R"({"name": "A", "components": [{"type": "Piece", "fields": {
        "isVertical": "yes", "score": 3, "colour": 1, "partner": "No/Such", "sprite": "Missing/x.png"}}]})",
                             "Elements/A.prefab", registry);
    ASSERT_TRUE(t);
    // Checked before any copy is made, so unknown fields are reported by parsing.
    EXPECT_TRUE(log.Contains(LogType::Error, "unknown field \"colour\""));
    GameObject& go = Instantiate(*t);
    Piece* p = go.GetComponent<Piece>();
    // "yes" is not a boolean, so the member keeps its default.
    EXPECT_FALSE(p->isVertical);
    EXPECT_EQ(p->score, 3);
    EXPECT_FALSE(p->partner);
    // The name lacks the "Sprites/" start that the resolver asks for.
    EXPECT_FALSE(p->sprite);
    EXPECT_TRUE(log.Contains(LogType::Error, "field \"isVertical\""));
    EXPECT_TRUE(log.Contains(LogType::Error, "field \"partner\""));
    EXPECT_TRUE(log.Contains(LogType::Error, "field \"sprite\""));
}

class Registered : public Component {
public:
    int value = 0;
};
// Stands at namespace scope, so the type is registered without a call from the test.
KESTOVA_REGISTER_COMPONENT(Registered, Field("value", &Registered::value));

TEST(TemplateRegistryTest, MacroRegistersInTheDefaultRegistry) {
    HeadlessWorld h;
    // No registry is passed, so the type name has to be found in the default one.
    auto t = Template::Parse(
        R"({"name": "R", "components": [{"type": "Registered", "fields": {"value": 9}}]})", "R.prefab");
    ASSERT_TRUE(t);
    EXPECT_EQ(Instantiate(*t).GetComponent<Registered>()->value, 9);
}

// Checks that names are given without the extension, that asking twice gives equal results, and
// that a name leading out of the folder is refused.
TEST_F(TemplateTest, LibraryLoadsByNameFromAFolderAndStaysInside) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("kestova-templates-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Elements");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // library reads it.
    std::ofstream(dir / "Elements" / "Bomb.prefab") << BombJson().dump();
    std::ofstream(dir / "Effect.prefab") << R"({"name": "Effect"})";
    std::ofstream(dir / "Bad.prefab") << "{";
    {
        HeadlessWorld h;
        TemplateLibrary library(dir, registry);
        auto a = library.Get("Elements/Bomb");
        auto b = library.Get("Elements/Bomb");
        ASSERT_TRUE(a);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a->name(), "Bomb");

        ScopedLogCapture log;
        EXPECT_FALSE(library.Get("../etc/passwd"));
        EXPECT_FALSE(library.Get("Missing"));
        EXPECT_FALSE(library.Get("Bad"));
        EXPECT_TRUE(log.Contains("outside the template folder"));
        EXPECT_TRUE(log.Contains("Missing.prefab"));
        EXPECT_TRUE(log.Contains("not valid JSON"));

        // The library serves template-typed asset fields.
        registry.SetAssetResolver(&library);
        // Here the name has its extension, unlike the names passed to Get above; as an asset name
        // it must work too.
        auto withEffect = Template::Parse(R"({"name": "O", "components": [
            {"type": "Outline", "fields": {"effect": "Effect.prefab"}}]})",
                                          "O.prefab", registry);
        ASSERT_TRUE(withEffect);
        auto* outline = Instantiate(*withEffect).GetComponent<Outline>();
        ASSERT_TRUE(outline->effect);
        EXPECT_EQ(outline->effect->name(), "Effect");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
