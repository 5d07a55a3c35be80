// Content hashes for names and files that must stay stable from run to run.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace engine {

// The first 128 bits of SHA-256, as 32 lower-case hexadecimal digits.
std::string Hash128Hex(std::span<const unsigned char> bytes);
std::string Hash128Hex(std::string_view text);

// The same hash fed piece by piece: large contents need not be copied into one buffer first.
class Hash128Builder {
public:
    Hash128Builder();
    ~Hash128Builder();
    Hash128Builder(const Hash128Builder&) = delete;
    Hash128Builder& operator=(const Hash128Builder&) = delete;

    void Add(std::span<const unsigned char> bytes);
    void Add(std::string_view text);
    // The hash of everything added so far; the builder is spent.
    std::string Finish();

private:
    struct ContextFree {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> context_;
};

}  // namespace engine
