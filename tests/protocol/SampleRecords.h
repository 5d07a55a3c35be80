// Builds a record of any type with every field set, negative integers and list wrappers with null entries.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "protocol/FieldTypes.h"
#include "protocol/ProtoList.h"

namespace Kestova::Testing {

namespace ProtoData = Zandrell::ProtoData;

// MakeSample walks a record's Fields and hands each member to Fill, which derives a value from the
// member's type, its field number and the seed, and goes back to MakeSample for nested records.
// Nothing is random, so the same type and seed give the same record again. The declaration stands
// ahead of the helpers because the templates call each other, and it alone may carry the default
// for depth.
template <class T>
T MakeSample(int seed, int depth = 0);

namespace SampleDetail {

// With seed 0, number 1 gives "s1-0", number 2 gives text with a two-byte UTF-8 letter, and number
// 3 gives 130 times 'd', a length written as 82 01.
inline std::string SampleString(int number, int seed) {
    switch ((number + seed) % 4) {
        case 0:
            return "";  // an empty string is a value, not null
        case 1:
            return "s" + std::to_string(number) + "-" + std::to_string(seed);
        case 2:
            return "caf\xC3\xA9 " + std::to_string(number);
        default:
            return std::string(130, static_cast<char>('a' + number % 26));  // two-byte length prefix
    }
}

template <class E>
E SampleElement(int number, int seed, int depth) {
    if constexpr (std::is_same_v<E, std::string>) {
        return SampleString(number, seed);
    } else {
        return MakeSample<E>(seed + number, depth + 1);
    }
}

template <class M>
void Fill(M& member, int number, int seed, int depth) {
    if constexpr (std::is_same_v<M, std::int32_t>) {
        switch ((number + seed) % 3) {
            case 0:
                member = -number;
                break;
            case 1:
                // Field numbers are positive, so the sum moves away from the minimum and cannot
                // overflow.
                member = std::numeric_limits<std::int32_t>::min() + number;
                break;
            default:
                member = 300 * number;
                break;
        }
    } else if constexpr (std::is_same_v<M, std::int64_t>) {
        member = (number + seed) % 2 ? -(std::int64_t{1} << 40) - number
                                     : std::numeric_limits<std::int64_t>::max() - number;
    } else if constexpr (std::is_same_v<M, bool>) {
        member = (number + seed) % 2 == 1;
    } else {
        using Inner = typename M::value_type;
        if constexpr (std::is_same_v<Inner, std::int32_t>) {
            // A set 0 must stay distinct from an unset field, so half of the cases use it.
            member = (number + seed) % 2 ? -7 : 0;
        } else if constexpr (std::is_same_v<Inner, std::string>) {
            // This test has to precede the array branch, because std::string has a value_type as
            // well.
            member = SampleString(number, seed);
        } else if constexpr (ProtoData::Shared::IsProtoList<Inner>::value) {
            using E = typename decltype(Inner::InternalData)::value_type;
            Inner list;
            list.InternalData = {SampleElement<E>(number, seed, depth), E{},
                                 SampleElement<E>(number, seed + 1, depth)};
            // The flags match the entries by position: the default element in the middle is the
            // null one.
            list.InternalNull = {false, true, false};
            member = std::move(list);
        } else if constexpr (requires { typename Inner::value_type; }) {
            using E = typename Inner::value_type::value_type;
            // No null entry here, since encoding drops nulls from arrays and the record would not
            // come back equal.
            member = Inner{SampleElement<E>(number, seed, depth), SampleElement<E>(number, seed + 1, depth)};
        } else {
            member = MakeSample<Inner>(seed + number, depth + 1);
        }
    }
}

}  // namespace SampleDetail

template <class T>
T MakeSample(int seed, int depth) {
    if constexpr (ProtoData::Shared::IsProtoList<T>::value) {
        std::optional<T> list;
        // A bare list is filled like an optional member with field number 1. Fill assigns it, so
        // the dereference below has a value.
        SampleDetail::Fill(list, 1, seed, depth);
        return *list;
    } else {
        T record{};
        T::Fields(record, [&](int number, std::string_view, auto& member) {
            SampleDetail::Fill(member, number, seed, depth);
        });
        return record;
    }
}

}  // namespace Kestova::Testing
