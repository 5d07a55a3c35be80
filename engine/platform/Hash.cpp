#include "engine/platform/Hash.h"

#include <openssl/evp.h>

namespace engine {

std::string Hash128Hex(std::span<const unsigned char> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < 16; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

std::string Hash128Hex(std::string_view text) {
    return Hash128Hex(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

}  // namespace engine
