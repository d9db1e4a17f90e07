#include "snapshot_writer.h"

#include "catalog/catalog.h"
#include "catalog_stream.h"

#include <algorithm>
#include <exception>
#include <new>

namespace corvane {

SnapshotWriter::SnapshotWriter() : thread_([this] { run(); }) {}

SnapshotWriter::~SnapshotWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void SnapshotWriter::setFailureHandler(FailureHandler handler)
{
    std::lock_guard lock(mutex_);
    onFailure_ = std::move(handler);
}

void SnapshotWriter::write(int number, const QString& path, std::shared_ptr<const Catalog> copy, CatalogAccess access,
                           qint64 stamp)
{
    auto job = std::make_shared<Job>();
    job->number = number;
    job->path = path;
    job->copy = std::move(copy);
    job->access = std::move(access);
    job->stamp = stamp;
    {
        std::lock_guard lock(mutex_);
        auto old = unwritten_.find(number);
        if (old != unwritten_.end())
            dropQueued(old->second);
        unwritten_[number] = job;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SnapshotWriter::dropQueued(const std::shared_ptr<Job>& job)
{
    if (job->state != State::Queued)
        return;
    queue_.erase(std::remove(queue_.begin(), queue_.end(), job), queue_.end());
    if (queue_.empty() && running_ == 0)
        idle_.notify_all();
}

std::shared_ptr<const Catalog> SnapshotWriter::unwrittenCopy(int number) const
{
    std::lock_guard lock(mutex_);
    auto found = unwritten_.find(number);
    // A write running meanwhile goes on reading the same copy; both sides
    // only read it.
    return found == unwritten_.end() ? nullptr : found->second->copy;
}

void SnapshotWriter::forgetFrom(int number)
{
    std::lock_guard lock(mutex_);
    for (auto it = unwritten_.lower_bound(number); it != unwritten_.end();) {
        dropQueued(it->second);
        it = unwritten_.erase(it);
    }
}

void SnapshotWriter::waitForAll()
{
    std::unique_lock lock(mutex_);
    // A held writer starts nothing, so waiting for it would never end.
    idle_.wait(lock, [this] { return (queue_.empty() || held_) && running_ == 0; });
}

int SnapshotWriter::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return int(queue_.size()) + running_;
}

void SnapshotWriter::hold(bool held)
{
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    wake_.notify_all();
    idle_.notify_all();
}

void SnapshotWriter::run()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || (!held_ && !queue_.empty()); });
            if (stopping_)
                return;
            job = queue_.front();
            queue_.pop_front();
            job->state = State::Running;
            ++running_;
        }

        QString failure;
        try {
            // Streamed into the file: a snapshot never holds the whole stream
            // beside the catalog and its copy.
            const Catalog& copy = *job->copy;
            writeCatalogFileFrom(
                job->path, [&copy](const StreamSink& sink) { writeCatalogStreamForFile(copy, StreamRange::Tree, sink); },
                job->access, job->stamp);
        } catch (const std::bad_alloc&) {
            failure = QStringLiteral("недостаточно памяти");
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }

        const int number = job->number;
        std::shared_ptr<const Catalog> done;
        FailureHandler onFailure;
        {
            std::lock_guard lock(mutex_);
            --running_;
            if (failure.isEmpty()) {
                job->state = State::Written;
                auto found = unwritten_.find(job->number);
                if (found != unwritten_.end() && found->second == job)
                    unwritten_.erase(found);
                // The file holds the snapshot now; the copy goes, and with it
                // the memory it kept from the catalog's earlier state.
                done = std::move(job->copy);
            } else {
                job->state = State::Failed;
                onFailure = onFailure_;
            }
            if (queue_.empty() || held_)
                idle_.notify_all();
        }
        // Freed outside the lock and here, not on the user interface thread
        // (unless undo still holds it).
        done.reset();
        job.reset();
        if (onFailure)
            onFailure(number, failure);
    }
}

} // namespace corvane
