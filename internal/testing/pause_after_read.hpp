#pragma once
// A DBTX over another that stops once, after the first single-row read, until
// Resume() is called or a deadline passes: the seam for overlapping a second
// call with a read-compare-write. Statements inside a transaction pass through
// it too.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "internal/db/pool.hpp"

namespace korvalo::testing {

class PauseAfterRead : public db::Runner {
 public:
  // REQUIRES: inner outlives this.
  PauseAfterRead(db::DBTX& inner, std::chrono::milliseconds deadline)
      : shared_(std::make_shared<Shared>()), inner_(&inner), deadline_(deadline) {}

  // Blocks until the first single-row read has returned.
  void WaitForRead() {
    std::unique_lock lock(shared_->mu);
    shared_->cv.wait(lock, [&] { return shared_->read; });
  }
  // Lets the paused call go on.
  void Resume() {
    std::lock_guard lock(shared_->mu);
    shared_->resumed = true;
    shared_->cv.notify_all();
  }

  Status Prepare(std::string_view sql) override { return inner_->Prepare(sql); }
  Status InImmediateTx(const std::function<Status(db::DBTX&)>& fn) override {
    return inner_->InImmediateTx([&](db::DBTX& tx) -> Status {
      PauseAfterRead in_tx(shared_, tx, deadline_);
      return fn(in_tx);
    });
  }

 protected:
  Result<int64_t> Run(std::string_view sql, db::Params params, db::SqliteConnection::Mode mode,
                      const db::RowFn* on_row) override {
    using Mode = db::SqliteConnection::Mode;
    if (mode == Mode::kExec) return inner_->Exec(sql, params);
    auto s = mode == Mode::kQuery ? inner_->Query(sql, params, *on_row)
                                  : inner_->QueryRow(sql, params, *on_row);
    if (!s) return std::unexpected(s.error());
    if (mode == Mode::kQueryRow) Pause();
    return 0;
  }

 private:
  struct Shared {
    std::mutex mu;
    std::condition_variable cv;
    bool read = false;
    bool resumed = false;
  };
  PauseAfterRead(std::shared_ptr<Shared> shared, db::DBTX& inner, std::chrono::milliseconds d)
      : shared_(std::move(shared)), inner_(&inner), deadline_(d) {}

  void Pause() {
    std::unique_lock lock(shared_->mu);
    if (shared_->read) return;
    shared_->read = true;
    shared_->cv.notify_all();
    shared_->cv.wait_for(lock, deadline_, [&] { return shared_->resumed; });
  }

  std::shared_ptr<Shared> shared_;
  db::DBTX* inner_;
  std::chrono::milliseconds deadline_;
};

}  // namespace korvalo::testing
