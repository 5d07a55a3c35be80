// Includes inside a folder run one way: no two units of a folder (X.h with X.cpp) include each other,
// directly or through other files of the same folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folders whose loops are still to be broken; every other product folder must have none.
const std::set<std::string> kKnownLoops = {"board/boosters", "board/engine",  "board/model",
                                           "engine/core",    "engine/render", "engine/tween",
                                           "engine/ui",      "framework",     "ui"};

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folders the root build file lists in building order.
std::vector<std::string> BuildingOrder(const fs::path& root) {
    const std::string text = Read(root / "CMakeLists.txt");
    const auto start = text.find("set(KESTOVA_FOLDERS");
    if (start == std::string::npos) return {};
    std::istringstream list(text.substr(start + 19, text.find(')', start) - start - 19));
    std::vector<std::string> folders;
    for (std::string folder; list >> folder;) folders.push_back(folder);
    return folders;
}

// The quoted includes of a source text.
std::vector<std::string> QuotedIncludes(const std::string& text) {
    std::vector<std::string> names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto hash = line.find_first_not_of(" \t");
        if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) continue;
        const auto open = line.find_first_not_of(" \t", hash + 8);
        if (open == std::string::npos || line[open] != '"') continue;
        const auto close = line.find('"', open + 1);
        if (close != std::string::npos) names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

// Every loop of units inside one folder, each as its sorted units ("folder/Name"), below `folders` of root.
std::vector<std::vector<std::string>> IncludeLoops(const fs::path& root,
                                                   const std::vector<std::string>& folders) {
    std::set<std::string> files;
    for (const std::string& folder : folders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".hpp" || ext == ".cpp"))
                files.insert(fs::relative(entry.path(), root).generic_string());
        }
    }
    const auto unit = [](const std::string& file) { return file.substr(0, file.rfind('.')); };
    const auto folderOf = [](const std::string& path) {
        return fs::path(path).parent_path().generic_string();
    };
    std::map<std::string, std::set<std::string>> edges;
    for (const std::string& file : files) {
        edges[unit(file)];
        for (const std::string& name : QuotedIncludes(Read(root / file))) {
            // As the compiler looks: from the root first, then beside the including file.
            std::string target = fs::path(name).lexically_normal().generic_string();
            if (!files.count(target))
                target = (fs::path(folderOf(file)) / name).lexically_normal().generic_string();
            if (!files.count(target) || unit(target) == unit(file) || folderOf(target) != folderOf(file))
                continue;
            edges[unit(file)].insert(unit(target));
        }
    }
    // Strongly connected units (Tarjan); a group of two or more is a loop.
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::vector<std::string>> loops;
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = static_cast<int>(index.size());
        stack.push_back(v);
        onStack.insert(v);
        for (const std::string& w : edges[v]) {
            if (!index.count(w)) {
                visit(w);
                low[v] = std::min(low[v], low[w]);
            } else if (onStack.count(w)) {
                low[v] = std::min(low[v], index[w]);
            }
        }
        if (low[v] != index[v]) return;
        std::vector<std::string> group;
        for (std::string w; w != v;) {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.push_back(w);
        }
        std::sort(group.begin(), group.end());
        if (group.size() > 1) loops.push_back(group);
    };
    for (const auto& [v, targets] : edges)
        if (!index.count(v)) visit(v);
    std::sort(loops.begin(), loops.end());
    return loops;
}

class ScratchTree : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) / "kestova_include_loops";
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    void Write(const std::string& file, const std::string& text) {
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }
    fs::path root_;
};

TEST_F(ScratchTree, LoopsAreFoundThroughAnyFileOfTheFolderAndOnlyThere) {
    // A header and the other unit's source: each unit includes the other.
    Write("a/X.h", "#pragma once\n");
    Write("a/X.cpp", "#include \"a/X.h\"\n#include \"a/Y.h\"\n");
    Write("a/Y.h", "#pragma once\n");
    Write("a/Y.cpp", "  #include \"a/X.h\"\n");
    // Three units round, one include written beside its file.
    Write("a/P.h", "#include \"Q.h\"\n");
    Write("a/Q.h", "#pragma once\n");
    Write("a/Q.cpp", "#include \"a/R.h\"\n");
    Write("a/R.h", "#pragma once\n");
    Write("a/R.cpp", "#include \"a/P.h\"\n");
    // One way only, a system include, a commented include and a file outside the tree.
    Write("a/S.h", "#include \"a/T.h\"\n#include <a/S.h>\n// #include \"a/S.h\"\n#include \"a/None.h\"\n");
    Write("a/T.cpp", "#include \"a/T.h\"\n");
    Write("a/T.h", "#pragma once\n");
    // Across folders and into a subfolder: not a loop of either folder.
    Write("b/U.h", "#pragma once\n");
    Write("b/U.cpp", "#include \"a/S.h\"\n#include \"b/sub/V.h\"\n");
    Write("a/S.cpp", "#include \"b/U.h\"\n");
    Write("b/sub/V.h", "#pragma once\n");
    Write("b/sub/V.cpp", "#include \"b/U.h\"\n");

    const std::vector<std::vector<std::string>> expected = {{"a/P", "a/Q", "a/R"}, {"a/X", "a/Y"}};
    EXPECT_EQ(IncludeLoops(root_, {"a", "b"}), expected);
    EXPECT_TRUE(IncludeLoops(root_, {"b"}).empty());
}

TEST(IncludeLoops, NoneInTheProductFoldersButTheKnownOnes) {
    const fs::path root = KESTOVA_SOURCE_ROOT;
    const std::vector<std::string> folders = BuildingOrder(root);
    ASSERT_NE(std::find(folders.begin(), folders.end(), "economy"), folders.end())
        << "the building order was not read from " << (root / "CMakeLists.txt");
    for (const std::string& known : kKnownLoops) EXPECT_TRUE(fs::is_directory(root / known)) << known;
    std::string found;
    for (const auto& loop : IncludeLoops(root, folders)) {
        const std::string folder = fs::path(loop.front()).parent_path().generic_string();
        if (kKnownLoops.count(folder)) continue;
        found += "\n ";
        for (const std::string& unit : loop) found += " " + unit;
    }
    EXPECT_TRUE(found.empty()) << "units of one folder that include each other:" << found;
}

}  // namespace
