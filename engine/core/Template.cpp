/*
 * Turns JSON text or a live object into a tree of nodes, and makes copies of that tree in a world.
 * Reading checks the whole tree and gives no template if a part is refused. The first copy builds
 * a plan, which looks up component types and decodes field values once; later copies reuse it
 * until the registry's version or asset resolver changes. A copy is made in steps that must keep
 * their order: build the objects under the inactive staging holder, set the fields, then move the
 * root to its real parent. The library at the end loads templates by name and caches them.
 */
#include "engine/core/Template.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/SmallVector.h"
#include "engine/core/TemplateNode.h"
#include "engine/core/World.h"

namespace engine {

// Each component of the tree in the order a copy makes them, with its type and fields looked up.
struct Template::Plan {
    struct Field {
        const ComponentRegistry::FieldInfo* info = nullptr;
        // The key and value point into the template's own nodes, so a plan is usable only as long
        // as that tree lives and stays unchanged.
        const std::string* key = nullptr;
        const nlohmann::json* value = nullptr;
        ComponentRegistry::FieldInfo::Apply apply;  // empty: read from the value for each copy
    };
    struct Part {
        const TemplateComponent* data = nullptr;
        const ComponentRegistry::TypeInfo* info = nullptr;  // none: the type is no longer known
        std::vector<Field> fields;
    };
    // The registry version and resolver the plan was made with; plan() compares both and rebuilds
    // on a difference, since info pointers and decoded values depend on them.
    std::uint64_t version = 0;
    const AssetResolver* assets = nullptr;
    std::string cloneName;
    std::vector<Part> parts;
};

namespace {

using nlohmann::json;

// The member `key` of an object, or none.
template <class J>
J* Member(J& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// Reads a template tree out of `J`: a const json copies the values it keeps, a json it owns gives
// them up, as a file's text is parsed only to be read here.
template <class J>
struct Parser {
    const ComponentRegistry& registry;
    const std::string& source;
    bool ok = true;

    // True when J is not const: the rect and field objects are then moved out, which leaves the
    // source json without them.
    static constexpr bool kTakes = !std::is_const_v<J>;

    // Logs the reason and marks the whole parse as failed. Callers return an empty result right
    // after, so the first failure ends the parse.
    void Fail(const std::string& what) {
        LogError("template " + source + ": " + what);
        ok = false;
    }

    // A missing key is no error and leaves out at its default. The array starts at zero, so two
    // numbers such as [3, 4] do not pick up a stray third value.
    bool ReadVec3(const json& j, const char* key, Vec3& out, const std::string& where) {
        const json* value = Member(j, key);
        if (!value) return true;
        float v[3] = {};
        if (!detail::ReadFloats(*value, v, 2, 3)) {
            Fail(where + ": \"" + key + "\" must be an array of 2 or 3 numbers");
            return false;
        }
        out = {v[0], v[1], v[2]};
        return true;
    }

    // Reads one object and, by recursion, its children; an empty result from any depth passes
    // straight up, so one bad child refuses the whole tree. The path is the parent's, used for
    // messages: a child \"Wheel\" read with path \"Car\" reports itself as \"Car/Wheel\".
    std::optional<TemplateNode> Node(J& j, const std::string& path) {
        if (!j.is_object()) {
            Fail("object at \"" + path + "\" is not a JSON object");
            return std::nullopt;
        }
        TemplateNode n;
        J* name = Member(j, "name");
        if (!name || !name->is_string()) {
            Fail("object at \"" + path + "\" has no \"name\" string");
            return std::nullopt;
        }
        n.name = name->template get<std::string>();
        std::string where = path.empty() ? n.name : path + "/" + n.name;
        if (const J* active = Member(j, "active")) {
            if (!active->is_boolean()) return Bad(where, "\"active\" must be true or false");
            n.active = active->template get<bool>();
        }
        if (const J* layer = Member(j, "layer")) {
            if (!layer->is_number_integer() || layer->template get<int>() < 0 || layer->template get<int>() > 31)
                return Bad(where, "\"layer\" must be a whole number 0..31");
            n.layer = layer->template get<int>();
        }
        if (const J* tag = Member(j, "tag")) {
            if (!tag->is_string()) return Bad(where, "\"tag\" must be a string");
            n.tag = tag->template get<std::string>();
        }
        if (const J* t = Member(j, "transform")) {
            if (!t->is_object()) return Bad(where, "\"transform\" must be an object");
            if (!ReadVec3(*t, "position", n.position, where) || !ReadVec3(*t, "rotation", n.rotation, where) ||
                !ReadVec3(*t, "scale", n.scale, where))
                return std::nullopt;
        }
        // Kept as raw json here; its content is first looked at when Build hands it to the
        // registry's rect handler.
        if (J* rect = Member(j, "rect")) {
            if (!rect->is_object()) return Bad(where, "\"rect\" must be an object");
            if constexpr (kTakes) {
                n.rect = std::move(*rect);
            } else {
                n.rect = *rect;
            }
        }
        if (J* components = Member(j, "components")) {
            if (!components->is_array()) return Bad(where, "\"components\" must be an array");
            n.components.reserve(components->size());
            for (J& c : *components) {
                auto comp = Component(c, where);
                if (!comp) return std::nullopt;
                n.components.push_back(std::move(*comp));
            }
        }
        if (J* children = Member(j, "children")) {
            if (!children->is_array()) return Bad(where, "\"children\" must be an array");
            n.children.reserve(children->size());
            for (J& c : *children) {
                auto child = Node(c, where);
                if (!child) return std::nullopt;
                n.children.push_back(std::move(*child));
            }
        }
        return n;
    }

    std::optional<TemplateNode> Bad(const std::string& where, const std::string& what) {
        Fail("object \"" + where + "\": " + what);
        return std::nullopt;
    }

    // Unlike an unknown field, an unknown type or one without an add function refuses the
    // template, since there would be no component to make.
    std::optional<TemplateComponent> Component(J& j, const std::string& where) {
        J* type = j.is_object() ? Member(j, "type") : nullptr;
        if (!type || !type->is_string()) {
            Fail("object \"" + where + "\": a component without a \"type\" string");
            return std::nullopt;
        }
        TemplateComponent c;
        c.type = type->template get<std::string>();
        const ComponentRegistry::TypeInfo* info = registry.Find(c.type);
        if (!info) {
            Fail("object \"" + where + "\": unknown component type \"" + c.type + "\"");
            return std::nullopt;
        }
        if (!info->add) {
            Fail("object \"" + where + "\": component type \"" + c.type +
                 "\" cannot be created from a template");
            return std::nullopt;
        }
        if (const J* enabled = Member(j, "enabled")) {
            if (!enabled->is_boolean()) {
                Fail("object \"" + where + "\": \"enabled\" of " + c.type + " must be true or false");
                return std::nullopt;
            }
            c.enabled = enabled->template get<bool>();
        }
        if (J* fields = Member(j, "fields")) {
            if (!fields->is_object()) {
                Fail("object \"" + where + "\": \"fields\" of " + c.type + " must be an object");
                return std::nullopt;
            }
            // The whole object is kept, then what the type does not know is dropped, in key order.
            if constexpr (kTakes) {
                c.fields = std::move(*fields);
            } else {
                c.fields = *fields;
            }
            // Steps on by hand because erase invalidates the current iterator and returns the next
            // one. The message needs the key, so it is logged before the erase.
            for (auto it = c.fields.begin(); it != c.fields.end();) {
                if (info->FindField(it.key())) {
                    ++it;
                    continue;
                }
                // The rest of the template is still usable; the field is dropped.
                LogError("template " + source + ": object \"" + where + "\": unknown field \"" + it.key() +
                         "\" of component type \"" + c.type + "\"");
                it = c.fields.erase(it);
            }
        }
        return c;
    }
};

json NodeToJson(const TemplateNode& n) {
    json j;
    j["name"] = n.name;
    j["active"] = n.active;
    j["layer"] = n.layer;
    j["tag"] = n.tag;
    j["transform"] = {{"position", {n.position.x, n.position.y, n.position.z}},
                      {"rotation", {n.rotation.x, n.rotation.y, n.rotation.z}},
                      {"scale", {n.scale.x, n.scale.y, n.scale.z}}};
    // Left out when null, as Node accepts a rect only when it is an object.
    if (!n.rect.is_null()) j["rect"] = n.rect;
    j["components"] = json::array();
    for (const auto& c : n.components)
        j["components"].push_back({{"type", c.type}, {"enabled", c.enabled}, {"fields", c.fields}});
    j["children"] = json::array();
    for (const auto& child : n.children) j["children"].push_back(NodeToJson(child));
    return j;
}

// Creates the tree with every object still unawoken; fields are applied once all objects exist.
struct Pending {
    // A component already made, paired with the plan part whose fields it still has to receive.
    Component* component;
    const Template::Plan::Part* part;
};
// Pieces and effects have a few components each; a copy of one needs no list on the heap.
using PendingList = SmallVector<Pending, 8>;

// Makes the object for n, then its children, depth first. PlanNode walks the tree in the same
// order, so the shared counter next always names the part of the component at hand; changing one
// walk without the other would give components the wrong fields.
GameObject& Build(World& world, const TemplateNode& n, const std::string& name, Transform* parent,
                  const Template::Plan& plan, std::size_t& next, PendingList& pending,
                  const ComponentRegistry& registry) {
    GameObject& go = world.CreateObject(name, parent);
    go.SetActive(n.active);  // under the inactive staging holder, so no hooks run yet
    go.SetLayer(n.layer);
    if (!n.tag.empty()) go.SetTag(n.tag);  // a new object's tag is empty, as most templates' are
    go.transform().SetLocalPosition(n.position);
    go.transform().SetLocalEulerAngles(n.rotation);
    go.transform().SetLocalScale(n.scale);
    if (!n.rect.is_null() && registry.rectHandler().read) registry.rectHandler().read(go, n.rect);
    for (std::size_t i = 0; i < n.components.size(); ++i) {
        // Advances even when the part is skipped below, to stay in step. With two components on
        // the root and one on its child, the root uses parts 0 and 1 and the child part 2.
        const Template::Plan::Part& part = plan.parts[next++];
        if (!part.info) continue;  // checked at load; the registry may have changed since
        Component& comp = part.info->add(go);
        comp.SetEnabled(part.data->enabled);
        // Fields wait until the tree is complete, because a field may refer by path to an object
        // that is built later.
        pending.push_back({&comp, &part});
    }
    for (const auto& child : n.children)
        Build(world, child, child.name, &go.transform(), plan, next, pending, registry);
    return go;
}

// Appends one part per component, then goes down into the children, in the order Build consumes
// them. Nothing is created here; values are only looked up and, where the field has a decode
// function, decoded ahead of the copies.
void PlanNode(const TemplateNode& n, const ComponentRegistry& registry, FieldReadContext& ctx,
              Template::Plan& plan) {
    for (const auto& c : n.components) {
        Template::Plan::Part& part = plan.parts.emplace_back();
        part.data = &c;
        const auto* info = registry.Find(c.type);
        // The part stays in the list with no info, so that the parts after it keep their index.
        if (!info || !info->add) continue;
        part.info = info;
        for (auto it = c.fields.begin(); it != c.fields.end(); ++it) {
            const auto* field = info->FindField(it.key());
            if (!field) continue;
            Template::Plan::Field& f = part.fields.emplace_back();
            f.info = field;
            f.key = &it.key();
            f.value = &it.value();
            // A value that cannot be used is read again for each copy, which reports it.
            if (field->decode) f.apply = field->decode(it.value(), ctx);
        }
    }
    // Comes after the loop because parts may move when it grows, which would break the part
    // reference held there.
    for (const auto& child : n.children) PlanNode(child, registry, ctx, plan);
}

// Common body of the Instantiate overloads. With a worldPlacement the root is posed before it is
// moved; without one it keeps the template's own position and rotation. A field that cannot be
// read is logged and skipped, and the copy is still returned.
GameObject& InstantiateImpl(World& world, const Template& t, Transform* parent, bool worldPositionStays,
                            const std::optional<std::pair<Vec3, Vec3>>& worldPlacement) {
    const ComponentRegistry& registry = t.registry();
    const Template::Plan& plan = t.plan();
    // Built under the world's inactive staging holder, so nothing wakes before its fields are set.
    PendingList pending;
    // There are at most as many pending entries as parts, so the list allocates once at most, and
    // not at all for up to 8 parts.
    pending.reserve(plan.parts.size());
    std::size_t next = 0;
    // The root is named as a copy from the start: naming it twice would copy two strings per piece.
    GameObject& root =
        Build(world, t.root(), plan.cloneName, &world.staging(), plan, next, pending, registry);

    // Most fields were decoded by the plan; only a value read for each copy needs the context.
    std::optional<FieldReadContext> ctx;
    // Makes the context on first use and keeps it for the rest of the copy. Its finder looks paths
    // up from the new root, so a reference inside the template leads to the object in this copy.
    auto context = [&]() -> FieldReadContext& {
        if (!ctx)
            ctx.emplace(FieldReadContext{registry, registry.assetResolver(), t.source(),
                                         [&root](std::string_view path) -> GameObject* {
                                             Transform* found = root.transform().Find(path);
                                             return found ? &found->gameObject() : nullptr;
                                         }});
        return *ctx;
    };
    for (const Pending& p : pending) {
        for (const Template::Plan::Field& f : p.part->fields) {
            if (f.apply) {
                f.apply(*p.component);
            } else if (!f.info->read(*p.component, *f.value, context())) {
                LogError("template " + t.source() + ": field \"" + *f.key + "\" of \"" + p.part->data->type +
                         "\" on \"" + p.component->gameObject().name() +
                         "\" has a value it cannot use: " + f.value->dump());
            }
        }
    }

    // The staging holder sits at the origin, so the root's local placement is also its world placement.
    // Moving the root out of it is what wakes the tree.
    if (worldPlacement) {
        root.transform().SetLocalPosition(worldPlacement->first);
        root.transform().SetLocalEulerAngles(worldPlacement->second);
    }
    // Last on purpose: once the root leaves the staging holder the objects may wake, and they must
    // find their fields set.
    root.transform().SetParent(parent, worldPositionStays);
    return root;
}

// Climbs from the target to the root, collecting names, then joins them in reverse. From root
// \"Car\" to a wheel under \"Axle\" it collects \"Wheel\", \"Axle\" and gives \"Axle/Wheel\". The
// result is empty both for the root itself and for a target outside its tree.
std::string RelativePath(const GameObject& root, const GameObject& target) {
    std::vector<std::string> parts;
    for (const Transform* t = &target.transform(); t; t = t->parent()) {
        if (t == &root.transform()) {
            std::string out;
            for (auto it = parts.rbegin(); it != parts.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
            return out;
        }
        parts.push_back(t->gameObject().name());
    }
    return "";
}

// The reverse of Build: reads a live object and its living children into nodes. The root is passed
// down unchanged, so that references at any depth are written relative to the top of the captured
// tree, which is where a copy's finder starts.
TemplateNode Capture(const GameObject& go, const GameObject& root, const ComponentRegistry& registry) {
    TemplateNode n;
    n.name = go.name();
    n.active = go.activeSelf();
    n.layer = go.layer();
    n.tag = go.tag();
    n.position = go.transform().localPosition();
    n.rotation = go.transform().localEulerAngles();
    n.scale = go.transform().localScale();
    if (registry.rectHandler().write) n.rect = registry.rectHandler().write(go);
    FieldWriteContext ctx{registry, [&root](const GameObject& target) { return RelativePath(root, target); }};
    for (const auto& c : go.components()) {
        if (!c->IsAlive()) continue;
        const Component& component = *c;
        // Taking typeid through a reference gives the component's actual class and not the base
        // class, which is what the registry lookup needs.
        const auto* info = registry.Find(std::type_index(typeid(component)));
        // A component whose class is not registered is left out of the template without a message.
        if (!info) continue;
        TemplateComponent tc;
        tc.type = info->name;
        tc.enabled = c->enabled();
        for (const auto& f : info->fields) f.write(*c, tc.fields[f.name], ctx);
        n.components.push_back(std::move(tc));
    }
    for (const Transform* child : go.transform().children())
        if (child->gameObject().IsAlive()) n.children.push_back(Capture(child->gameObject(), root, registry));
    return n;
}

// The root node read out of `j`, or none when any part of it is refused.
template <class J>
std::optional<TemplateNode> ReadTree(J& j, const std::string& source, const ComponentRegistry& registry) {
    Parser<J> p{registry, source};
    auto root = p.Node(j, "");
    if (!root || !p.ok) return std::nullopt;
    return root;
}

}  // namespace

std::optional<Template> Template::FromJson(const json& j, std::string source,
                                           const ComponentRegistry& registry) {
    auto root = ReadTree(j, source, registry);
    if (!root) return std::nullopt;
    return Template(std::move(*root), std::move(source), registry);
}

std::optional<Template> Template::Parse(std::string_view text, std::string source,
                                        const ComponentRegistry& registry) {
    JsonCheck check;
    json j = ParseBounded(JsonKind::Template, text, &check);
    if (!check.ok()) {
        LogError("template " + source + ": " + check.reason);
        return std::nullopt;
    }
    // The parsed tree is this call's own, so its values move into the template instead of copying.
    auto root = ReadTree(j, source, registry);
    if (!root) return std::nullopt;
    return Template(std::move(*root), std::move(source), registry);
}

std::optional<Template> Template::LoadFile(const std::filesystem::path& file,
                                           const ComponentRegistry& registry) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        LogError("template " + file.string() + ": cannot be read");
        return std::nullopt;
    }
    // Too long a file is refused before it is read into memory.
    std::error_code error;
    // The overload with an error code does not throw. On failure it returns the largest possible
    // number, so 0 is passed to the check instead.
    const auto size = std::filesystem::file_size(file, error);
    if (const JsonCheck check = CheckJsonSize(JsonKind::Template, error ? 0 : size); !check.ok()) {
        LogError("template " + file.string() + ": " + check.reason);
        return std::nullopt;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return Parse(buf.str(), file.string(), registry);
}

// The object's name stands in as the source, the text that later log messages give for this
// template.
Template Template::FromObject(const GameObject& root, const ComponentRegistry& registry) {
    TemplateNode n = Capture(root, root, registry);
    return Template(std::move(n), root.name(), registry);
}

// Returns the current plan, building it when there is none or when the registry version or
// resolver has changed. A rebuild destroys the plan before it, so a returned reference must not be
// kept across later calls.
const Template::Plan& Template::plan() const {
    std::unique_ptr<Plan>& held = *plan_;
    const AssetResolver* assets = registry_->assetResolver();
    if (held && held->version == registry_->version() && held->assets == assets) return *held;
    auto made = std::make_unique<Plan>();
    made->version = registry_->version();
    made->assets = assets;
    made->cloneName = root_->name + "(Clone)";
    // No copy exists while planning, so the context has no finder. A value that gives no decoded
    // result here is read again for each copy, with a finder.
    FieldReadContext ctx{*registry_, assets, source_, nullptr};
    PlanNode(*root_, *registry_, ctx, *made);
    held = std::move(made);
    return *held;
}

// Copies of a template share the node tree and the holder of the plan, so a plan built through one
// serves them all, and its pointers into the tree stay good. The registry is kept by address and
// must outlive the template.
Template::Template(TemplateNode root, std::string source, const ComponentRegistry& registry)
    : root_(std::make_shared<const TemplateNode>(std::move(root))),
      plan_(std::make_shared<std::unique_ptr<Plan>>()),
      source_(std::move(source)),
      registry_(&registry) {}

const std::string& Template::name() const {
    return root_->name;
}

json Template::ToJson() const {
    return NodeToJson(*root_);
}

GameObject& Instantiate(World& world, const Template& t, Transform* parent, bool worldPositionStays) {
    return InstantiateImpl(world, t, parent, worldPositionStays, std::nullopt);
}

// The parent's world wins over the current one, as the copy ends up under that parent. With
// neither there is nowhere to build, and it throws.
static World& WorldFor(Transform* parent) {
    if (parent) return parent->gameObject().world();
    if (World* w = World::Current()) return *w;
    throw std::logic_error("Instantiate without a parent needs a live world");
}

GameObject& Instantiate(const Template& t, Transform* parent, bool worldPositionStays) {
    return InstantiateImpl(WorldFor(parent), t, parent, worldPositionStays, std::nullopt);
}

// Passes true for worldPositionStays, so that the position and angles set under the staging holder
// hold as world placement and are not taken as relative to the parent.
GameObject& Instantiate(const Template& t, Vec3 position, Transform* parent, Vec3 eulerAngles) {
    return InstantiateImpl(WorldFor(parent), t, parent, true, std::make_pair(position, eulerAngles));
}

TemplateLibrary::TemplateLibrary(std::filesystem::path root, const ComponentRegistry& registry)
    : root_(std::move(root)), registry_(&registry) {}

// Returns the cached template or loads it from the folder, null on failure. Failures are not
// cached, so a later call tries the file again. The cache key is the name as given: \"bus\" and
// \"bus.prefab\" read the same file but are held as two templates.
std::shared_ptr<const Template> TemplateLibrary::Get(std::string_view name) const {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    std::filesystem::path rel(name);
    if (!rel.has_extension()) rel += ".prefab";
    // Names come from content files; keep them inside the folder.
    rel = rel.lexically_normal();
    // Normalizing folds inner steps, so \"cars/../bus.prefab\" becomes \"bus.prefab\" and passes,
    // while a relative path that climbs out, such as \"../bus.prefab\", keeps its \"..\" at the
    // front and is refused.
    if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") {
        LogError("template name \"" + std::string(name) + "\" points outside the template folder");
        return nullptr;
    }
    auto loaded = Template::LoadFile(root_ / rel, *registry_);
    if (!loaded) return nullptr;
    auto shared = std::make_shared<const Template>(std::move(*loaded));
    cache_.emplace(std::string(name), shared);
    return shared;
}

// Answers only for the Template type and gives null for others. The const is cast away because the
// return type is a pointer to plain void; the object is the one in the cache, shared with whoever
// else asked for that name.
std::shared_ptr<void> TemplateLibrary::Resolve(std::string_view loaderName, std::type_index type) const {
    if (type != std::type_index(typeid(Template))) return nullptr;
    return std::const_pointer_cast<Template>(Get(loaderName));
}

}  // namespace engine
