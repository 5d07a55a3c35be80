#include "server/GroupCommit.h"

#include <cstdio>
#include <exception>

#include "protocol/ServerError.h"
#include "server/Database.h"

namespace kestova::server {

using Zandrell::ProtoData::ServerError;

std::int32_t GroupCommit::Run(Write write) {
    Job job;
    job.write = &write;
    std::unique_lock guard(lock_);
    waiting_.push_back(&job);
    while (!job.done) {
        if (leading_) {
            settled_.wait(guard);
            continue;
        }
        // No one is committing: this write leads, and takes every write waiting with it.
        leading_ = true;
        std::vector<Job*> batch;
        batch.swap(waiting_);
        guard.unlock();
        Commit(batch);
        guard.lock();
        for (Job* member : batch) member->done = true;
        leading_ = false;
        settled_.notify_all();
    }
    return job.code;
}

void GroupCommit::Commit(const std::vector<Job*>& batch) {
    std::lock_guard writer(writer_);
    try {
        Database::Transaction transaction(db_);
        for (Job* job : batch) {
            db_.Execute("SAVEPOINT one_write");
            try {
                job->code = (*job->write)(db_);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "kestova-backend: a grouped write failed: %s\n", error.what());
                job->code = ServerError::InternalError;
            }
            if (job->code != ServerError::None) db_.Execute("ROLLBACK TO one_write");
            db_.Execute("RELEASE one_write");
        }
        transaction.Commit();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestova-backend: a group of %zu writes did not commit: %s\n", batch.size(),
                     error.what());
        for (Job* job : batch)
            if (job->code == ServerError::None || job->code == 0) job->code = ServerError::InternalError;
    }
}

}  // namespace kestova::server
