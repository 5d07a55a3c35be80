/*
 * Turns a request path into a reply in the two steps a client takes: a gateway path yields JSON
 * with the address to fetch, and that address yields the file's bytes. Both go through BundleFile,
 * so an address is handed out just for a file that was there at that moment. Nothing is cached or
 * kept between calls. Every refusal comes back as an empty optional, without a reason.
 */
#include "server/BundleFiles.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

namespace kestova::server {

namespace {

constexpr std::string_view kGateway = "/gateway/";
constexpr std::string_view kFiles = "/bundles/";
// The largest shipped bundle is a few megabytes; anything far past that is not ours to send.
constexpr std::uintmax_t kMaxBundleFile = 64u << 20;

// No slash gets through and the first character may not be a dot, so "..", ".hidden" and "a/b"
// fail while "ui-1.assetbundle" passes.
bool PlainName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// "<root>/<file>" with both parts plain names and the file a bundle; nothing else.
std::optional<std::filesystem::path> BundleFile(const std::filesystem::path& folder,
                                                std::string_view relative) {
    const auto slash = relative.find('/');
    if (folder.empty() || slash == std::string_view::npos) return std::nullopt;
    const std::string_view root = relative.substr(0, slash);
    const std::string_view file = relative.substr(slash + 1);
    // The ending may be followed by more, so "x.assetbundle.manifest" passes too; a second slash
    // in the path fails PlainName.
    if (!PlainName(root) || !PlainName(file) || file.find(".assetbundle") == std::string_view::npos)
        return std::nullopt;
    std::filesystem::path found = folder / std::string(root) / std::string(file);
    std::error_code error;
    if (!std::filesystem::is_regular_file(found, error)) return std::nullopt;
    const auto size = std::filesystem::file_size(found, error);
    if (error || size > kMaxBundleFile) return std::nullopt;
    return found;
}

bool PlainHost(std::string_view host) {
    if (host.empty() || host.size() > 64) return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || c == ':';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::optional<BundleReply> ServeBundlePath(const std::filesystem::path& folder, std::string_view path,
                                           std::string_view host) {
    if (path.starts_with(kGateway)) {
        const std::string_view relative = path.substr(kGateway.size());
        // The host is written into the address, so it is checked first.
        if (!PlainHost(host) || !BundleFile(folder, relative)) return std::nullopt;
        const nlohmann::json reply = {
            {"Url", "http://" + std::string(host) + std::string(kFiles) + std::string(relative)}};
        return BundleReply{reply.dump(), "application/json"};
    }
    if (!path.starts_with(kFiles)) return std::nullopt;
    auto file = BundleFile(folder, path.substr(kFiles.size()));
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened has its fail bit set without end of file, and ends here as
    // not found.
    if (!in.good() && !in.eof()) return std::nullopt;
    return BundleReply{std::move(bytes), "application/octet-stream"};
}

}  // namespace kestova::server
