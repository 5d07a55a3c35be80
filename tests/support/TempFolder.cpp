/*
 * Makes a folder whose name ends in two random numbers, so parallel runs hardly ever share one,
 * and ignores errors when removing it.
 */
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <random>
#include <system_error>

namespace kestova {

TempFolder::TempFolder() {
    std::random_device rd;
    path_ = (std::filesystem::temp_directory_path() /
             ("kestova_fw_" + std::to_string(rd()) + std::to_string(rd())))
                .string();
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace kestova
