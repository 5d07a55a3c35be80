// File operations on the device and the one rule for "same file name" used by the asset layer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestova {

// Missing files read as empty; other file-system errors throw std::filesystem::filesystem_error
// or std::ios_base::failure so the caller decides.
class FileHelper {
public:
    // Replaces the whole file; `bytes` may contain zero bytes.
    static void SaveBytes(const std::string& fileName, std::string_view bytes);
    static void SaveBytes(const std::string& folder, const std::string& fileName, std::string_view bytes);
    // An empty list leaves an empty file.
    static void SaveLines(const std::string& fileName, const std::vector<std::string>& lines);
    static void SaveLines(const std::string& folder, const std::string& fileName,
                          const std::vector<std::string>& lines);
    static void SaveText(const std::string& fileName, std::string_view text);
    static void SaveText(const std::string& folder, const std::string& fileName, std::string_view text);
    // Creates the file when it is missing and adds no separator of its own.
    static void AppendAllText(const std::string& fileName, std::string_view text);
    static void AppendAllText(const std::string& folder, const std::string& fileName, std::string_view text);
    static void CreateFile(const std::string& fileName);
    static void CreateDirectory(const std::string& folder);
    // Regular files directly inside `folder`, each with the folder in its path; empty when
    // `folder` is not a directory.
    static std::vector<std::string> GetFiles(const std::string& folder);
    static std::vector<std::string> GetAllFiles(const std::string& folder);
    // Despite the name, the folder part stays: "a/b.txt" gives "a/b".
    static std::string GetFileNameWithoutExtension(const std::string& path);
    // True for regular files only, so a folder gives false.
    static bool Exists(const std::string& fileName);
    static bool Exists(const std::string& folder, const std::string& fileName);
    // Returns the bytes as stored, carriage returns included.
    static std::string ReadText(const std::string& fileName);
    static std::string ReadText(const std::string& folder, const std::string& fileName);
    // Lines come without their line feed or a carriage return before it.
    static std::vector<std::string> ReadAllLines(const std::string& fileName);
    static std::vector<std::string> ReadAllLines(const std::string& folder, const std::string& fileName);
    static void DeleteFile(const std::string& fileName);
    // Ignores case and slash direction, and lets a bare name match a longer path that ends in it.
    static bool IsSameFile(std::string_view first, std::string_view second);

    // An absolute `fileName` replaces `folder` instead of being joined to it.
    static std::string Join(const std::string& folder, const std::string& fileName);
};

}  // namespace kestova
