#include "server/GroupCommit.h"

#include <cstdio>
#include <exception>

#include "protocol/ServerError.h"
#include "server/Database.h"

namespace kestova::server {

using Zandrell::ProtoData::ServerError;

namespace {

// Log frames (pages) before a checkpoint is asked for, and before a commit has to run one itself.
constexpr int kCheckpointFrames = 1000;
constexpr int kHardLimitFrames = 50'000;

}  // namespace

GroupCommit::GroupCommit(Database& db, std::mutex& writer)
    : db_(db), writer_(writer), checkpointer_(std::make_unique<Database>(db.file(), Database::LogKeeper{})) {
    db_.HandCheckpointsTo(
        [this](int frames) {
            if (frames < kCheckpointFrames) return;
            std::lock_guard guard(checkpointLock_);
            frames_ = frames;
            checkpointWake_.notify_one();
        },
        kHardLimitFrames);
    checkpoints_ = std::thread([this] { Checkpoints(); });
}

GroupCommit::~GroupCommit() {
    {
        std::lock_guard guard(checkpointLock_);
        stopping_ = true;
        checkpointWake_.notify_one();
    }
    checkpoints_.join();
    db_.HandCheckpointsTo({}, kCheckpointFrames);
}

void GroupCommit::Checkpoints() {
    std::unique_lock guard(checkpointLock_);
    for (;;) {
        checkpointWake_.wait(guard, [&] { return stopping_ || frames_ > 0; });
        if (stopping_) return;
        frames_ = 0;
        guard.unlock();
        try {
            checkpointer_->Checkpoint();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "kestova-backend: checkpoint failed: %s\n", error.what());
        }
        guard.lock();
    }
}

std::int32_t GroupCommit::Run(Write write) {
    Job job;
    job.write = &write;
    std::unique_lock guard(lock_);
    waiting_.push_back(&job);
    while (!job.done) {
        if (leading_) {
            job.wake.wait(guard);
            continue;
        }
        // No one is committing: this write leads, and takes every write waiting with it.
        leading_ = true;
        std::vector<Job*> batch;
        batch.swap(waiting_);
        guard.unlock();
        bool committed = Commit(batch);
        guard.lock();
        // The next group may write while this one waits for the disk; its first write leads it.
        leading_ = false;
        if (!waiting_.empty()) waiting_.front()->wake.notify_one();
        guard.unlock();
        if (committed) {
            try {
                db_.SyncLog();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "kestova-backend: a group of %zu writes is not on the disk: %s\n",
                             batch.size(), error.what());
                committed = false;
            }
        }
        guard.lock();
        for (Job* member : batch) {
            if (!committed && (member->code == ServerError::None || member->code == 0))
                member->code = ServerError::InternalError;
            member->done = true;
            member->wake.notify_one();
        }
    }
    return job.code;
}

bool GroupCommit::Commit(const std::vector<Job*>& batch) {
    std::lock_guard writer(writer_);
    try {
        Database::Transaction transaction(db_);
        for (Job* job : batch) {
            db_.Prepare("SAVEPOINT one_write").Run();
            try {
                job->code = (*job->write)(db_);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "kestova-backend: a grouped write failed: %s\n", error.what());
                job->code = ServerError::InternalError;
            }
            if (job->code != ServerError::None) db_.Prepare("ROLLBACK TO one_write").Run();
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
