#include "server/GroupCommit.h"

#include <pthread.h>

#include <cstdio>
#include <exception>

#include "protocol/ServerError.h"
#include "server/Database.h"

namespace kestova::server {

using Zandrell::ProtoData::ServerError;

namespace {

// Log frames (pages) before a checkpoint is asked for, before its last frames are copied with the
// writes held, and before a commit has to run one itself.
constexpr int kCheckpointFrames = 1000;
constexpr int kRestartFrames = 4 * kCheckpointFrames;
constexpr int kHardLimitFrames = 50'000;
// Two threads take turns at the disk: one answers its groups while the other syncs the next ones.
constexpr int kSyncThreads = 2;

}  // namespace

GroupCommit::GroupCommit(Database& db, std::mutex& writer, Sync sync)
    : db_(db),
      writer_(writer),
      sync_(sync ? std::move(sync) : Sync([&db] { db.SyncLog(); })),
      checkpointer_(std::make_unique<Database>(db.file(), Database::LogKeeper{})) {
    db_.HandCheckpointsTo(
        [this](int frames) {
            if (frames < kCheckpointFrames) return;
            std::lock_guard guard(checkpointLock_);
            frames_ = frames;
            checkpointWake_.notify_one();
        },
        kHardLimitFrames);
    checkpoints_ = std::thread([this] { Checkpoints(); });
    writes_ = std::thread([this] { WriteGroups(); });
    for (int i = 0; i < kSyncThreads; ++i) syncs_.emplace_back([this] { SyncGroups(); });
}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
        writeWake_.notify_one();
    }
    writes_.join();
    {
        std::lock_guard guard(lock_);
        writesDone_ = true;
        syncWake_.notify_all();
    }
    for (std::thread& syncs : syncs_) syncs.join();
    {
        std::lock_guard guard(checkpointLock_);
        checkpointsStop_ = true;
        checkpointWake_.notify_one();
    }
    checkpoints_.join();
    db_.HandCheckpointsTo({}, kCheckpointFrames);
}

void GroupCommit::Checkpoints() {
    std::unique_lock guard(checkpointLock_);
    for (;;) {
        checkpointWake_.wait(guard, [&] { return checkpointsStop_ || frames_ > 0; });
        if (checkpointsStop_) return;
        const bool restart = frames_ >= kRestartFrames;
        frames_ = 0;
        guard.unlock();
        try {
            checkpointer_->Checkpoint();
            // Beside steady writes a checkpoint never reaches the log's end, so the log never starts over
            // and grows onto fresh blocks, each sync then writing the file's length too. The frames
            // written meanwhile are few: copied with the writes held, the next commit starts at the head.
            if (restart) {
                std::lock_guard writer(writer_);
                checkpointer_->Checkpoint();
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "kestova-backend: checkpoint failed: %s\n", error.what());
        }
        guard.lock();
    }
}

void GroupCommit::Submit(Write write, Done done) {
    {
        std::lock_guard guard(lock_);
        waiting_.push_back({std::move(write), std::move(done)});
    }
    writeWake_.notify_one();
}

std::int32_t GroupCommit::Run(Write write) {
    std::mutex lock;
    std::condition_variable wake;
    std::int32_t result = 0;
    bool done = false;
    Submit(std::move(write), [&](std::int32_t code) {
        std::lock_guard guard(lock);
        result = code;
        done = true;
        wake.notify_one();
    });
    std::unique_lock guard(lock);
    wake.wait(guard, [&] { return done; });
    return result;
}

// Everything that waits is one group; the next group forms while this one is written.
void GroupCommit::WriteGroups() {
    pthread_setname_np(pthread_self(), "group-write");
    std::vector<Job> batch;
    std::unique_lock guard(lock_);
    for (;;) {
        writeWake_.wait(guard, [&] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        batch.swap(waiting_);
        guard.unlock();
        if (!Commit(batch))
            for (Job& job : batch)
                if (job.code == ServerError::None || job.code == 0) job.code = ServerError::InternalError;
        guard.lock();
        for (Job& job : batch) unsynced_.push_back(std::move(job));
        batch.clear();
        // A sync in progress takes these up itself when it returns; waking the other thread now would only
        // put it back to sleep, at the writer's cost.
        if (!syncing_) syncWake_.notify_one();
    }
}

// One sync covers every group committed before it; only then is any of them answered. The thread whose
// sync returned answers its own groups, so no wake-up stands between the disk and the clients, while the
// other thread already syncs the groups committed meanwhile.
void GroupCommit::SyncGroups() {
    pthread_setname_np(pthread_self(), "group-sync");
    std::vector<Job> batch;
    std::unique_lock guard(lock_);
    for (;;) {
        syncWake_.wait(
            guard, [&] { return (writesDone_ && unsynced_.empty()) || (!syncing_ && !unsynced_.empty()); });
        if (unsynced_.empty()) return;
        batch.swap(unsynced_);
        syncing_ = true;
        guard.unlock();
        const bool synced = SyncBatch(batch.size());
        guard.lock();
        syncing_ = false;
        if (!unsynced_.empty()) syncWake_.notify_one();
        guard.unlock();
        AnswerBatch(batch, synced);
        batch.clear();
        guard.lock();
    }
}

bool GroupCommit::SyncBatch(std::size_t jobs) {
    try {
        sync_();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestova-backend: a group of %zu writes is not on the disk: %s\n", jobs,
                     error.what());
        return false;
    }
}

void GroupCommit::AnswerBatch(std::vector<Job>& batch, bool synced) {
    for (Job& job : batch) {
        if (!synced && job.code == ServerError::None) job.code = ServerError::InternalError;
        try {
            job.done(job.code);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "kestova-backend: a grouped write was not answered: %s\n", error.what());
        }
    }
}

bool GroupCommit::Commit(std::vector<Job>& batch) {
    std::lock_guard writer(writer_);
    try {
        Database::Transaction transaction(db_);
        for (Job& job : batch) {
            db_.Prepare("SAVEPOINT one_write").Run();
            try {
                job.code = job.write(db_);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "kestova-backend: a grouped write failed: %s\n", error.what());
                job.code = ServerError::InternalError;
            }
            if (job.code != ServerError::None) db_.Prepare("ROLLBACK TO one_write").Run();
            db_.Prepare("RELEASE one_write").Run();
        }
        transaction.CommitUnsynced();
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestova-backend: a group of %zu writes did not commit: %s\n", batch.size(),
                     error.what());
        return false;
    }
}

}  // namespace kestova::server
