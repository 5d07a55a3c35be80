/*
 * Checks which listeners hear a message logged on the main thread, one logged on a worker, and an
 * exception handed over as unhandled. The listeners append to vectors that the test searches
 * afterwards, and removing a listener by its id ends its deliveries.
 */
#include "engine/platform/LogHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace engine;

TEST(LogHooks, MainThreadAndThreadedListenersAndUnhandledErrors) {
    LogHooks hooks;
    std::mutex mutex;
    std::vector<std::string> main, threaded, unhandled;
    hooks.AddMainThreadListener([&](const LogEntry& entry) { main.push_back(entry.text); });
    int threadedId = hooks.AddThreadedListener([&](const LogEntry& entry) {
        std::lock_guard lock(mutex);
        threaded.push_back(entry.text);
    });
    hooks.AddUnhandledErrorListener([&](const LogEntry& entry) {
        EXPECT_EQ(entry.type, LogType::Exception);
        unhandled.push_back(entry.text);
    });
    LogWarning("on main");
    // Joining at once means the worker has finished logging before threaded is searched below
    // without the mutex.
    std::thread([] { LogError("on worker"); }).join();
    hooks.ReportUnhandled(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_EQ(unhandled, std::vector<std::string>{"boom"});
    EXPECT_NE(std::find(main.begin(), main.end(), "on main"), main.end());
    EXPECT_NE(std::find(threaded.begin(), threaded.end(), "on worker"), threaded.end());
    EXPECT_EQ(std::find(main.begin(), main.end(), "on worker"), main.end())
        << "worker messages only go to threaded";
    EXPECT_NE(std::find(threaded.begin(), threaded.end(), "boom"), threaded.end());
    // The id returned by AddThreadedListener is what names the listener here, so it has to be
    // kept.
    hooks.RemoveListener(threadedId);
    LogInfo("after removal");
    EXPECT_EQ(std::find(threaded.begin(), threaded.end(), "after removal"), threaded.end());
}
