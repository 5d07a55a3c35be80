/*
 * Wraps std::filesystem and binary streams, so text reaches the disk byte for byte with no
 * line-ending conversion. The Save calls go through WriteFresh, which replaces the file, while
 * AppendAllText adds to its end; both create missing parent folders first. Overloads that take a
 * folder join the two parts and hand over to the one-path version. Reading and listing treat a
 * missing path as empty. IsSameFile never touches the disk and compares names alone.
 */
#include "framework/FileHelper.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestova {

namespace fs = std::filesystem;

namespace {

void EnsureParent(const std::string& fileName) {
    const fs::path parent = fs::path(fileName).parent_path();
    // A bare name such as "a.txt" has an empty parent, and create_directories fails on an empty
    // path.
    if (!parent.empty()) fs::create_directories(parent);
}

void WriteFresh(const std::string& fileName, std::string_view bytes) {
    EnsureParent(fileName);
    if (fs::exists(fileName)) fs::remove(fileName);
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    // Setting the mask checks it against the current state, so a failed open throws here, before
    // the write. AppendAllText relies on the same.
    out.exceptions(std::ios::failbit | std::ios::badbit);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Brings different spellings of a path to one form: "UI\Main//A.png" becomes "ui/main/a.png".
// Backslashes are turned first so that doubled ones collapse too.
std::string Normalise(std::string_view s) {
    std::string t(s);
    std::replace(t.begin(), t.end(), '\\', '/');
    std::string once;
    once.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            once += '/';
            ++i;  // one left-to-right pass: "///" becomes "//"
        } else {
            once += t[i];
        }
    }
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    for (char& c : once) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return once;
}

// The tail counts only when it starts right after a slash: "ui/main.png" matches "main.png", but
// "domain.png" does not.
bool EndsWithAtFolder(const std::string& whole, const std::string& tail) {
    if (whole.size() < tail.size() + 1) return false;
    return whole.compare(whole.size() - tail.size(), tail.size(), tail) == 0 &&
           whole[whole.size() - tail.size() - 1] == '/';
}

}  // namespace

std::string FileHelper::Join(const std::string& folder, const std::string& fileName) {
    return (fs::path(folder) / fileName).string();
}

void FileHelper::SaveBytes(const std::string& fileName, std::string_view bytes) {
    WriteFresh(fileName, bytes);
}
void FileHelper::SaveBytes(const std::string& folder, const std::string& fileName, std::string_view bytes) {
    SaveBytes(Join(folder, fileName), bytes);
}

void FileHelper::SaveLines(const std::string& fileName, const std::vector<std::string>& lines) {
    std::string text;
    // The last line gets a line feed too, so ReadAllLines returns the same number of lines as long
    // as no entry contains a line feed itself.
    for (const auto& l : lines) text += l + "\n";
    WriteFresh(fileName, text);
}
void FileHelper::SaveLines(const std::string& folder, const std::string& fileName,
                           const std::vector<std::string>& lines) {
    SaveLines(Join(folder, fileName), lines);
}

void FileHelper::SaveText(const std::string& fileName, std::string_view text) {
    WriteFresh(fileName, text);
}
void FileHelper::SaveText(const std::string& folder, const std::string& fileName, std::string_view text) {
    SaveText(Join(folder, fileName), text);
}

void FileHelper::AppendAllText(const std::string& fileName, std::string_view text) {
    EnsureParent(fileName);
    std::ofstream out(fileName, std::ios::binary | std::ios::app);
    out.exceptions(std::ios::failbit | std::ios::badbit);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}
void FileHelper::AppendAllText(const std::string& folder, const std::string& fileName,
                               std::string_view text) {
    AppendAllText(Join(folder, fileName), text);
}

void FileHelper::CreateFile(const std::string& fileName) {
    // Opening for output would truncate an existing file, so it is left untouched.
    if (fs::exists(fileName)) return;
    EnsureParent(fileName);
    std::ofstream out(fileName, std::ios::binary);
    if (!out) throw std::ios_base::failure("cannot create " + fileName);
}

void FileHelper::CreateDirectory(const std::string& folder) {
    fs::create_directories(folder);
}

std::vector<std::string> FileHelper::GetFiles(const std::string& folder) {
    std::vector<std::string> out;
    if (!fs::is_directory(folder)) return out;
    std::vector<fs::path> entries;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file()) entries.push_back(e.path());
    // directory_iterator gives no fixed order; sorting makes the result repeatable.
    std::sort(entries.begin(), entries.end());
    for (const auto& p : entries) out.push_back(p.string());
    return out;
}

std::vector<std::string> FileHelper::GetAllFiles(const std::string& folder) {
    std::vector<std::string> out = GetFiles(folder);
    if (!fs::is_directory(folder)) return out;
    std::vector<fs::path> subs;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_directory()) subs.push_back(e.path());
    std::sort(subs.begin(), subs.end());
    // Depth first: the folder's own files come before those of its subfolders, which follow in
    // sorted order.
    for (const auto& s : subs) {
        auto inner = GetAllFiles(s.string());
        out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
}

std::string FileHelper::GetFileNameWithoutExtension(const std::string& path) {
    const fs::path p(path);
    // Only the last extension goes: "a/b.tar.gz" gives "a/b.tar". A name like ".profile" has no
    // extension by the library's rule and comes back unchanged.
    if (!p.has_extension()) return path;
    return (p.parent_path() / p.stem()).string();
}

bool FileHelper::Exists(const std::string& fileName) {
    return fs::is_regular_file(fileName);
}
bool FileHelper::Exists(const std::string& folder, const std::string& fileName) {
    return Exists(Join(folder, fileName));
}

std::string FileHelper::ReadText(const std::string& fileName) {
    if (!fs::exists(fileName)) return std::string();
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw std::ios_base::failure("cannot read " + fileName);
    std::ostringstream ss;
    // An empty file sets the fail state on ss only, and the result is still an empty string.
    ss << in.rdbuf();
    return ss.str();
}
std::string FileHelper::ReadText(const std::string& folder, const std::string& fileName) {
    return ReadText(Join(folder, fileName));
}

std::vector<std::string> FileHelper::ReadAllLines(const std::string& fileName) {
    std::vector<std::string> out;
    if (!fs::exists(fileName)) return out;
    const std::string text = ReadText(fileName);
    std::size_t start = 0;
    // For "a\r\nb\n" the first pass cuts "a\r" and strips it to "a", the second cuts "b", and
    // start then equals the size, so the final line feed adds no empty line. Blank lines in
    // between are kept.
    while (start < text.size()) {
        auto nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(std::move(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}
std::vector<std::string> FileHelper::ReadAllLines(const std::string& folder, const std::string& fileName) {
    return ReadAllLines(Join(folder, fileName));
}

void FileHelper::DeleteFile(const std::string& fileName) {
    if (fs::exists(fileName)) fs::remove(fileName);
}

bool FileHelper::IsSameFile(std::string_view first, std::string_view second) {
    if (first == second) return true;
    const std::string a = Normalise(first);
    const std::string b = Normalise(second);
    // Either name may be the longer one, so the tail test runs both ways. "a/x.png" and "b/x.png"
    // still differ.
    return a == b || EndsWithAtFolder(a, b) || EndsWithAtFolder(b, a);
}

}  // namespace kestova
