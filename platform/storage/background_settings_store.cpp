/*
 * Splits a settings store between the calling thread and one writer thread. A write changes the
 * copy in memory, gets a rising serial and is queued; the writer commits whatever is queued as one
 * batch and hands back the result. settle() later merges those results on the calling thread, and
 * reads, writes and flush() run it so that they work on current values. The copy has no lock of
 * its own, so the public methods must all be called from one thread.
 */
#include "platform/storage/background_settings_store.h"

#include <utility>

namespace platform {

BackgroundSettingsStore::BackgroundSettingsStore(std::unique_ptr<SettingsStore> store,
                                                 SettingsFile& file)
    : writable_(file.writable()), store_(std::move(store)), file_(file) {
    fileValues_ = file_.readAll();
    // Both copies are filled before the thread starts. From then on fileValues_ belongs to the
    // writer and values_ to the caller, so neither needs the mutex.
    values_ = fileValues_;
    writer_ = std::thread([this] { writerLoop(); });
}

BackgroundSettingsStore::~BackgroundSettingsStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    writer_.join();  // the writer empties the queue before it stops
    // Outcomes of the last batches are still pending after the join; callers may hold them longer
    // than this object lives.
    settle();
}

bool BackgroundSettingsStore::hasKey(std::string_view key) const {
    settle();
    return values_.find(key) != values_.end();
}

std::int32_t BackgroundSettingsStore::getInt(std::string_view key, std::int32_t fallback) const {
    settle();
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    // A key stored with the other type counts as missing and gives the fallback.
    const auto* i = std::get_if<std::int32_t>(&it->second);
    return i ? *i : fallback;
}

std::string BackgroundSettingsStore::getString(std::string_view key,
                                               std::string_view fallback) const {
    settle();
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string(fallback);
}

bool BackgroundSettingsStore::setInt(std::string_view key, std::int32_t value) {
    SettingsChange change{std::string(key), std::nullopt};
    change.value.emplace(std::in_place_type<std::int32_t>, value);
    return write(std::move(change));
}

bool BackgroundSettingsStore::setString(std::string_view key, std::string_view value) {
    SettingsChange change{std::string(key), std::nullopt};
    change.value.emplace(std::in_place_type<std::string>, value);
    return write(std::move(change));
}

bool BackgroundSettingsStore::deleteKey(std::string_view key) {
    return write({std::string(key), std::nullopt});
}

// On a writable file, true means only that the write was queued; last_ tells later whether it was
// saved.
bool BackgroundSettingsStore::write(SettingsChange change) {
    settle();
    if (!writable_) {
        // Refused at once, as the store itself would (with its log line): nothing is queued, and
        // the writer is idle, so the store is free to use here.
        const bool saved =
            !change.value ? store_->deleteKey(change.key)
            : std::holds_alternative<std::int32_t>(*change.value)
                ? store_->setInt(change.key, std::get<std::int32_t>(*change.value))
                : store_->setString(change.key, std::get<std::string>(*change.value));
        last_ = WriteOutcome::settled(saved);
        return saved;
    }
    // Serials start at 1, so 0 can stand for "none yet" in lastFailed_, flushedThrough_ and
    // settledThrough_.
    const std::uint64_t serial = nextSerial_++;
    if (change.value)
        values_.insert_or_assign(change.key, *change.value);
    else
        values_.erase(change.key);
    lastWriteOf_.insert_or_assign(change.key, serial);
    auto state = std::make_shared<State>(State::Pending);
    unsettled_.emplace_back(serial, state);
    last_ = WriteOutcome(std::move(state));
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{serial, std::move(change)});
    }
    work_.notify_one();
    return true;
}

void BackgroundSettingsStore::collectOutcomes() {
    settle();
}

// Const because reads call it, hence the mutable members. The swap keeps the lock short: merging
// then runs without holding up the writer.
void BackgroundSettingsStore::settle() const {
    std::vector<Batch> batches;
    {
        std::lock_guard lock(mutex_);
        if (finished_.empty()) return;
        batches.swap(finished_);
    }
    for (Batch& b : batches) {
        // unsettled_ is in serial order, so a batch settles a run at its front. The state is
        // shared with the WriteOutcome handed out, which sees the change.
        while (!unsettled_.empty() && unsettled_.front().first <= b.last) {
            *unsettled_.front().second = b.saved ? State::Saved : State::Failed;
            unsettled_.pop_front();
        }
        if (b.saved) continue;
        lastFailed_ = b.last;
        // Undo the failed writes in the copy, unless a later write of the key is still on its way.
        for (SettingsChange& c : b.fileValues) {
            const auto latest = lastWriteOf_.find(c.key);
            // Say a key was written as 4 and 6 and the batch ending at 5 fails: the copy keeps the
            // value of 6. Should 6 fail too, its own batch brings the file's value.
            if (latest != lastWriteOf_.end() && latest->second > b.last) continue;
            if (c.value)
                values_.insert_or_assign(c.key, std::move(*c.value));
            else
                values_.erase(c.key);
        }
    }
    // Keys whose last write is settled need no serial any more; the map stays small.
    const std::uint64_t settled = unsettled_.empty() ? nextSerial_ : unsettled_.front().first;
    // With nothing unsettled the bound is nextSerial_, above every serial given out, so the map
    // empties.
    std::erase_if(lastWriteOf_, [settled](const auto& kv) { return kv.second < settled; });
}

// Blocks until the writer is done with every write queued so far, and reports whether any failed
// since the previous flush, even if settle() took the failure in earlier. Flushed through 5, a
// failure at 7 gives 7 <= 5, so false; the next flush compares 7 with the new mark and gives true
// unless something else failed.
bool BackgroundSettingsStore::flush() {
    const std::uint64_t through = nextSerial_ - 1;
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return settledThrough_ >= through; });
    }
    settle();
    const bool allSaved = lastFailed_ <= flushedThrough_;
    flushedThrough_ = through;
    return allSaved;
}

void BackgroundSettingsStore::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // The stop flag alone does not end the loop: while jobs remain they are committed first,
        // which the destructor relies on.
        if (queue_.empty()) return;  // stopping, and nothing left
        std::vector<Job> jobs;
        jobs.swap(queue_);
        lock.unlock();

        // Everything that piled up while the last transaction synced goes in one.
        std::vector<SettingsChange> changes;
        changes.reserve(jobs.size());
        for (Job& j : jobs)
            changes.push_back(std::move(j.change));
        // The commit runs without the lock, so callers can go on queueing meanwhile. Jobs were
        // queued in serial order, so front and back bound the batch.
        Batch batch{jobs.front().serial, jobs.back().serial, file_.commit(changes), {}};
        for (SettingsChange& c : changes) {
            if (batch.saved) {
                if (c.value)
                    fileValues_.insert_or_assign(c.key, std::move(*c.value));
                else
                    fileValues_.erase(c.key);
                continue;
            }
            // After a failure fileValues_ is left alone and still tells what the file holds;
            // nullopt marks a key it does not have, which settle() then erases from the copy.
            const auto it = fileValues_.find(c.key);
            batch.fileValues.push_back(
                {std::move(c.key), it == fileValues_.end()
                                       ? std::nullopt
                                       : std::optional<SettingsValue>(it->second)});
        }

        lock.lock();
        // Advances for failed batches too, or flush() would wait forever. It changes under the
        // same lock as finished_, so a woken flush() finds the batch when it settles.
        settledThrough_ = batch.last;
        finished_.push_back(std::move(batch));
        done_.notify_all();
    }
}

}  // namespace platform
