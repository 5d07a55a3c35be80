// The interop walkers and fixture over our values' trees: compiled here once for every record type.
#include "tests/protocol/InteropSupport.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>

namespace Kestova::Testing::Interop {

// Our tree leads the walk, and libprotobuf's message is looked up to match. A list is a wrapper
// with the elements in field 1 and their flags in field 2; anything else is a record whose members
// are matched one by one.
void Comparer::Walk(const Value& ours, const pb::Message& theirs, const std::string& path) {
    const pb::Reflection* reflection = theirs.GetReflection();
    EXPECT_TRUE(reflection->GetUnknownFields(theirs).empty()) << path << ": fields libprotobuf did not know";
    if (ours.kind == Value::Kind::List) {
        const pb::FieldDescriptor* data = theirs.GetDescriptor()->FindFieldByNumber(1);
        const pb::FieldDescriptor* flags = theirs.GetDescriptor()->FindFieldByNumber(2);
        // The sizes must agree before the loop, since reading a repeated field past its end is not
        // allowed. The assertion leaves only this call, so the caller goes on with its next
        // member.
        ASSERT_EQ(static_cast<std::size_t>(reflection->FieldSize(theirs, data)), ours.children.size())
            << path;
        for (std::size_t i = 0; i < ours.children.size(); ++i) {
            Element(ours.children[i], theirs, data, static_cast<int>(i), path + ".InternalData");
        }
        ASSERT_EQ(static_cast<std::size_t>(reflection->FieldSize(theirs, flags)), ours.flags.size()) << path;
        for (std::size_t i = 0; i < ours.flags.size(); ++i) {
            EXPECT_EQ(reflection->GetRepeatedBool(theirs, flags, static_cast<int>(i)), ours.flags[i]) << path;
        }
    } else {
        int visited = 0;
        for (const Value& member : ours.children) {
            ++visited;
            Member(member, theirs, path);
        }
        // Each member has been looked up by its number, so equal counts also rule out a field that
        // the descriptor has and our record lacks.
        EXPECT_EQ(visited, theirs.GetDescriptor()->field_count()) << path << ": field lists differ";
    }
}

// The lookup goes by number because the wire format carries numbers and no names. The name is
// compared separately, to catch a right number on the wrong member.
void Comparer::Member(const Value& ours, const pb::Message& theirs, const std::string& path) {
    const pb::FieldDescriptor* field = theirs.GetDescriptor()->FindFieldByNumber(ours.number);
    ASSERT_NE(field, nullptr) << path << ": no field " << ours.number;
    EXPECT_EQ(field->name(), ours.name) << path;
    Field(ours, theirs, field, path + "." + ours.name);
}

void Comparer::Element(const Value& ours, const pb::Message& theirs, const pb::FieldDescriptor* field,
                       int index, const std::string& path) {
    const pb::Reflection* reflection = theirs.GetReflection();
    if (ours.kind == Value::Kind::String) {
        EXPECT_EQ(reflection->GetRepeatedString(theirs, field, index), ours.text) << path;
    } else {
        Walk(ours, reflection->GetRepeatedMessage(theirs, field, index), path);
    }
}

// Three rules of presence apply. Plain scalars must be there, arrays are judged by their length
// alone, and optional values and nested records must be present on both sides or on neither.
void Comparer::Field(const Value& ours, const pb::Message& theirs, const pb::FieldDescriptor* field,
                     const std::string& path) {
    const pb::Reflection* reflection = theirs.GetReflection();
    switch (ours.kind) {
        case Value::Kind::Int32:
        case Value::Kind::Int64:
        case Value::Kind::Bool:
            // Our plain scalars have no absent state, so a zero or a false must have been written
            // too.
            EXPECT_TRUE(reflection->HasField(theirs, field)) << path << ": always written";
            CompareScalar(ours, reflection, theirs, field, path);
            return;
        case Value::Kind::Array: {
            int sent = 0;
            for (const Value& element : ours.children) {
                // The bound is checked before each read. With three elements of ours against two
                // of theirs, the loop stops at index 2; the check after the loop catches the
                // opposite case, where theirs is longer.
                ASSERT_LT(sent, reflection->FieldSize(theirs, field)) << path;
                Element(element, theirs, field, sent++, path);
            }
            EXPECT_EQ(reflection->FieldSize(theirs, field), sent) << path;
            return;
        }
        default:
            break;
    }
    EXPECT_EQ(reflection->HasField(theirs, field), ours.present) << path;
    // The expectation above records a difference but does not stop, so this return keeps an absent
    // value from being compared, or an absent record's first child from being read.
    if (!ours.present || !reflection->HasField(theirs, field)) return;
    if (ours.kind == Value::Kind::OptionalInt32) {
        EXPECT_EQ(reflection->GetInt32(theirs, field), static_cast<std::int32_t>(ours.integer)) << path;
    } else if (ours.kind == Value::Kind::OptionalString) {
        EXPECT_EQ(reflection->GetString(theirs, field), ours.text) << path;
    } else {
        Walk(ours.children.front(), reflection->GetMessage(theirs, field), path);
    }
}

void Comparer::CompareScalar(const Value& ours, const pb::Reflection* reflection, const pb::Message& theirs,
                             const pb::FieldDescriptor* field, const std::string& path) {
    // One wide integer holds all three scalar kinds, so it is narrowed for 32 bits and tested
    // against zero for a bool. The declared type is compared as well, because a varint looks the
    // same on the wire for each of them.
    if (ours.kind == Value::Kind::Int32) {
        EXPECT_EQ(field->cpp_type(), pb::FieldDescriptor::CPPTYPE_INT32) << path;
        EXPECT_EQ(reflection->GetInt32(theirs, field), static_cast<std::int32_t>(ours.integer)) << path;
    } else if (ours.kind == Value::Kind::Int64) {
        EXPECT_EQ(field->cpp_type(), pb::FieldDescriptor::CPPTYPE_INT64) << path;
        EXPECT_EQ(reflection->GetInt64(theirs, field), ours.integer) << path;
    } else {
        EXPECT_EQ(field->cpp_type(), pb::FieldDescriptor::CPPTYPE_BOOL) << path;
        EXPECT_EQ(reflection->GetBool(theirs, field), ours.integer != 0) << path;
    }
}

// The counterpart of Comparer::Walk: it follows the same tree but writes into an empty message.
// Each member's number must exist in the descriptor, as the field found is passed on as it is.
void Filler::Walk(const Value& ours, pb::Message& theirs) {
    if (ours.kind == Value::Kind::List) {
        const pb::FieldDescriptor* data = theirs.GetDescriptor()->FindFieldByNumber(1);
        const pb::FieldDescriptor* flags = theirs.GetDescriptor()->FindFieldByNumber(2);
        for (const Value& element : ours.children) AddElement(element, theirs, data);
        for (bool flag : ours.flags) theirs.GetReflection()->AddBool(&theirs, flags, flag);
    } else {
        for (const Value& member : ours.children) {
            Field(member, theirs, theirs.GetDescriptor()->FindFieldByNumber(member.number));
        }
    }
}

void Filler::AddElement(const Value& ours, pb::Message& theirs, const pb::FieldDescriptor* field) {
    if (ours.kind == Value::Kind::String) {
        theirs.GetReflection()->AddString(&theirs, field, ours.text);
    } else {
        Walk(ours, *theirs.GetReflection()->AddMessage(&theirs, field));
    }
}

// Sets plain scalars even when they are zero or false, which matches the presence that
// Comparer::Field demands. An empty array adds nothing and so leaves no bytes.
void Filler::Field(const Value& ours, pb::Message& theirs, const pb::FieldDescriptor* field) {
    const pb::Reflection* reflection = theirs.GetReflection();
    switch (ours.kind) {
        case Value::Kind::Int32:
            reflection->SetInt32(&theirs, field, static_cast<std::int32_t>(ours.integer));
            return;
        case Value::Kind::Int64:
            reflection->SetInt64(&theirs, field, ours.integer);
            return;
        case Value::Kind::Bool:
            reflection->SetBool(&theirs, field, ours.integer != 0);
            return;
        case Value::Kind::Array:
            for (const Value& element : ours.children) AddElement(element, theirs, field);
            return;
        default:
            break;
    }
    // An absent value is left unset, while a present but empty string is set and therefore
    // written. The two give different bytes.
    if (!ours.present) return;
    if (ours.kind == Value::Kind::OptionalInt32) {
        reflection->SetInt32(&theirs, field, static_cast<std::int32_t>(ours.integer));
    } else if (ours.kind == Value::Kind::OptionalString) {
        reflection->SetString(&theirs, field, ours.text);
    } else {
        // Asking for the mutable message already makes it present, so a nested record with nothing
        // set in it is still written, with length 0.
        Walk(ours.children.front(), *reflection->MutableMessage(&theirs, field));
    }
}

void InteropTest::SetUp() {
    std::ifstream file(KESTOVA_INTEROP_DESCRIPTORS, std::ios::binary);
    ASSERT_TRUE(file) << "missing " << KESTOVA_INTEROP_DESCRIPTORS;
    pb::FileDescriptorSet set;
    ASSERT_TRUE(set.ParseFromIstream(&file));
    // A file can be built only when the files it imports are already in the pool, so the set has
    // to list them first. A null result means the file was rejected.
    for (const pb::FileDescriptorProto& proto : set.file()) ASSERT_NE(pool_.BuildFile(proto), nullptr);
}

// The prototype belongs to the factory, and the caller owns only the new copy. The factory and the
// pool must outlive that message. An unknown type name gives null.
std::unique_ptr<pb::Message> InteropTest::NewMessage(const std::string& name) {
    const pb::Descriptor* descriptor = pool_.FindMessageTypeByName(name);
    if (!descriptor) return nullptr;
    return std::unique_ptr<pb::Message>(factory_.GetPrototype(descriptor)->New());
}

// Takes a sample both as a tree and as the bytes we encoded from it. The tree is the reference in
// both directions: it is compared with what libprotobuf parses from our bytes, and it is the
// source of the message libprotobuf writes.
void InteropTest::CheckBothWays(const std::string& type, const Value& sample,
                                const std::vector<std::uint8_t>& ourBytes, Decode decode,
                                const std::string& label) {
    SCOPED_TRACE(label);
    std::unique_ptr<pb::Message> theirs = NewMessage(type);
    ASSERT_NE(theirs, nullptr) << "no descriptor " << type;

    // Ours to theirs.
    ASSERT_TRUE(theirs->ParseFromArray(ourBytes.data(), static_cast<int>(ourBytes.size())));
    Comparer{}.Walk(sample, *theirs, label);

    // Theirs to ours: libprotobuf writes the same content to the same bytes, and we read them back.
    std::unique_ptr<pb::Message> built = NewMessage(type);
    Filler{}.Walk(sample, *built);
    std::string theirBytes = built->SerializeAsString();
    // Equal content is not enough here: the order of the fields and the choice of which ones are
    // written must agree as well.
    EXPECT_EQ(theirBytes, std::string(ourBytes.begin(), ourBytes.end()));
    std::optional<Value> decoded =
        decode(std::span(reinterpret_cast<const std::uint8_t*>(theirBytes.data()), theirBytes.size()));
    ASSERT_TRUE(decoded.has_value());
    // The decoded tree is compared with the built message, which carries the sample's content, so
    // the same walker serves both directions.
    Comparer{}.Walk(*decoded, *built, label + " decoded");
}

}  // namespace Kestova::Testing::Interop
