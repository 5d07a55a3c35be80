#include "engine/platform/DataFolderLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "TempDir.h"

using engine::DataFolderLock;

// One holder at a time, freed when the holder goes; the refused one learns who holds the folder.
TEST(DataFolderLock, OneHolderAtATime) {
    TempDir dir;
    const auto folder = dir.path() / "player";
    auto first = std::make_unique<DataFolderLock>(folder);
    EXPECT_TRUE(first->held());
    EXPECT_FALSE(first->inUse());
    {
        DataFolderLock second(folder);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.inUse());
        EXPECT_EQ(second.otherPid(), ::getpid());
    }
    DataFolderLock otherFolder(dir.path() / "player2");
    EXPECT_TRUE(otherFolder.held()) << "another data folder is another player";
    first.reset();
    DataFolderLock after(folder);
    EXPECT_TRUE(after.held());
}
