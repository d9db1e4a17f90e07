// SnapshotWriter: writes undo snapshot files on a thread of its own, so a
// destructive command goes on as soon as it has a copy of the catalog in
// memory instead of waiting for a whole-catalog file. Writes run one at a
// time in the order they were asked for; each file goes through the atomic
// catalog file writer, so a crash leaves the old file or the new one, never
// half of one. Until its file is complete a snapshot is kept as the copy,
// and "Отмена" reads that copy instead of the file.
#pragma once

#include "catalog_file.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace corvane {

class Catalog;

class SnapshotWriter
{
public:
    // Called on the writing thread when a file could not be written: the
    // snapshot number and the reason. The copy is kept for undo then.
    using FailureHandler = std::function<void(int number, const QString& reason)>;

    SnapshotWriter();
    // Writes not yet started are dropped; the one being written is finished,
    // so no half-written temporary file is left behind.
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    void setFailureHandler(FailureHandler handler);

    // Queues the write of copy (a detached copy nobody changes any more)
    // into path as snapshot number; returns at once. A snapshot of the same
    // number still waiting is replaced.
    void write(int number, const QString& path, std::shared_ptr<const Catalog> copy, CatalogAccess access,
               qint64 stamp);

    // The copy of snapshot number while its file is not known to be
    // complete (waiting, being written, or failed); nothing once the file
    // is written.
    std::shared_ptr<const Catalog> unwrittenCopy(int number) const;
    // Forgets the snapshots of number and above (their numbers are taken
    // again): writes not yet started are dropped.
    void forgetFrom(int number);

    // Blocks until every queued write has ended.
    void waitForAll();
    // Snapshots queued or being written.
    int pendingCount() const;

    // While held, queued writes wait (tests and benchmarks use it to press
    // "Отмена" before a file exists, or to measure the command alone).
    void hold(bool held);

private:
    enum class State { Queued, Running, Written, Failed };
    struct Job
    {
        int number = 0;
        QString path;
        std::shared_ptr<const Catalog> copy;
        CatalogAccess access;
        qint64 stamp = 0;
        State state = State::Queued;
    };

    void run();
    // With the lock held: drops job from the queue if it has not started.
    void dropQueued(const std::shared_ptr<Job>& job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::shared_ptr<Job>> queue_;
    // Every snapshot whose file is not complete yet, by number.
    std::map<int, std::shared_ptr<Job>> unwritten_;
    int running_ = 0;
    bool held_ = false;
    bool stopping_ = false;
    FailureHandler onFailure_;
    std::thread thread_;
};

} // namespace corvane
