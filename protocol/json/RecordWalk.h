// Walks a record's fields to write or read its JSON form; the JSON work is built once, in RecordWalk.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "protocol/FieldTypes.h"
#include "protocol/ProtoList.h"

namespace Zandrell::ProtoData::Json {

using JsonValue = nlohmann::ordered_json;

namespace Detail {

// A borrowed callable: the loops over members and elements take one, so they are built once.
template <class Signature>
class CallbackRef;

// Stores the callable's address and a function that casts it back to its own type, so nothing is
// allocated. It does not own the callable, which must outlive every call through the reference;
// this is why the readers below name their lambdas before wrapping them.
template <class R, class... A>
class CallbackRef<R(A...)> {
public:
    // The constraint keeps this template from capturing another CallbackRef. Without it, copying a
    // non-const one would wrap a pointer to the source instead of copying its two members.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, CallbackRef>) CallbackRef(F& callable)
        : object_(&callable),
          call_([](void* object, A... args) -> R { return (*static_cast<F*>(object))(args...); }) {}

    R operator()(A... args) const { return call_(object_, args...); }

private:
    void* object_;
    R (*call_)(void*, A...);
};

// Writing: each routine fills a slot that is null on entry.
JsonValue& AddMember(JsonValue& object, std::string_view name);
JsonValue& AddElement(JsonValue& array);
void MakeObject(JsonValue& slot);
void MakeArray(JsonValue& slot);
void WriteInteger(JsonValue& slot, std::int64_t value);
void WriteBool(JsonValue& slot, bool value);
void WriteString(JsonValue& slot, const std::string& value);
void WriteFlags(JsonValue& slot, const std::vector<bool>& flags);

// Declared ahead because elements and fields may themselves be records, which makes the writing
// recursive.
template <class T>
void WriteRecord(const T& value, JsonValue& slot);

template <class E>
void WriteElement(const E& element, JsonValue& slot) {
    if constexpr (std::is_same_v<E, std::string>) {
        WriteString(slot, element);
    } else {
        WriteRecord(element, slot);
    }
}

// Picks the JSON form from the member's type at compile time. NullableString is tested before the
// array branch, since that branch only looks for a nested value_type that is not a list wrapper.
// Whatever matches no test is taken as an optional record or list wrapper.
template <class T>
void PutField(JsonValue& object, std::string_view name, const T& member) {
    if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t>) {
        WriteInteger(AddMember(object, name), member);
    } else if constexpr (std::is_same_v<T, bool>) {
        WriteBool(AddMember(object, name), member);
    } else if constexpr (std::is_same_v<T, std::optional<std::int32_t>>) {
        if (member) WriteInteger(AddMember(object, name), *member);
    } else if constexpr (std::is_same_v<T, NullableString>) {
        if (member) WriteString(AddMember(object, name), *member);
    } else if constexpr (requires { typename T::value_type::value_type; } &&
                         !Shared::IsProtoList<typename T::value_type>::value) {
        // An unset array adds no key, while a set but empty one is written as [].
        if (!member) return;
        JsonValue& array = AddMember(object, name);
        MakeArray(array);
        for (const auto& element : *member) {
            JsonValue& slot = AddElement(array);
            // An unset element leaves its slot null, so the others keep their positions: x, unset,
            // y becomes [x, null, y].
            if (element) WriteElement(*element, slot);
        }
    } else {
        if (member) WriteRecord(*member, AddMember(object, name));
    }
}

// Unset fields are left out; integers and booleans always appear; a list wrapper is an object with its two
// arrays.
template <class T>
void WriteRecord(const T& value, JsonValue& slot) {
    // Done before any field is added, so a record with nothing to write becomes {} and not null.
    MakeObject(slot);
    if constexpr (Shared::IsProtoList<T>::value) {
        JsonValue& data = AddMember(slot, "InternalData");
        MakeArray(data);
        // The data reference points into the object, so the array is finished before InternalNull
        // is added and may move it.
        for (const auto& element : value.InternalData) WriteElement(element, AddElement(data));
        WriteFlags(AddMember(slot, "InternalNull"), value.InternalNull);
    } else {
        T::Fields(value,
                  [&slot](int, std::string_view name, const auto& member) { PutField(slot, name, member); });
    }
}

// Reading: each routine returns false and sets error when the JSON does not fit the field.
class Reader {
public:
    // Keeps a reference to the caller's string, which must outlive the reader.
    explicit Reader(std::string& error) : error_(error) {}

    template <class T>
    bool ReadRecord(const JsonValue& json, T& record, const std::string& path);

private:
    // Failed means the error is already set; Unknown leaves the message to ReadMembers.
    enum class Outcome { Read, Failed, Unknown };
    // Called with each member's key, value and path; Unknown when the record has no field of that name.
    using MemberReader = CallbackRef<Outcome(std::string_view, const JsonValue&, const std::string&)>;
    using ElementReader = CallbackRef<bool(const JsonValue&, const std::string&)>;

    bool Fail(const std::string& path, std::string_view what);
    bool ReadMembers(const JsonValue& json, const std::string& path, MemberReader member);
    bool ReadArray(const JsonValue& json, const std::string& path, ElementReader element);
    bool ReadListMembers(const JsonValue& json, const std::string& path, std::vector<bool>& flags,
                         ElementReader element);

    bool ReadInt32(const JsonValue& json, std::int32_t& value, const std::string& path);
    bool ReadInt64(const JsonValue& json, std::int64_t& value, const std::string& path);
    bool ReadBool(const JsonValue& json, bool& value, const std::string& path);
    bool ReadString(const JsonValue& json, std::string& value, const std::string& path);
    bool ReadOptionalInt32(const JsonValue& json, std::optional<std::int32_t>& value,
                           const std::string& path);
    bool ReadNullableString(const JsonValue& json, NullableString& value, const std::string& path);
    // Defined in RecordWalk.cpp because the templates here see JsonValue only as a
    // forward-declared type and cannot call its members.
    static bool IsNull(const JsonValue& json);

    // The body is in RecordWalk.cpp, so only code there can instantiate it. The templates here go
    // through ReadInt32 and ReadInt64.
    template <class I>
    bool ReadInteger(const JsonValue& json, I& value, const std::string& path);

    template <class E>
    bool ReadElement(const JsonValue& json, E& element, const std::string& path) {
        if constexpr (std::is_same_v<E, std::string>) {
            return ReadString(json, element, path);
        } else {
            return ReadRecord(json, element, path);
        }
    }

    template <class T>
    bool ReadField(const JsonValue& json, T& member, const std::string& path);

    // Each element is built in a local and appended only when it was read whole. After a failure
    // the list still holds the elements before the bad one, so the caller must discard it.
    template <class E>
    bool ReadList(const JsonValue& json, Shared::ProtoList<E>& list, const std::string& path) {
        auto element = [this, &list](const JsonValue& value, const std::string& at) {
            E item{};
            if (!ReadElement(value, item, at)) return false;
            list.InternalData.push_back(std::move(item));
            return true;
        };
        return ReadListMembers(json, path, list.InternalNull, ElementReader(element));
    }

    std::string& error_;
};

// Mirrors the type tests of PutField, so a new field type needs a branch in both. Null is refused
// for a plain integer or boolean, but clears every kind that can be unset, which gives the same
// result as leaving the key out.
template <class T>
bool Reader::ReadField(const JsonValue& json, T& member, const std::string& path) {
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return ReadInt32(json, member, path);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return ReadInt64(json, member, path);
    } else if constexpr (std::is_same_v<T, bool>) {
        return ReadBool(json, member, path);
    } else if constexpr (std::is_same_v<T, std::optional<std::int32_t>>) {
        return ReadOptionalInt32(json, member, path);
    } else if constexpr (std::is_same_v<T, NullableString>) {
        return ReadNullableString(json, member, path);
    } else {
        // Every other kind may be null.
        if (IsNull(json)) {
            member.reset();
            return true;
        }
        using Inner = typename T::value_type;
        if constexpr (requires { typename Inner::value_type; } && !Shared::IsProtoList<Inner>::value) {
            Inner array;
            auto element = [this, &array](const JsonValue& value, const std::string& at) {
                if (IsNull(value)) {
                    // A null element becomes an unset one, the reverse of what PutField writes, so
                    // positions survive a round trip.
                    array.emplace_back();
                    return true;
                }
                typename Inner::value_type::value_type item{};
                if (!ReadElement(value, item, at)) return false;
                array.emplace_back(std::move(item));
                return true;
            };
            if (!ReadArray(json, path, ElementReader(element))) return false;
            // Assigned only after the whole array was read, so a failure inside it leaves the
            // member as it was.
            member = std::move(array);
            return true;
        } else {
            Inner nested{};
            if (!ReadRecord(json, nested, path)) return false;
            member = std::move(nested);
            return true;
        }
    }
}

// A list wrapper goes to ReadList. For other records, each JSON key is looked up among the fields
// by name, so the order of the keys in the JSON does not matter.
template <class T>
bool Reader::ReadRecord(const JsonValue& json, T& record, const std::string& path) {
    if constexpr (Shared::IsProtoList<T>::value) {
        return ReadList(json, record, path);
    } else {
        auto member = [this, &record](std::string_view key, const JsonValue& value, const std::string& at) {
            Outcome outcome = Outcome::Unknown;
            T::Fields(record, [&](int, std::string_view name, auto& field) {
                // Fields keeps visiting after a match, so this test skips the rest. A key that
                // matches no name leaves the outcome at Unknown.
                if (outcome != Outcome::Unknown || name != key) return;
                outcome = ReadField(value, field, at) ? Outcome::Read : Outcome::Failed;
            });
            return outcome;
        };
        return ReadMembers(json, path, MemberReader(member));
    }
}

}  // namespace Detail

// Builds a record from JSON; unknown keys and values of the wrong kind are errors. Absent fields stay unset.
template <class T>
std::optional<T> FromJson(const JsonValue& json, std::string& error) {
    T record{};
    Detail::Reader reader(error);
    // The path grows from "$" on the way down, so an error reads like "$.InternalData[2]: expected
    // a string". A partly filled record is dropped on failure, and the error string is not touched
    // on success.
    if (!reader.ReadRecord(json, record, "$")) return std::nullopt;
    return record;
}

}  // namespace Zandrell::ProtoData::Json
