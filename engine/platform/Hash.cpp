/*
 * Computes SHA-256 through OpenSSL and returns its first half as hexadecimal text; the one-shot
 * functions feed a Hash128Builder, so whole and piecewise input give the same result.
 */
#include "engine/platform/Hash.h"

#include <openssl/evp.h>

namespace engine {

std::string Hash128Hex(std::span<const unsigned char> bytes) {
    Hash128Builder hash;
    hash.Add(bytes);
    return hash.Finish();
}

std::string Hash128Hex(std::string_view text) {
    return Hash128Hex(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

void Hash128Builder::ContextFree::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

Hash128Builder::Hash128Builder() : context_(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr);
}

Hash128Builder::~Hash128Builder() = default;

void Hash128Builder::Add(std::span<const unsigned char> bytes) {
    // Skipping an empty span leaves the hash unchanged and avoids passing on a possibly null
    // pointer.
    if (!bytes.empty()) EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size());
}

void Hash128Builder::Add(std::string_view text) {
    Add(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

std::string Hash128Builder::Finish() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_.get(), digest, &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // SHA-256 fills 32 bytes, of which the first 16 are used. The high half goes first: 0xa7
    // becomes "a7".
    for (int i = 0; i < 16; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

}  // namespace engine
