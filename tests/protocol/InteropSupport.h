// Our codec against libprotobuf's reflection over descriptors written apart from the records: the walkers
// and the fixture, shared by one test file per record family so they build in parallel.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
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

template <class T>
concept ScalarField =
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> || std::is_same_v<T, bool>;

// Walks our record and the reflected message together; every difference is a test failure.
class Comparer {
public:
    template <class T>
    void Record(const T& ours, const pb::Message& theirs, const std::string& path) {
        const pb::Reflection* reflection = theirs.GetReflection();
        EXPECT_TRUE(reflection->GetUnknownFields(theirs).empty())
            << path << ": fields libprotobuf did not know";
        if constexpr (IsProtoList<T>::value) {
            const pb::FieldDescriptor* data = theirs.GetDescriptor()->FindFieldByNumber(1);
            const pb::FieldDescriptor* flags = theirs.GetDescriptor()->FindFieldByNumber(2);
            ASSERT_EQ(static_cast<std::size_t>(reflection->FieldSize(theirs, data)), ours.InternalData.size())
                << path;
            for (std::size_t i = 0; i < ours.InternalData.size(); ++i) {
                Element(ours.InternalData[i], theirs, data, static_cast<int>(i), path + ".InternalData");
            }
            ASSERT_EQ(static_cast<std::size_t>(reflection->FieldSize(theirs, flags)),
                      ours.InternalNull.size())
                << path;
            for (std::size_t i = 0; i < ours.InternalNull.size(); ++i) {
                EXPECT_EQ(reflection->GetRepeatedBool(theirs, flags, static_cast<int>(i)),
                          ours.InternalNull[i])
                    << path;
            }
        } else {
            int visited = 0;
            T::Fields(ours, [&](int number, std::string_view name, const auto& member) {
                ++visited;
                const pb::FieldDescriptor* field = theirs.GetDescriptor()->FindFieldByNumber(number);
                ASSERT_NE(field, nullptr) << path << ": no field " << number;
                EXPECT_EQ(field->name(), name) << path;
                Field(member, theirs, field, path + "." + std::string(name));
            });
            EXPECT_EQ(visited, theirs.GetDescriptor()->field_count()) << path << ": field lists differ";
        }
    }

private:
    template <class E>
    void Element(const E& ours, const pb::Message& theirs, const pb::FieldDescriptor* field, int index,
                 const std::string& path) {
        const pb::Reflection* reflection = theirs.GetReflection();
        if constexpr (std::is_same_v<E, std::string>) {
            EXPECT_EQ(reflection->GetRepeatedString(theirs, field, index), ours) << path;
        } else {
            Record(ours, reflection->GetRepeatedMessage(theirs, field, index), path);
        }
    }

    template <class M>
    void Field(const M& ours, const pb::Message& theirs, const pb::FieldDescriptor* field,
               const std::string& path) {
        const pb::Reflection* reflection = theirs.GetReflection();
        if constexpr (ScalarField<M>) {
            EXPECT_TRUE(reflection->HasField(theirs, field)) << path << ": always written";
            CompareScalar(ours, reflection, theirs, field, path);
        } else if constexpr (requires { typename M::value_type::value_type::value_type; } ||
                             std::is_same_v<M, ProtoData::NullableArray<std::string>>) {
            // An array sends its non-null elements in order.
            int sent = 0;
            if (ours) {
                for (const auto& element : *ours) {
                    if (!element) continue;
                    ASSERT_LT(sent, reflection->FieldSize(theirs, field)) << path;
                    Element(*element, theirs, field, sent++, path);
                }
            }
            EXPECT_EQ(reflection->FieldSize(theirs, field), sent) << path;
        } else {
            EXPECT_EQ(reflection->HasField(theirs, field), ours.has_value()) << path;
            if (!ours || !reflection->HasField(theirs, field)) return;
            using Inner = typename M::value_type;
            if constexpr (std::is_same_v<Inner, std::int32_t>) {
                EXPECT_EQ(reflection->GetInt32(theirs, field), *ours) << path;
            } else if constexpr (std::is_same_v<Inner, std::string>) {
                EXPECT_EQ(reflection->GetString(theirs, field), *ours) << path;
            } else {
                Record(*ours, reflection->GetMessage(theirs, field), path);
            }
        }
    }

    template <class S>
    void CompareScalar(S ours, const pb::Reflection* reflection, const pb::Message& theirs,
                       const pb::FieldDescriptor* field, const std::string& path) {
        if constexpr (std::is_same_v<S, std::int32_t>) {
            EXPECT_EQ(field->cpp_type(), pb::FieldDescriptor::CPPTYPE_INT32) << path;
            EXPECT_EQ(reflection->GetInt32(theirs, field), ours) << path;
        } else if constexpr (std::is_same_v<S, std::int64_t>) {
            EXPECT_EQ(field->cpp_type(), pb::FieldDescriptor::CPPTYPE_INT64) << path;
            EXPECT_EQ(reflection->GetInt64(theirs, field), ours) << path;
        } else {
            EXPECT_EQ(field->cpp_type(), pb::FieldDescriptor::CPPTYPE_BOOL) << path;
            EXPECT_EQ(reflection->GetBool(theirs, field), ours) << path;
        }
    }
};

// Sets a reflected message to the content of our record, through libprotobuf's own setters.
class Filler {
public:
    template <class T>
    void Record(const T& ours, pb::Message& theirs) {
        const pb::Reflection* reflection = theirs.GetReflection();
        if constexpr (IsProtoList<T>::value) {
            const pb::FieldDescriptor* data = theirs.GetDescriptor()->FindFieldByNumber(1);
            const pb::FieldDescriptor* flags = theirs.GetDescriptor()->FindFieldByNumber(2);
            for (const auto& element : ours.InternalData) AddElement(element, theirs, data);
            for (bool flag : ours.InternalNull) reflection->AddBool(&theirs, flags, flag);
        } else {
            T::Fields(ours, [&](int number, std::string_view, const auto& member) {
                Field(member, theirs, theirs.GetDescriptor()->FindFieldByNumber(number));
            });
        }
    }

private:
    template <class E>
    void AddElement(const E& ours, pb::Message& theirs, const pb::FieldDescriptor* field) {
        if constexpr (std::is_same_v<E, std::string>) {
            theirs.GetReflection()->AddString(&theirs, field, ours);
        } else {
            Record(ours, *theirs.GetReflection()->AddMessage(&theirs, field));
        }
    }

    template <class M>
    void Field(const M& ours, pb::Message& theirs, const pb::FieldDescriptor* field) {
        const pb::Reflection* reflection = theirs.GetReflection();
        if constexpr (std::is_same_v<M, std::int32_t>) {
            reflection->SetInt32(&theirs, field, ours);
        } else if constexpr (std::is_same_v<M, std::int64_t>) {
            reflection->SetInt64(&theirs, field, ours);
        } else if constexpr (std::is_same_v<M, bool>) {
            reflection->SetBool(&theirs, field, ours);
        } else if constexpr (requires { typename M::value_type::value_type::value_type; } ||
                             std::is_same_v<M, ProtoData::NullableArray<std::string>>) {
            if (!ours) return;
            for (const auto& element : *ours) {
                if (element) AddElement(*element, theirs, field);
            }
        } else {
            if (!ours) return;
            using Inner = typename M::value_type;
            if constexpr (std::is_same_v<Inner, std::int32_t>) {
                reflection->SetInt32(&theirs, field, *ours);
            } else if constexpr (std::is_same_v<Inner, std::string>) {
                reflection->SetString(&theirs, field, *ours);
            } else {
                Record(*ours, *reflection->MutableMessage(&theirs, field));
            }
        }
    }
};

class InteropTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream file(KESTOVA_INTEROP_DESCRIPTORS, std::ios::binary);
        ASSERT_TRUE(file) << "missing " << KESTOVA_INTEROP_DESCRIPTORS;
        pb::FileDescriptorSet set;
        ASSERT_TRUE(set.ParseFromIstream(&file));
        for (const pb::FileDescriptorProto& proto : set.file()) ASSERT_NE(pool_.BuildFile(proto), nullptr);
    }

    std::unique_ptr<pb::Message> NewMessage(const std::string& name) {
        const pb::Descriptor* descriptor = pool_.FindMessageTypeByName(name);
        if (!descriptor) return nullptr;
        return std::unique_ptr<pb::Message>(factory_.GetPrototype(descriptor)->New());
    }

    template <class T>
    void CheckBothWays(const T& sample, const std::string& label) {
        SCOPED_TRACE(label);
        std::unique_ptr<pb::Message> theirs = NewMessage(DescriptorName<T>());
        ASSERT_NE(theirs, nullptr) << "no descriptor " << DescriptorName<T>();

        // Ours to theirs.
        std::vector<std::uint8_t> ourBytes = ProtoDataUtility::Serialize(sample);
        ASSERT_TRUE(theirs->ParseFromArray(ourBytes.data(), static_cast<int>(ourBytes.size())));
        Comparer{}.Record(sample, *theirs, label);

        // Theirs to ours: libprotobuf writes the same content to the same bytes, and we read them back.
        std::unique_ptr<pb::Message> built = NewMessage(DescriptorName<T>());
        Filler{}.Record(sample, *built);
        std::string theirBytes = built->SerializeAsString();
        EXPECT_EQ(theirBytes, std::string(ourBytes.begin(), ourBytes.end()));
        std::optional<T> decoded = ProtoDataUtility::Deserialize<T>(
            std::span(reinterpret_cast<const std::uint8_t*>(theirBytes.data()), theirBytes.size()));
        ASSERT_TRUE(decoded.has_value());
        Comparer{}.Record(*decoded, *built, label + " decoded");
    }

    // Every type of the family, each filled from three seeds and left empty.
    template <class... T>
    void CheckFamily(ProtoData::TypeList<T...>) {
        (CheckType<T>(), ...);
    }

    template <class T>
    void CheckType() {
        for (int seed : {0, 1, 2}) CheckBothWays(MakeSample<T>(seed), ProtoData::RecordName<T>());
        CheckBothWays(T{}, ProtoData::RecordName<T>() + " empty");
    }

    pb::DescriptorPool pool_;
    pb::DynamicMessageFactory factory_{&pool_};
};

}  // namespace Kestova::Testing::Interop
