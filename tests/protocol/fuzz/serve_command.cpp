// Fuzz target: the back-end answering (service, command, args); the first byte picks the call, the rest
// are the args. No input may stop it, and every record reply must decode with a known code.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "protocol/BaseResponse.h"
#include "protocol/ProtoDataUtility.h"
#include "protocol/Serializer.h"
#include "protocol/ServerError.h"
#include "server/Backend.h"
#include "tests/protocol/fuzz/FuzzDispatch.h"

namespace {

namespace fs = std::filesystem;
using Zandrell::ProtoData::ServerError;

// Each input becomes one call to a backend that lives as long as the process, and the answer is
// checked for status, decodability and error code. The first byte modulo the 42 entries picks the
// call, and its two top bits also set the method and the token header. Each setting of those bits
// leaves 64 values in a row, enough to reach the whole table. Adding or moving an entry changes
// which call a saved input makes.
const std::pair<const char*, int> kCalls[] = {
    {"playerbase", 103}, {"playerbase", 104}, {"playerbase", 105}, {"playerbase", 106}, {"playerbase", 107},
    {"playerbase", 108}, {"playerbase", 109}, {"playerbase", 110}, {"message", 501},    {"message", 502},
    {"message", 503},    {"message", 504},    {"storage", 101},    {"club", 401},       {"club", 402},
    {"club", 403},       {"club", 404},       {"club", 405},       {"club", 406},       {"club", 407},
    {"club", 408},       {"club", 409},       {"club", 410},       {"club", 411},       {"club", 412},
    {"club", 416},       {"club", 417},       {"club", 419},       {"club", 420},       {"club", 421},
    {"club", 423},       {"club", 424},       {"club", 426},       {"club", 427},       {"club", 501},
    {"club", 502},       {"club", 503},       {"club", 601},       {"club", 602},       {"club", 203},
    {"club", 204},       {"club", 205},
};

struct Fixture {
    Fixture() {
        // The process id keeps fuzzers running side by side out of each other's database.
        folder = fs::temp_directory_path() / ("kestova-fuzz-backend-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        kestova::server::BackendOptions options;
        options.database = folder / "backend.db";
        // A fixed clock keeps the time of the run from influencing the answers.
        options.clock = [] { return std::int64_t{638'000'000'000'000'000}; };
        backend = std::make_unique<kestova::server::Backend>(std::move(options));
    }
    ~Fixture() {
        // The backend has to go before its folder. Left to the member destructors, it would be
        // destroyed only after this body had removed the files.
        backend.reset();
        std::error_code ignored;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        fs::remove_all(folder, ignored);
    }
    fs::path folder;
    std::unique_ptr<kestova::server::Backend> backend;
};

// Built on the first call and kept, so data stored by one input is still there for the next. A
// failed Check aborts, which skips the destructor and leaves the folder behind.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& [service, command] = kCalls[data[0] % std::size(kCalls)];
    kestova::server::Call call;
    // For example, byte 80 hex is 128, and 128 % 42 = 2 picks playerbase 105, sent as GET without
    // a token header.
    call.method = data[0] & 0x80 ? "GET" : "POST";
    call.path = std::string("/container/") + service + "/" + std::to_string(command);
    call.requestId = "1";
    call.hasArgs = true;
    call.args.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    // Some calls carry a token header shaped from the input, so the token paths are tried too.
    if (data[0] & 0x40) call.headers["Kestova-Tokens"] = call.args.substr(0, 64);
    const kestova::server::Answer answer = Shared().backend->Serve(call);
    Kestova::Fuzz::Check(answer.status == 200, "a known command answers HTTP 200");
    std::string error;
    // Only the common reply fields are needed, so one type serves all the calls; a command's own
    // fields are skipped as unknown.
    auto reply = Zandrell::ProtoData::Serializer::Decode<Zandrell::ProtoData::BaseResponse>(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(answer.body.data()), answer.body.size()),
        error);
    Kestova::Fuzz::Check(reply.has_value(), "the reply decodes");
    // A code the backend newly returns must be added here, or the check below stops the run.
    static const std::set<std::int32_t> known = {
        ServerError::None,           ServerError::NotFound,     ServerError::InternalError,
        ServerError::NoPermission,   ServerError::InvalidParameter, ServerError::ClubNotFound,
        ServerError::ClubIsFull,     ServerError::AlreadyJoinedClub, ServerError::InvitationNotFound,
        ServerError::NotInClub};
    Kestova::Fuzz::Check(known.count(reply->ErrorCode) == 1, "the reply carries a known code");
    // InternalError is in the set above, so it gets past that check and fails here under its own
    // message.
    Kestova::Fuzz::Check(reply->ErrorCode != ServerError::InternalError, "no storage error on a sound file");
    return 0;
}
