// Maps component type names to factories and field readers/writers, for templates.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class ComponentRegistry;

// Finds assets by loader name ("Sprites/bomb.png"); the asset layer provides the real one.
class AssetResolver {
public:
    virtual ~AssetResolver() = default;
    // Null when there is no such asset of that type.
    virtual std::shared_ptr<void> Resolve(std::string_view loaderName, std::type_index type) const = 0;
};

// An asset's loader name. Copies share one string: every copy of a template names the same assets, and
// a piece's sprites are copied each time one is made.
class AssetPath {
public:
    AssetPath() = default;
    AssetPath(std::string text)
        : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
    AssetPath(const char* text) : AssetPath(std::string(text)) {}

    const std::string& str() const { return text_ ? *text_ : kNone; }
    operator const std::string&() const { return str(); }
    bool empty() const { return !text_; }
    friend bool operator==(const AssetPath& a, std::string_view b) { return std::string_view(a.str()) == b; }

private:
    static inline const std::string kNone;
    std::shared_ptr<const std::string> text_;
};

// A template field naming an asset: keeps the loader name and the loaded asset.
template <class T>
struct AssetRef {
    AssetPath path;
    std::shared_ptr<T> asset;

    T* get() const { return asset.get(); }
    T* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
};

// What a field reader may look up while a template is being instantiated.
struct FieldReadContext {
    const ComponentRegistry& registry;
    const AssetResolver* assets;
    std::string_view source;  // template file, for messages
    std::function<GameObject*(std::string_view path)> findObject;
};

// What a field writer needs to turn live references back into template text.
struct FieldWriteContext {
    const ComponentRegistry& registry;
    std::function<std::string(const GameObject&)> pathOf;  // "" when outside the captured tree
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsHandle : std::false_type {};
template <class T>
struct IsHandle<Handle<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {
    using Asset = T;
};
// Field kinds whose value is the same in every copy of a template: they name no object of the copy.
template <class T>
struct IsPlainField
    : std::bool_constant<std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                         std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Color> ||
                         IsAssetRef<T>::value> {};
template <class T, class A>
struct IsPlainField<std::vector<T, A>> : IsPlainField<T> {};

bool ReadFloats(const nlohmann::json& j, float* out, int minCount, int maxCount);
Component* FindComponentByTypeName(const ComponentRegistry& registry, GameObject& go, std::string_view type);

// The JSON work of the codecs below, kept out of line so that registering a component needs no
// full JSON header. Each reader leaves `out` alone when it returns false.
bool IsNull(const nlohmann::json& j);
bool ReadBool(const nlohmann::json& j, bool& out);
bool ReadSigned(const nlohmann::json& j, std::int64_t& out);
bool ReadUnsigned(const nlohmann::json& j, std::uint64_t& out);
bool ReadFloat(const nlohmann::json& j, float& out);
bool ReadDouble(const nlohmann::json& j, double& out);
bool ReadString(const nlohmann::json& j, std::string& out);
// False unless `j` is an array and `read` accepts every item.
bool ReadItems(const nlohmann::json& j, const std::function<bool(const nlohmann::json&)>& read);
// A path string to an object in the tree being read; null when not a string or not found.
GameObject* FindObjectAt(const nlohmann::json& j, FieldReadContext& ctx);
// A {"path", "type"} reference to a component; null when malformed or not found.
Component* FindComponentAt(const nlohmann::json& j, FieldReadContext& ctx);

void WriteNull(nlohmann::json& out);
void WriteBool(nlohmann::json& out, bool value);
void WriteSigned(nlohmann::json& out, std::int64_t value);
void WriteUnsigned(nlohmann::json& out, std::uint64_t value);
void WriteDouble(nlohmann::json& out, double value);
void WriteString(nlohmann::json& out, const std::string& value);
void WriteFloats(nlohmann::json& out, const float* values, int count);
void WriteEmptyArray(nlohmann::json& out);
// Appends a null item to an array and returns it for the caller to fill.
nlohmann::json& AppendItem(nlohmann::json& array);
void WriteComponentRef(nlohmann::json& out, const std::string& path, const std::string& type);

template <class I>
bool ReadInteger(const nlohmann::json& j, I& out) {
    if constexpr (std::is_signed_v<I>) {
        std::int64_t v = 0;
        if (!ReadSigned(j, v)) return false;
        out = static_cast<I>(v);
    } else {
        std::uint64_t v = 0;
        if (!ReadUnsigned(j, v)) return false;
        out = static_cast<I>(v);
    }
    return true;
}
template <class I>
void WriteInteger(nlohmann::json& out, I value) {
    if constexpr (std::is_signed_v<I>)
        WriteSigned(out, value);
    else
        WriteUnsigned(out, value);
}
}  // namespace detail

// JSON <-> value for every field kind a template can hold. Read returns false on a wrong shape;
// Write replaces `out`.
template <class T>
struct FieldCodec {
    static bool Read(const nlohmann::json& j, T& out, FieldReadContext& ctx);
    static void Write(const T& value, nlohmann::json& out, FieldWriteContext& ctx);
};

class ComponentRegistry {
public:
    struct FieldInfo {
        using Apply = std::function<void(Component&)>;
        std::string name;
        std::function<bool(Component&, const nlohmann::json&, FieldReadContext&)> read;
        std::function<void(const Component&, nlohmann::json& out, FieldWriteContext&)> write;
        // For plain fields: reads the value once and returns what sets it on each copy; empty when the
        // value cannot be used. Unset for fields that name objects, which are read for every copy.
        std::function<Apply(const nlohmann::json&, FieldReadContext&)> decode;
    };
    struct TypeInfo {
        std::string name;
        std::type_index type = typeid(void);
        std::function<Component&(GameObject&)> add;
        std::vector<FieldInfo> fields;
        const FieldInfo* FindField(std::string_view field) const;
    };
    // Reads and writes the "rect" block of interface objects; the interface layer installs it.
    struct RectHandler {
        std::function<void(GameObject&, const nlohmann::json&)> read;
        std::function<nlohmann::json(const GameObject&)> write;  // null json: no rect
    };

    template <class T>
    class Builder {
    public:
        Builder(ComponentRegistry& r, TypeInfo& info) : registry_(r), info_(&info) {}
        template <class C, class M>
        Builder& Field(std::string name, M C::*member) {
            static_assert(std::is_base_of_v<C, T>, "the field must belong to the component or its base");
            info_->fields.push_back(MakeField<C, M>(std::move(name), member));
            ++registry_.version_;
            return *this;
        }
        template <class... Specs>
        Builder& Fields(Specs&&... specs) {
            (Field(std::move(specs.name), specs.member), ...);
            return *this;
        }
        // Copies the fields of an already registered base type.
        template <class B>
        Builder& Inherits() {
            static_assert(std::is_base_of_v<B, T>);
            if (const TypeInfo* base = registry_.Find(typeid(B)))
                for (const auto& f : base->fields) info_->fields.push_back(f);
            ++registry_.version_;
            return *this;
        }

    private:
        ComponentRegistry& registry_;
        TypeInfo* info_;
    };

    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // The registry templates use unless given another; components register here next to their class.
    static ComponentRegistry& Default();

    template <class T>
    Builder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        if constexpr (std::is_default_constructible_v<T>) {
            info.add = [](GameObject& go) -> Component& { return go.AddComponent<T>(); };
        }
        return Builder<T>(*this, Insert(std::move(info)));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    std::string_view NameOf(const Component& c) const;

    // Moves whenever a type or field is registered, so that what was looked up from it can be redone.
    std::uint64_t version() const { return version_; }
    // A new resolver may reuse a freed one's address, so kept template plans are dropped on every change.
    void SetAssetResolver(const AssetResolver* resolver) {
        assets_ = resolver;
        ++version_;
    }
    const AssetResolver* assetResolver() const { return assets_; }
    void SetRectHandler(RectHandler handler) { rect_ = std::move(handler); }
    const RectHandler& rectHandler() const { return rect_; }

private:
    template <class C, class M>
    static FieldInfo MakeField(std::string name, M C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](Component& c, const nlohmann::json& j, FieldReadContext& ctx) {
            return FieldCodec<M>::Read(j, static_cast<C&>(c).*member, ctx);
        };
        f.write = [member](const Component& c, nlohmann::json& out, FieldWriteContext& ctx) {
            FieldCodec<M>::Write(static_cast<const C&>(c).*member, out, ctx);
        };
        if constexpr (detail::IsPlainField<M>::value) {
            f.decode = [member](const nlohmann::json& j, FieldReadContext& ctx) -> FieldInfo::Apply {
                M value{};
                if (!FieldCodec<M>::Read(j, value, ctx)) return {};
                return
                    [member, value = std::move(value)](Component& c) { static_cast<C&>(c).*member = value; };
            };
        }
        return f;
    }
    TypeInfo& Insert(TypeInfo info);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    const AssetResolver* assets_ = nullptr;
    RectHandler rect_;
    std::uint64_t version_ = 0;
};

// A field for Register<T>().Fields(...) and KESTOVA_REGISTER_COMPONENT.
template <class C, class M>
struct FieldSpec {
    std::string name;
    M C::*member;
};
template <class C, class M>
FieldSpec<C, M> Field(std::string name, M C::*member) {
    return {std::move(name), member};
}

template <class T>
bool FieldCodec<T>::Read(const nlohmann::json& j, T& out, FieldReadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        return detail::ReadBool(j, out);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> v{};
        if (!detail::ReadInteger(j, v)) return false;
        out = static_cast<T>(v);
    } else if constexpr (std::is_integral_v<T>) {
        return detail::ReadInteger(j, out);
    } else if constexpr (std::is_same_v<T, float>) {
        return detail::ReadFloat(j, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        double v = 0;
        if (!detail::ReadDouble(j, v)) return false;
        out = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return detail::ReadString(j, out);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        float v[2] = {};
        if (!detail::ReadFloats(j, v, 2, 2)) return false;
        out = {v[0], v[1]};
    } else if constexpr (std::is_same_v<T, Vec3>) {
        float v[3] = {};
        if (!detail::ReadFloats(j, v, 2, 3)) return false;
        out = {v[0], v[1], v[2]};
    } else if constexpr (std::is_same_v<T, Color>) {
        float v[4] = {0, 0, 0, 1};
        if (!detail::ReadFloats(j, v, 3, 4)) return false;
        out = {v[0], v[1], v[2], v[3]};
    } else if constexpr (detail::IsVector<T>::value) {
        T values;
        bool ok = detail::ReadItems(j, [&](const nlohmann::json& item) {
            typename T::value_type v{};
            if (!FieldCodec<typename T::value_type>::Read(item, v, ctx)) return false;
            values.push_back(std::move(v));
            return true;
        });
        if (!ok) return false;
        out = std::move(values);
    } else if constexpr (detail::IsHandle<T>::value) {
        using Target = typename detail::IsHandle<T>::Target;
        if (detail::IsNull(j)) {
            out = {};
        } else if constexpr (std::is_same_v<Target, GameObject>) {
            GameObject* go = detail::FindObjectAt(j, ctx);
            if (!go) return false;
            out = Handle<GameObject>(go);
        } else {
            auto* typed = dynamic_cast<Target*>(detail::FindComponentAt(j, ctx));
            if (!typed) return false;
            out = Handle<Target>(typed);
        }
    } else if constexpr (detail::IsAssetRef<T>::value) {
        using Asset = typename detail::IsAssetRef<T>::Asset;
        if (detail::IsNull(j)) {
            out = {};
            return true;
        }
        std::string path;
        if (!detail::ReadString(j, path)) return false;
        out.path = std::move(path);
        out.asset.reset();
        // Without a resolver the name is kept and the asset is found later.
        if (ctx.assets) {
            out.asset = std::static_pointer_cast<Asset>(ctx.assets->Resolve(out.path.str(), typeid(Asset)));
            if (!out.asset) return false;
        }
    } else {
        static_assert(sizeof(T) == 0, "no template field codec for this member type");
    }
    return true;
}

template <class T>
void FieldCodec<T>::Write(const T& value, nlohmann::json& out, FieldWriteContext& ctx) {
    if constexpr (std::is_enum_v<T>) {
        detail::WriteInteger(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        detail::WriteBool(out, value);
    } else if constexpr (std::is_integral_v<T>) {
        detail::WriteInteger(out, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        detail::WriteDouble(out, value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        detail::WriteString(out, value);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        const float v[2] = {value.x, value.y};
        detail::WriteFloats(out, v, 2);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        const float v[3] = {value.x, value.y, value.z};
        detail::WriteFloats(out, v, 3);
    } else if constexpr (std::is_same_v<T, Color>) {
        const float v[4] = {value.r, value.g, value.b, value.a};
        detail::WriteFloats(out, v, 4);
    } else if constexpr (detail::IsVector<T>::value) {
        detail::WriteEmptyArray(out);
        for (const auto& v : value)
            FieldCodec<typename T::value_type>::Write(v, detail::AppendItem(out), ctx);
    } else if constexpr (detail::IsHandle<T>::value) {
        using Target = typename detail::IsHandle<T>::Target;
        auto* target = value.get();
        if (!target) {
            detail::WriteNull(out);
        } else if constexpr (std::is_same_v<Target, GameObject>) {
            detail::WriteString(out, ctx.pathOf(*target));
        } else {
            detail::WriteComponentRef(out, ctx.pathOf(target->gameObject()),
                                      std::string(ctx.registry.NameOf(*target)));
        }
    } else if constexpr (detail::IsAssetRef<T>::value) {
        if (value.path.empty())
            detail::WriteNull(out);
        else
            detail::WriteString(out, value.path);
    } else {
        static_assert(sizeof(T) == 0, "no template field codec for this member type");
    }
}

}  // namespace engine

// Registers a component type and its template fields in the default registry, once per program.
// Place it after the class in its header:
//   KESTOVA_REGISTER_COMPONENT(LineBomb, Field("isVertical", &LineBomb::isVertical));
#define KESTOVA_REGISTER_COMPONENT(Type, ...)                                             \
    inline const bool kestovaRegistered_##Type = [] {                                     \
        using ::engine::Field;                                                            \
        ::engine::ComponentRegistry::Default().Register<Type>(#Type).Fields(__VA_ARGS__); \
        return true;                                                                      \
    }()

// The same, with the fields compiled once in the type's source file rather than in every file that includes
// its header. After the class in its header:
//   KESTOVA_DECLARE_COMPONENT(LineBomb);
// and in its source file, in the same namespace:
//   KESTOVA_DEFINE_COMPONENT(LineBomb, Field("isVertical", &LineBomb::isVertical));
#define KESTOVA_DECLARE_COMPONENT(Type) \
    bool kestovaRegister_##Type();      \
    inline const bool kestovaRegistered_##Type = kestovaRegister_##Type()
#define KESTOVA_DEFINE_COMPONENT(Type, ...)                                               \
    bool kestovaRegister_##Type() {                                                       \
        using ::engine::Field;                                                            \
        ::engine::ComponentRegistry::Default().Register<Type>(#Type).Fields(__VA_ARGS__); \
        return true;                                                                      \
    }                                                                                     \
    static_assert(true)
