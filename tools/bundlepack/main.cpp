// bundlepack: packs the bundle folders of the content tree and writes their manifest bundle.
//   bundlepack <source-folder>... <output-folder> [--root <platform root>]
// Every sub-folder of each <source-folder>, "common" or "common.assetbundle", becomes
// <output-folder>/<root>/common.assetbundle; the manifest is <output-folder>/<root>/<root>.assetbundle.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/BundlePacker.h"

int main(int argc, char** argv) {
    std::string root = "Android";
    std::vector<std::filesystem::path> folders;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else {
            folders.emplace_back(arg);
        }
    }
    if (folders.size() < 2) {
        std::fprintf(stderr,
                     "usage: bundlepack <source-folder>... <output-folder> [--root <platform root>]\n");
        return 2;
    }
    const std::filesystem::path output = folders.back();
    folders.pop_back();
    auto manifest = engine::PackBundleFolders(folders, output, root);
    if (!manifest) return 1;
    for (const auto& entry : *manifest) std::printf("%s %s\n", entry.hash.c_str(), entry.name.c_str());
    return 0;
}
