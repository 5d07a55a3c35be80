// Shared by the fuzz targets: the first input byte picks the record type, the rest is the input proper.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "protocol/AllRecords.h"

namespace Kestova::Fuzz {

// Ends the run loudly so the fuzzer keeps the input.
inline void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

template <class Target, class... T>
void RunFor(Zandrell::ProtoData::TypeList<T...>, std::size_t index, std::span<const std::uint8_t> input) {
    using Run = void (*)(std::span<const std::uint8_t>);
    static constexpr Run kRuns[] = {&Target::template Run<T>...};
    kRuns[index % sizeof...(T)](input);
}

template <class Target>
void Dispatch(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    RunFor<Target>(Zandrell::ProtoData::AllRecordTypes{}, data[0],
                   std::span<const std::uint8_t>(data + 1, size - 1));
}

}  // namespace Kestova::Fuzz
