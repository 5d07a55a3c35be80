// The wire codec: writes records as protocol-buffers bytes and reads them back, one routine per field kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/wire_format_lite.h>

#include "protocol/FieldTypes.h"
#include "protocol/ProtoList.h"
#include "protocol/RecordName.h"

namespace Zandrell::ProtoData {

namespace Wire {

using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;
using WireFormat = google::protobuf::internal::WireFormatLite;

constexpr int kVarint = WireFormat::WIRETYPE_VARINT;
constexpr int kLengthDelimited = WireFormat::WIRETYPE_LENGTH_DELIMITED;

// A record is any type that lists its fields; list wrappers are handled on their own.
template <class T>
concept Record = requires(T& record) {
    T::Fields(record, [](int, std::string_view, auto&) {});
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The key packs the number above three bits of wire type: field 101, length-delimited (2), gives
// 101 * 8 + 2 = 810, sent as the varint bytes AA 06.
inline void WriteKey(CodedOutputStream& out, int number, int wireType) {
    out.WriteTag(WireFormat::MakeTag(number, static_cast<WireFormat::WireType>(wireType)));
}

// Precondition: bytes holds at most INT32_MAX bytes, since its size goes out through 32-bit casts.
inline void WriteBytes(CodedOutputStream& out, int number, std::string_view bytes) {
    WriteKey(out, number, kLengthDelimited);
    out.WriteVarint32(static_cast<std::uint32_t>(bytes.size()));
    out.WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
}

// Declared ahead because encoding is recursive: a nested record goes from WriteElement or
// WriteField back to EncodeToString, which must finish the inner bytes before their length can be
// written.
template <class T>
std::string EncodeToString(const T& value);

template <class E>
void WriteElement(CodedOutputStream& out, int number, const E& element) {
    if constexpr (std::is_same_v<E, std::string>) {
        WriteBytes(out, number, element);
    } else {
        WriteBytes(out, number, EncodeToString(element));
    }
}

// Negative values are sign-extended to 64 bits, so -1 takes ten bytes, as it would in an int64
// field. Plain members have no null state and are written even when zero.
inline void WriteField(CodedOutputStream& out, int number, std::int32_t value) {
    WriteKey(out, number, kVarint);
    out.WriteVarint32SignExtended(value);
}

inline void WriteField(CodedOutputStream& out, int number, std::int64_t value) {
    WriteKey(out, number, kVarint);
    out.WriteVarint64(static_cast<std::uint64_t>(value));
}

inline void WriteField(CodedOutputStream& out, int number, bool value) {
    WriteKey(out, number, kVarint);
    out.WriteVarint32(value ? 1 : 0);
}

// Strings, optional integers, nested records, list wrappers and arrays: written only when not null.
template <class T>
void WriteField(CodedOutputStream& out, int number, const std::optional<T>& value) {
    // Null leaves no trace in the output, while a set but empty string is still written with
    // length 0, so the two stay distinct after decoding.
    if (!value) return;
    if constexpr (std::is_same_v<T, std::int32_t>) {
        WriteField(out, number, *value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        // This test must come before the array branch, because std::string has a value_type too.
        WriteBytes(out, number, *value);
    } else if constexpr (requires { typename T::value_type; } && !Shared::IsProtoList<T>::value) {
        // Each element gets its own key and null elements are left out, so {a, null, b} reads back
        // as {a, b}. An empty array writes nothing and reads back as null.
        for (const auto& element : *value) {
            if (element) WriteElement(out, number, *element);
        }
    } else {
        WriteBytes(out, number, EncodeToString(*value));
    }
}

// A list wrapper travels as a record with two repeated fields: 1 for the elements and 2 for the
// flags. Placeholders of null entries are written as well, so that element i and flag i still
// belong together after decoding.
template <class T>
void EncodeBody(CodedOutputStream& out, const T& record) {
    if constexpr (Shared::IsProtoList<T>::value) {
        for (const auto& element : record.InternalData) WriteElement(out, 1, element);
        for (bool flag : record.InternalNull) WriteField(out, 2, flag);
    } else {
        T::Fields(record, [&out](int number, std::string_view, const auto& member) {
            WriteField(out, number, member);
        });
    }
}

template <class T>
std::string EncodeToString(const T& value) {
    std::string bytes;
    {
        // The inner block makes the streams end before bytes is returned. The destructor of out
        // hands unused buffer space back, and until then bytes may be longer than what was
        // written.
        google::protobuf::io::StringOutputStream stream(&bytes);
        CodedOutputStream out(&stream);
        EncodeBody(out, value);
    }
    return bytes;
}

// Bounds of one decode: list entries, array elements and strings read, and the bytes they take in memory.
constexpr std::size_t kMaxDecodedEntries = std::size_t{1} << 20;
constexpr std::size_t kMaxDecodedBytes = std::size_t{64} << 20;

// Reading. Each routine leaves a message in error and returns false when the input does not fit.
class Reader {
public:
    // Precondition: a limit is already pushed on in. Without one BytesUntilLimit gives -1, so
    // ReadBody would stop at once and ReadLength would compare against a huge unsigned number.
    // Both references must outlive the Reader.
    Reader(CodedInputStream& in, std::string& error) : in_(in), error_(error) {}

    template <class T>
    bool ReadBody(T& record, std::string_view typeName);

private:
    template <class T>
    bool ReadOneField(T& record);

    // Overwrites any earlier message, so a caller has to return as soon as a routine fails. The
    // constant false lets it do so in one statement.
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    // Failure messages are built out of line: they are rare, and one copy serves every reading file.
    bool FailField(std::string_view field, std::string_view what);
    bool WrongWireType(std::string_view field, int wireType);
    bool LengthPastEnd(std::string_view field, std::uint64_t length);
    bool TooManyEntries(std::string_view field);
    bool TooManyBytes(std::string_view field);

    bool ReadVarint(int wireType, std::uint64_t& value, std::string_view field) {
        if (wireType != kVarint) return WrongWireType(field, wireType);
        if (!in_.ReadVarint64(&value)) return FailField(field, ": malformed or truncated varint");
        return true;
    }

    // Reads a length prefix and checks it against what is left of the enclosing input. The whole 64-bit
    // varint is read: cutting it to 32 bits would turn 2^32 + 3 into 3.
    bool ReadLength(int wireType, int& length, std::string_view field) {
        if (wireType != kLengthDelimited) return WrongWireType(field, wireType);
        std::uint64_t raw = 0;
        if (!in_.ReadVarint64(&raw)) return FailField(field, ": malformed or truncated length");
        // The first test keeps the later cast to int in range. The second uses the innermost
        // limit: with 5 bytes left in a nested record, a length of 5 passes and 6 fails, even if
        // the outer input goes on.
        if (raw > static_cast<std::uint64_t>(INT32_MAX) ||
            raw > static_cast<std::uint64_t>(in_.BytesUntilLimit())) {
            return LengthPastEnd(field, raw);
        }
        length = static_cast<int>(raw);
        return true;
    }

    // What one decode may build, so a few input bytes cannot grow into gigabytes of records.
    bool Spend(std::size_t bytes, std::string_view field) {
        // Totals run across the whole decode, nested records included, and reaching a bound
        // exactly is still allowed. A string in a list is charged twice: once for its slot and
        // once for its characters, so it counts as two entries.
        ++entries_;
        built_ += bytes;
        if (entries_ > kMaxDecodedEntries) return TooManyEntries(field);
        if (built_ > kMaxDecodedBytes) return TooManyBytes(field);
        return true;
    }

    bool ReadString(int wireType, std::string& value, std::string_view field) {
        int length = 0;
        if (!ReadLength(wireType, length, field)) return false;
        // Charged before the read, so a string over the budget is refused before memory is taken
        // for it.
        if (!Spend(static_cast<std::size_t>(length), field)) return false;
        if (!in_.ReadString(&value, length)) return FailField(field, ": truncated string");
        return true;
    }

    template <class T>
    bool ReadNested(int wireType, T& value, std::string_view field) {
        int length = 0;
        if (!ReadLength(wireType, length, field)) return false;
        if (!in_.IncrementRecursionDepth()) return FailField(field, ": records nested too deeply");
        // The limit makes the inner ReadBody stop at the end of this record rather than run on
        // into the fields of the enclosing one.
        auto limit = in_.PushLimit(length);
        // The result is kept rather than returned at once, so the old limit and the recursion
        // depth are restored after a failed body too.
        bool ok = ReadBody(value, field);
        in_.PopLimit(limit);
        in_.DecrementRecursionDepth();
        return ok;
    }

    template <class E>
    bool ReadElement(int wireType, E& element, std::string_view field) {
        if constexpr (std::is_same_v<E, std::string>) {
            return ReadString(wireType, element, field);
        } else {
            return ReadNested(wireType, element, field);
        }
    }

    bool ReadField(int wireType, std::int32_t& value, std::string_view field) {
        std::uint64_t raw = 0;
        if (!ReadVarint(wireType, raw, field)) return false;
        // Keeps the low 32 bits, which undoes the sign extension of WriteField: ten bytes for -1
        // arrive as 2^64 - 1 and become -1 again.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
        return true;
    }

    bool ReadField(int wireType, std::int64_t& value, std::string_view field) {
        std::uint64_t raw = 0;
        if (!ReadVarint(wireType, raw, field)) return false;
        value = static_cast<std::int64_t>(raw);
        return true;
    }

    bool ReadField(int wireType, bool& value, std::string_view field) {
        std::uint64_t raw = 0;
        if (!ReadVarint(wireType, raw, field)) return false;
        // Any nonzero varint is true. The test uses all 64 bits, so 2^32 does not turn into false.
        value = raw != 0;
        return true;
    }

    template <class T>
    bool ReadField(int wireType, std::optional<T>& value, std::string_view field) {
        if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::string>) {
            // Reads into a temporary, so a failed read leaves the held value alone. When the field
            // occurs again, the later value replaces the earlier one.
            T read{};
            if constexpr (std::is_same_v<T, std::string>) {
                if (!ReadString(wireType, read, field)) return false;
            } else {
                if (!ReadField(wireType, read, field)) return false;
            }
            value = std::move(read);
            return true;
        } else if constexpr (requires { typename T::value_type; } && !Shared::IsProtoList<T>::value) {
            // Arrays append: a field repeated later in the input adds to what is already held.
            typename T::value_type::value_type element{};
            // Covers both the element and the optional slot that will hold it, before either is
            // filled. What the element itself contains is charged while it is read.
            if (!Spend(sizeof(typename T::value_type::value_type) + sizeof(typename T::value_type), field))
                return false;
            if (!ReadElement(wireType, element, field)) return false;
            if (!value) value.emplace();
            value->push_back(std::move(element));
            return true;
        } else {
            // A nested record merges into the one already held, field by field.
            if (wireType != kLengthDelimited) return WrongWireType(field, wireType);
            // The record is created before its body is read, so one of length 0 comes back as
            // present with default fields rather than null. The wire type is checked first so that
            // a mismatch creates nothing.
            if (!value) value.emplace();
            return ReadNested(wireType, *value, field);
        }
    }

    // Reads one occurrence of field 1 or 2; ReadOneField lets no other number through. The two
    // lists grow independently and their lengths are not compared here, since ProtoList copes with
    // a difference.
    template <class E>
    bool ReadListField(int number, int wireType, Shared::ProtoList<E>& list, std::string_view field) {
        if (number == 1) {
            E element{};
            if (!Spend(sizeof(E), field)) return false;
            if (!ReadElement(wireType, element, field)) return false;
            list.InternalData.push_back(std::move(element));
            return true;
        }
        if (wireType == kLengthDelimited) {  // flags may also come packed
            int length = 0;
            if (!ReadLength(wireType, length, field)) return false;
            // Bounds the loop to the packed block: length 3 with bytes 00 01 00 appends false,
            // true, false. Each way out has to pop this limit, or the rest of the record would be
            // read against the wrong end.
            auto limit = in_.PushLimit(length);
            while (in_.BytesUntilLimit() > 0) {
                std::uint64_t flag = 0;
                if (!in_.ReadVarint64(&flag)) {
                    in_.PopLimit(limit);
                    return FailField(field, ": malformed packed flags");
                }
                if (!Spend(1, field)) {
                    in_.PopLimit(limit);
                    return false;
                }
                list.InternalNull.push_back(flag != 0);
            }
            in_.PopLimit(limit);
            return true;
        }
        bool flag = false;
        if (!ReadField(wireType, flag, field)) return false;
        if (!Spend(1, field)) return false;
        list.InternalNull.push_back(flag);
        return true;
    }

    // Steps over the value of a field the record does not list. The texts start with a colon
    // because there is no field name, which tells ReadBody to join them without a dot.
    bool SkipUnknown(std::uint32_t key) {
        if ((key & 7) == kLengthDelimited) {
            // Checked here: the library's skip cuts the length to 32 bits.
            int length = 0;
            if (!ReadLength(kLengthDelimited, length, ": unknown field " + std::to_string(key >> 3)))
                return false;
            if (!in_.Skip(length)) return Fail(": unknown field " + std::to_string(key >> 3) + " is truncated");
            return true;
        }
        if (!WireFormat::SkipField(&in_, key)) {
            return Fail(": unknown field " + std::to_string(key >> 3) + " is malformed or truncated");
        }
        return true;
    }

    CodedInputStream& in_;
    std::string& error_;
    // Running totals for Spend. They are never reset, so use a new Reader for each decode.
    std::size_t entries_ = 0;
    std::size_t built_ = 0;
};

// Reads fields until the innermost limit, so an empty body succeeds and leaves the record as it
// was. On failure each level adds its own name in front: "Payload: wire type 0 does not fit the
// field" becomes "Zandrell.ProtoData.Storage.TableWriteRequest.Payload: wire type 0 does not fit
// the field".
template <class T>
bool Reader::ReadBody(T& record, std::string_view typeName) {
    while (in_.BytesUntilLimit() > 0) {
        if (!ReadOneField(record)) {
            // Messages name the path from the outer record down to the field at fault.
            error_ = std::string(typeName) + (error_.starts_with(":") ? "" : ".") + error_;
            return false;
        }
    }
    return true;
}

template <class T>
bool Reader::ReadOneField(T& record) {
    std::uint32_t key = in_.ReadTagNoLastTag();
    // ReadBody calls this only with bytes left, so 0 cannot mean a normal end of input here.
    if (key == 0) return Fail(": malformed key");
    // Reverses WriteKey: key 810 splits into number 101 and wire type 2.
    int number = static_cast<int>(key >> 3);
    int wireType = static_cast<int>(key & 7);
    if constexpr (Shared::IsProtoList<T>::value) {
        if (number == 1 || number == 2) {
            return ReadListField(number, wireType, record, number == 1 ? "InternalData" : "InternalNull");
        }
    } else {
        bool known = false;
        bool ok = true;
        // Fields visits every member and cannot be stopped, so known turns the visits after a
        // match into no-ops. The generic lambda is what leads from a number known at run time to
        // the ReadField overload for the member's static type.
        T::Fields(record, [&](int fieldNumber, std::string_view name, auto& member) {
            if (known || fieldNumber != number) return;
            known = true;
            ok = ReadField(wireType, member, name);
        });
        if (known) return ok;
    }
    // Unlisted numbers are skipped rather than refused, so input with additional fields still
    // decodes.
    return SkipUnknown(key);
}

}  // namespace Wire

// Encodes and decodes every record type and list wrapper. Stateless: the field lists of the records are
// the type table.
class Serializer final {
public:
    template <class T>
    static std::string Encode(const T& record) {
        return Wire::EncodeToString(record);
    }

    // Decodes a whole T from bytes into a fresh record; on failure returns nothing and sets error.
    template <class T>
    static std::optional<T> Decode(std::span<const std::uint8_t> bytes, std::string& error) {
        // CodedInputStream takes its size as an int, so larger input has to be refused before the
        // casts below.
        if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
            error = "input of " + std::to_string(bytes.size()) + " bytes is too large";
            return std::nullopt;
        }
        Wire::CodedInputStream in(bytes.data(), static_cast<int>(bytes.size()));
        // Sets the outermost limit, which the reading loops and length checks depend on through
        // BytesUntilLimit.
        in.PushLimit(static_cast<int>(bytes.size()));
        T record{};
        Wire::Reader reader(in, error);
        // A partly filled record is dropped on failure. Empty input is no failure: it gives a
        // record with default fields.
        if (!reader.ReadBody(record, RecordName<T>())) return std::nullopt;
        return record;
    }
};

}  // namespace Zandrell::ProtoData
