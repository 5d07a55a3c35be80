// Storage service records: table rows, which carry the analytics rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/CommonFields.h"
#include "protocol/FieldTypes.h"
#include "protocol/ProtoList.h"

namespace Zandrell::ProtoData::Storage {

// Request of storage command 101: one row written to a table (the analytics rows).
struct TableWriteRequest final {
    NullableString TableName;  // the table
    NullableString PartitionKey;
    NullableString RowKey;
    NullableString Payload;  // the row's content as JSON text

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Storage.TableWriteRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(101, "TableName", self.TableName);
        visit(102, "PartitionKey", self.PartitionKey);
        visit(103, "RowKey", self.RowKey);
        visit(104, "Payload", self.Payload);
    }

    bool operator==(const TableWriteRequest&) const = default;
};

// A query for rows.
struct TableQueryRequest final {
    NullableString TableName;
    NullableString PartitionKey;
    NullableString RowKey;
    NullableString Filter;
    std::int32_t Limit = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Storage.TableQueryRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(101, "TableName", self.TableName);
        visit(102, "PartitionKey", self.PartitionKey);
        visit(103, "RowKey", self.RowKey);
        visit(104, "Filter", self.Filter);
        visit(105, "Limit", self.Limit);
    }

    bool operator==(const TableQueryRequest&) const = default;
};

// Rows as text.
struct TableQueryResponse final : ResponseFields {
    NullableString Payload;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Storage.TableQueryResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "Payload", self.Payload);
    }

    bool operator==(const TableQueryResponse&) const = default;
};

}  // namespace Zandrell::ProtoData::Storage
