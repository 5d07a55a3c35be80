/*
 * The tests call ServeBundlePath directly on a temporary folder, without a running server. A
 * gateway path must answer with JSON naming the download address, a bundles path with the file's
 * bytes, and a refused path with an empty result. SetUp and TearDown build and remove the folder
 * around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "server/BundleFiles.h"
#include "tests/support/JsonText.h"

namespace kestova::server {
namespace {

class BundleFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_ / "Android");
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a test reads them.
        std::ofstream(folder_ / "Android" / "common.assetbundle", std::ios::binary) << "bundle bytes";
        // This file really exists, so refusing /bundles/secret.txt cannot be put down to a missing
        // file.
        std::ofstream(folder_ / "secret.txt") << "not a bundle";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("kestova-bundle-files-" + std::to_string(::getpid()));
};

TEST_F(BundleFilesTest, TheGatewayNamesTheFileAndTheFileComesWhole) {
    auto address = ServeBundlePath(folder_, "/gateway/Android/common.assetbundle", "127.0.0.1:4000");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->contentType, "application/json");
    EXPECT_EQ(testing::ParseJson(address->body)["Url"],
              "http://127.0.0.1:4000/bundles/Android/common.assetbundle");
    // The host only goes into the gateway's Url, so a file request works with an empty one.
    auto file = ServeBundlePath(folder_, "/bundles/Android/common.assetbundle", "");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->body, "bundle bytes");
}

TEST_F(BundleFilesTest, NothingOutsideThePackedBundlesIsServed) {
    // The last two rows name an existing bundle and differ from the accepted request only in the
    // host, which is empty or holds a slash and a quote.
    const struct {
        const char* path;
        const char* host;
    } refused[] = {
        {"/bundles/Android/missing.assetbundle", ""},
        {"/gateway/Android/missing.assetbundle", "127.0.0.1:4000"},
        {"/bundles/../secret.txt", ""},
        {"/bundles/Android/../../secret.txt", ""},
        {"/bundles/Android/..%2F..%2Fsecret.txt", ""},
        {"/bundles/secret.txt", ""},
        {"/bundles/Android/sub/common.assetbundle", ""},
        {"/bundles/.hidden/common.assetbundle", ""},
        {"/files/Android/common.assetbundle", ""},
        {"/gateway/Android/common.assetbundle", ""},
        {"/gateway/Android/common.assetbundle", "evil.example/\"x"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(ServeBundlePath(folder_, c.path, c.host)) << c.path << " " << c.host;
    EXPECT_FALSE(ServeBundlePath({}, "/bundles/Android/common.assetbundle", "")) << "no folder, no bundles";
}

}  // namespace
}  // namespace kestova::server
