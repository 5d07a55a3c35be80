// Small readers of club service records shared by the club client's files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/ProtoList.h"

namespace kestova::club_records {

inline std::string Text(const std::optional<std::string>& s) { return s.value_or(std::string()); }

// The entries of a reply's list that are present; an absent list has none.
template <class T>
std::vector<T> Items(const std::optional<Zandrell::ProtoData::Shared::ProtoList<T>>& list) {
    std::vector<T> out;
    if (!list) return out;
    for (std::size_t i = 0; i < list->Count(); ++i)
        if (const T* item = (*list)[i]) out.push_back(*item);
    return out;
}

template <class T>
void Put(std::optional<Zandrell::ProtoData::Shared::ProtoList<T>>& list, const std::vector<T>& items) {
    list.emplace();
    for (const auto& item : items) {
        list->InternalData.push_back(item);
        list->InternalNull.push_back(false);
    }
}

// The reply's error code, 0 when no reply could be read.
template <class Reply>
std::int32_t CodeOf(const std::optional<Reply>& reply) {
    return reply ? reply->ErrorCode : 0;
}

}  // namespace kestova::club_records
