// A fresh folder under the system temporary folder, removed with the object.
#pragma once

#include <string>

namespace kestova {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path() const { return path_; }

private:
    std::string path_;
};

}  // namespace kestova
