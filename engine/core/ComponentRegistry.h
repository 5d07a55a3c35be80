// Maps component type names to factories and field readers/writers, for templates.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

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

// A template field naming an asset: keeps the loader name and the loaded asset.
template <class T>
struct AssetRef {
    std::string path;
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

bool ReadFloats(const nlohmann::json& j, float* out, int minCount, int maxCount);
Component* FindComponentByTypeName(const ComponentRegistry& registry, GameObject& go, std::string_view type);
}  // namespace detail

// JSON <-> value for every field kind a template can hold. Read returns false on a wrong shape.
template <class T>
struct FieldCodec {
    static bool Read(const nlohmann::json& j, T& out, FieldReadContext& ctx);
    static nlohmann::json Write(const T& value, FieldWriteContext& ctx);
};

class ComponentRegistry {
public:
    struct FieldInfo {
        std::string name;
        std::function<bool(Component&, const nlohmann::json&, FieldReadContext&)> read;
        std::function<nlohmann::json(const Component&, FieldWriteContext&)> write;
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

    void SetAssetResolver(const AssetResolver* resolver) { assets_ = resolver; }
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
        f.write = [member](const Component& c, FieldWriteContext& ctx) {
            return FieldCodec<M>::Write(static_cast<const C&>(c).*member, ctx);
        };
        return f;
    }
    TypeInfo& Insert(TypeInfo info);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    const AssetResolver* assets_ = nullptr;
    RectHandler rect_;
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
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        if (!j.is_number_integer()) return false;
        out = static_cast<T>(j.get<std::underlying_type_t<T>>());
    } else if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) return false;
        out = j.get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        out = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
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
        if (!j.is_array()) return false;
        T values;
        for (const auto& item : j) {
            typename T::value_type v{};
            if (!FieldCodec<typename T::value_type>::Read(item, v, ctx)) return false;
            values.push_back(std::move(v));
        }
        out = std::move(values);
    } else if constexpr (detail::IsHandle<T>::value) {
        using Target = typename detail::IsHandle<T>::Target;
        if (j.is_null()) {
            out = {};
        } else if constexpr (std::is_same_v<Target, GameObject>) {
            if (!j.is_string()) return false;
            GameObject* go = ctx.findObject(j.get<std::string>());
            if (!go) return false;
            out = Handle<GameObject>(go);
        } else {
            if (!j.is_object() || !j.contains("path") || !j.contains("type") || !j["path"].is_string() ||
                !j["type"].is_string())
                return false;
            GameObject* go = ctx.findObject(j["path"].get<std::string>());
            if (!go) return false;
            Component* c = detail::FindComponentByTypeName(ctx.registry, *go, j["type"].get<std::string>());
            auto* typed = dynamic_cast<Target*>(c);
            if (!typed) return false;
            out = Handle<Target>(typed);
        }
    } else if constexpr (detail::IsAssetRef<T>::value) {
        using Asset = typename detail::IsAssetRef<T>::Asset;
        if (j.is_null()) {
            out = {};
            return true;
        }
        if (!j.is_string()) return false;
        out.path = j.get<std::string>();
        out.asset.reset();
        // Without a resolver the name is kept and the asset is found later.
        if (ctx.assets) {
            out.asset = std::static_pointer_cast<Asset>(ctx.assets->Resolve(out.path, typeid(Asset)));
            if (!out.asset) return false;
        }
    } else {
        static_assert(sizeof(T) == 0, "no template field codec for this member type");
    }
    return true;
}

template <class T>
nlohmann::json FieldCodec<T>::Write(const T& value, FieldWriteContext& ctx) {
    if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return nlohmann::json::array({value.x, value.y});
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return nlohmann::json::array({value.x, value.y, value.z});
    } else if constexpr (std::is_same_v<T, Color>) {
        return nlohmann::json::array({value.r, value.g, value.b, value.a});
    } else if constexpr (detail::IsVector<T>::value) {
        nlohmann::json arr = nlohmann::json::array();
        for (const auto& v : value) arr.push_back(FieldCodec<typename T::value_type>::Write(v, ctx));
        return arr;
    } else if constexpr (detail::IsHandle<T>::value) {
        using Target = typename detail::IsHandle<T>::Target;
        auto* target = value.get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<Target, GameObject>) {
            return ctx.pathOf(*target);
        } else {
            return nlohmann::json{{"path", ctx.pathOf(target->gameObject())},
                                  {"type", std::string(ctx.registry.NameOf(*target))}};
        }
    } else if constexpr (detail::IsAssetRef<T>::value) {
        if (value.path.empty()) return nullptr;
        return value.path;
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
