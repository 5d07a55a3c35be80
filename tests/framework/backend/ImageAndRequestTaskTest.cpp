/*
 * Exercises two kinds of task: one that downloads a picture, caches it on disk and delivers a
 * sprite, and one that runs a given routine and passes its report on as the result. Picture tasks
 * are shared by address while they live, and the file cache outlasts them. Request tasks are
 * created anew each time, even under the same name. Tests create a task, add listeners, then step
 * frames until the result is delivered.
 */
#include <filesystem>
#include <fstream>

#include "framework/backend/ImageTask.h"
#include "framework/backend/RequestTask.h"
#include "tests/framework/backend/BackendFixture.h"
#include "tests/framework/backend/TestPictures.h"

namespace kestova {
namespace {

using Reply = testing::BackendTestServer::Reply;

class ImageTaskTest : public BackendFixture {
protected:
    const std::string kPicture = "/avatars/p1.png";
    std::string Address() const { return server_.Root() + kPicture; }
    // Follows the name the task derives from the address, placed under the fixture's temporary
    // data folder.
    std::filesystem::path Cache() const {
        return std::filesystem::path(folder_.path()) / ImageTask::CacheFileName(Address());
    }
    void ServePicture(int w, int h) {
        auto png = testing::PngBytes(w, h);
        server_.Serve(kPicture, std::string(png.begin(), png.end()));
    }
    // Compares bytes 1 to 3 of the file with "PNG", skipping the first byte of the signature. The
    // buffer starts as zeros, so a file that cannot be opened or is too short gives false.
    static bool IsPng(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        char head[8] = {};
        in.read(head, 8);
        return std::string(head + 1, 3) == "PNG";
    }
};

TEST(ImageCacheNameTest, Base64OfTheAddress) {
    // The whole address is encoded, padding included, so each address has a file name of its own.
    EXPECT_EQ(ImageTask::CacheFileName("http://a/b"), "Caches/Images/Image_aHR0cDovL2EvYg==.png");
}

TEST_F(ImageTaskTest, RequestsForOneAddressShareOneDownloadAndTheCopyIsSavedAsPng) {
    ServePicture(3, 2);
    std::shared_ptr<engine::Sprite> first, second;
    auto& task = ImageTask::Create(world_.world(), Address(), "Images");
    task.AddListener([&](BaseTask&, const std::shared_ptr<engine::Sprite>& s) { first = s; });
    // Created before the first download has finished, so the existing task is returned and the
    // second listener joins it.
    auto& again = ImageTask::Create(world_.world(), Address(), "Images");
    EXPECT_EQ(&again, &task);
    again.AddListener([&](BaseTask&, const std::shared_ptr<engine::Sprite>& s) { second = s; });
    ASSERT_TRUE(PumpUntil([&] { return first && second; }));
    // Both listeners receive the very same sprite object, not two decoded from the same bytes.
    EXPECT_EQ(first, second);
    EXPECT_EQ(testing::SpriteSize(first), std::make_pair(3, 2));
    EXPECT_EQ(Arrived(kPicture), 1u);
    ASSERT_TRUE(std::filesystem::exists(Cache()));
    EXPECT_TRUE(IsPng(Cache()));
}

TEST_F(ImageTaskTest, TheCachedCopyServesTheNextTaskWithoutNetwork) {
    ServePicture(4, 4);
    std::shared_ptr<engine::Sprite> got;
    auto* task = &ImageTask::Create(world_.world(), Address(), "Images");
    task->AddListener([&](BaseTask&, const std::shared_ptr<engine::Sprite>& s) { got = s; });
    ASSERT_TRUE(PumpUntil([&] { return got != nullptr; }));
    // Without this, creating a task for the same address could return the finished one. Only a new
    // task has to go to the file, and the step lets the removal take effect.
    world_.world().Destroy(task->gameObject());
    world_.Step();

    got = nullptr;
    task = &ImageTask::Create(world_.world(), Address(), "Images");
    task->AddListener([&](BaseTask&, const std::shared_ptr<engine::Sprite>& s) { got = s; });
    world_.Step();  // starts
    world_.Step();  // delivers at the end of the frame after
    // Two frames are enough because nothing is fetched; the arrival count below confirms that it
    // stays at the one earlier download.
    ASSERT_TRUE(got);
    EXPECT_EQ(testing::SpriteSize(got), std::make_pair(4, 4));
    EXPECT_EQ(Arrived(kPicture), 1u);
}

TEST_F(ImageTaskTest, AnUnreadableCacheIsDeletedAndDownloadedAgain) {
    ServePicture(2, 5);
    // Puts a directory where the cache file belongs, so the path exists but reading it fails.
    std::filesystem::create_directories(Cache());  // exists, but cannot be read as a file
    std::shared_ptr<engine::Sprite> got;
    ImageTask::Create(world_.world(), Address(), "Images")
        .AddListener([&](BaseTask&, const std::shared_ptr<engine::Sprite>& s) { got = s; });
    ASSERT_TRUE(PumpUntil([&] { return got != nullptr; }));
    EXPECT_EQ(testing::SpriteSize(got), std::make_pair(2, 5));
    // A regular file here shows that the directory was removed and the new download saved in its
    // place.
    EXPECT_TRUE(std::filesystem::is_regular_file(Cache()));
    EXPECT_TRUE(IsPng(Cache()));
}

TEST_F(ImageTaskTest, NetworkErrorsAreRetriedAfterTheGrowingWait) {
    // The scripted close is used by the first request; the picture served next answers the retry.
    server_.Script(kPicture, Reply::Close());
    ServePicture(1, 1);
    std::shared_ptr<engine::Sprite> got;
    ImageTask::Create(world_.world(), Address(), "Images")
        .AddListener([&](BaseTask&, const std::shared_ptr<engine::Sprite>& s) { got = s; });
    ASSERT_TRUE(PumpUntil([&] { return Arrived(kPicture) == 1; }));
    // The first wait is 15 s: at 14.8 s there must be no second request, and the last 0.2 s
    // releases it.
    world_.RunSeconds(14.8);
    EXPECT_EQ(Arrived(kPicture), 1u);
    EXPECT_FALSE(got);
    world_.RunSeconds(0.2);
    ASSERT_TRUE(PumpUntil([&] { return got != nullptr; }));
    EXPECT_EQ(Arrived(kPicture), 2u);
}

// The report function is taken by value, so the coroutine keeps its own copy across the
// suspension.
engine::Routine ReportAfterAFrame(RequestTask::Report report, int value) {
    co_await engine::NextFrame{};
    report(std::make_shared<int>(value));
}

TEST_F(ImageTaskTest, EveryRequestTaskCreateMakesANewTaskWhoseReportIsItsResult) {
    std::vector<int> results;
    auto listen = [&](BaseTask&, const std::shared_ptr<void>& r) {
        // The result travels as an untyped pointer; the cast must match the int that the routine
        // creates.
        if (r) results.push_back(*std::static_pointer_cast<int>(r));
    };
    auto& a = RequestTask::Create(
        world_.world(), "same", [](auto report) { return ReportAfterAFrame(report, 1); }, "Requests");
    auto& b = RequestTask::Create(
        world_.world(), "same", [](auto report) { return ReportAfterAFrame(report, 2); }, "Requests");
    EXPECT_NE(&a, &b);
    // Request tasks cannot be found by name, even while two called "same" exist, which is why the
    // second create did not return the first task.
    EXPECT_EQ(RequestTask::Find(world_.world(), "same"), nullptr);
    a.AddListener(listen);
    b.AddListener(listen);
    world_.RunFrames(6);
    // Each listener hears only its own task's value, delivered in the order of creation.
    EXPECT_EQ(results, (std::vector<int>{1, 2}));
    EXPECT_EQ(a.State, TaskState::Completed);
    EXPECT_EQ(b.State, TaskState::Completed);
}

}  // namespace
}  // namespace kestova
