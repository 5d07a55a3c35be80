// Our codec against libprotobuf's reflection over descriptors written apart from the records: the walkers
// and the fixture, shared by one test file per record family so they build in parallel.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include "protocol/AllRecords.h"
#include "protocol/ProtoDataUtility.h"
#include "protocol/RecordName.h"
#include "tests/protocol/SampleRecords.h"

namespace Kestova::Testing::Interop {

namespace pb = google::protobuf;
namespace ProtoData = Zandrell::ProtoData;
using ProtoData::ProtoDataUtility;
using ProtoData::Shared::IsProtoList;

// The descriptor message that stands for one of our types.
template <class T>
std::string DescriptorName() {
    if constexpr (std::is_same_v<T, ProtoData::Shared::ProtoStringList>) {
        return "Zandrell.ProtoData.Shared.ProtoStringList";
    } else if constexpr (IsProtoList<T>::value) {
        std::string element = ProtoData::RecordName<typename decltype(T::InternalData)::value_type>();
        auto dot = element.rfind('.');
        return element.substr(0, dot) + ".ProtoList_" + element.substr(dot + 1);
    } else {
        return std::string(T::FullName);
    }
}

// One of our values as the walkers see it. Each record type is turned into this tree by a small template;
// the walks over it are compiled once, in InteropSupport.cpp, and not once per record type.
struct Value {
    enum class Kind {
        Int32,
        Int64,
        Bool,
        OptionalInt32,
        OptionalString,
        OptionalRecord,
        Array,
        String,
        Record,
        List
    };

    Kind kind = Kind::Record;
    bool present = true;          // a nullable member or array that is set
    std::int64_t integer = 0;     // Int32, Int64, Bool, OptionalInt32
    std::string text;             // String, OptionalString
    std::vector<Value> children;  // members, set elements, list elements, or a nullable member's record
    std::vector<bool> flags;      // List: the null flags
    int number = 0;               // a record member's field number
    std::string name;             // a record member's name
};

template <class T>
Value RecordValue(const T& ours);

template <class E>
Value ElementValue(const E& ours) {
    if constexpr (std::is_same_v<E, std::string>) {
        Value value;
        value.kind = Value::Kind::String;
        value.text = ours;
        return value;
    } else {
        return RecordValue(ours);
    }
}

template <class M>
Value MemberValue(const M& ours) {
    Value value;
    if constexpr (std::is_same_v<M, std::int32_t>) {
        value.kind = Value::Kind::Int32;
        value.integer = ours;
    } else if constexpr (std::is_same_v<M, std::int64_t>) {
        value.kind = Value::Kind::Int64;
        value.integer = ours;
    } else if constexpr (std::is_same_v<M, bool>) {
        value.kind = Value::Kind::Bool;
        value.integer = ours;
    } else if constexpr (requires { typename M::value_type::value_type::value_type; } ||
                         std::is_same_v<M, ProtoData::NullableArray<std::string>>) {
        // An array sends its non-null elements in order.
        value.kind = Value::Kind::Array;
        value.present = ours.has_value();
        if (ours) {
            for (const auto& element : *ours) {
                if (element) value.children.push_back(ElementValue(*element));
            }
        }
    } else {
        value.present = ours.has_value();
        using Inner = typename M::value_type;
        if constexpr (std::is_same_v<Inner, std::int32_t>) {
            value.kind = Value::Kind::OptionalInt32;
            if (ours) value.integer = *ours;
        } else if constexpr (std::is_same_v<Inner, std::string>) {
            value.kind = Value::Kind::OptionalString;
            if (ours) value.text = *ours;
        } else {
            value.kind = Value::Kind::OptionalRecord;
            if (ours) value.children.push_back(RecordValue(*ours));
        }
    }
    return value;
}

template <class T>
Value RecordValue(const T& ours) {
    Value value;
    if constexpr (IsProtoList<T>::value) {
        value.kind = Value::Kind::List;
        for (const auto& element : ours.InternalData) value.children.push_back(ElementValue(element));
        value.flags = ours.InternalNull;
    } else {
        T::Fields(ours, [&](int number, std::string_view name, const auto& member) {
            Value& field = value.children.emplace_back(MemberValue(member));
            field.number = number;
            field.name = name;
        });
    }
    return value;
}

// Walks our record and the reflected message together; every difference is a test failure.
class Comparer {
public:
    template <class T>
    void Record(const T& ours, const pb::Message& theirs, const std::string& path) {
        Walk(RecordValue(ours), theirs, path);
    }

    // ours is a Record or a List.
    void Walk(const Value& ours, const pb::Message& theirs, const std::string& path);

private:
    void Member(const Value& ours, const pb::Message& theirs, const std::string& path);
    void Element(const Value& ours, const pb::Message& theirs, const pb::FieldDescriptor* field, int index,
                 const std::string& path);
    void Field(const Value& ours, const pb::Message& theirs, const pb::FieldDescriptor* field,
               const std::string& path);
    void CompareScalar(const Value& ours, const pb::Reflection* reflection, const pb::Message& theirs,
                       const pb::FieldDescriptor* field, const std::string& path);
};

// Sets a reflected message to the content of our record, through libprotobuf's own setters.
class Filler {
public:
    // ours is a Record or a List.
    void Walk(const Value& ours, pb::Message& theirs);

private:
    void AddElement(const Value& ours, pb::Message& theirs, const pb::FieldDescriptor* field);
    void Field(const Value& ours, pb::Message& theirs, const pb::FieldDescriptor* field);
};

class InteropTest : public ::testing::Test {
protected:
    using Decode = std::optional<Value> (*)(std::span<const std::uint8_t> bytes);

    void SetUp() override;

    std::unique_ptr<pb::Message> NewMessage(const std::string& name);

    template <class T>
    static std::optional<Value> DecodeValue(std::span<const std::uint8_t> bytes) {
        std::optional<T> decoded = ProtoDataUtility::Deserialize<T>(bytes);
        if (!decoded) return std::nullopt;
        return RecordValue(*decoded);
    }

    template <class T>
    void CheckBothWays(const T& sample, const std::string& label) {
        CheckBothWays(DescriptorName<T>(), RecordValue(sample), ProtoDataUtility::Serialize(sample),
                      &DecodeValue<T>, label);
    }

    // Ours to theirs, then theirs to ours: libprotobuf writes the same content to the same bytes, and we
    // read them back through decode.
    void CheckBothWays(const std::string& type, const Value& sample,
                       const std::vector<std::uint8_t>& ourBytes, Decode decode, const std::string& label);

    // Every type of the family, each filled from three seeds and left empty.
    template <class... T>
    void CheckFamily(ProtoData::TypeList<T...>) {
        (CheckType<T>(), ...);
    }

    template <class T>
    void CheckType() {
        const std::string name = ProtoData::RecordName<T>();
        for (int seed : {0, 1, 2}) CheckBothWays(MakeSample<T>(seed), name);
        CheckBothWays(T{}, name + " empty");
    }

    pb::DescriptorPool pool_;
    pb::DynamicMessageFactory factory_{&pool_};
};

}  // namespace Kestova::Testing::Interop
