// The content update's side of the local back-end: the asset gateway's address replies and the packed
// bundle files they point at.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestova::server {

struct BundleReply {
    std::string body;
    std::string contentType;
};

// "/gateway/<root>/<file>" answers {"Url": "http://<host>/bundles/<root>/<file>"} and
// "/bundles/<root>/<file>" the file's bytes, for a bundle file packed under `folder`
// ("<folder>/<root>/<file>"). Nothing (not found) for any other path, a name that could leave the folder, a
// missing file or a host that is not a plain "name:port".
std::optional<BundleReply> ServeBundlePath(const std::filesystem::path& folder, std::string_view path,
                                           std::string_view host);

}  // namespace kestova::server
