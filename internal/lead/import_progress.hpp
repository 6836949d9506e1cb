#pragma once
// The progress of a running lead import and the request to stop it, shared
// between the import's thread and the callers that watch it. The import writes
// the counters, anyone reads them at any time; every member is lock-free, so a
// reader never holds the import up.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

namespace korvalo::lead {

// A snapshot of an import, as ImportProgress answers it.
struct Progress {
  bool Running = false;
  int64_t RowsDone = 0;   // records after the header handled so far
  int64_t RowsTotal = 0;  // records after the header in the file
  int64_t Imported = 0;
  int64_t Skipped = 0;
  bool operator==(const Progress&) const = default;
};

class ImportControl {
 public:
  // Marks the import as running over a file of total records after the header.
  void Begin(int64_t total) {
    rows_total_.store(total, std::memory_order_relaxed);
    running_.store(true, std::memory_order_release);
  }
  void End() { running_.store(false, std::memory_order_release); }

  // Written by the import after each record.
  void Record(int64_t done, int64_t imported, int64_t skipped) {
    rows_done_.store(done, std::memory_order_relaxed);
    imported_.store(imported, std::memory_order_relaxed);
    skipped_.store(skipped, std::memory_order_relaxed);
  }

  // The import stops before its next record; rows already inserted stay.
  void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
  bool StopRequested() const { return stop_.load(std::memory_order_relaxed); }

  // The counters may be read mid-update: each value is whole, but imported and
  // skipped may run one record ahead of rows done.
  Progress Snapshot() const {
    return {running_.load(std::memory_order_acquire), rows_done_.load(std::memory_order_relaxed),
            rows_total_.load(std::memory_order_relaxed), imported_.load(std::memory_order_relaxed),
            skipped_.load(std::memory_order_relaxed)};
  }

  // Test seam: when set, called on the import's thread before each record
  // after the header is read.
  std::function<void()> before_record;

 private:
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> rows_done_{0};
  std::atomic<int64_t> rows_total_{0};
  std::atomic<int64_t> imported_{0};
  std::atomic<int64_t> skipped_{0};
};

// The number of records after the header, by the import's own reading rules
// (blank lines are not records, a quoted field over several lines is one,
// a record the reader refuses counts). One parse of the whole file,
// reusing one record's buffers: about as long as the import's own parse,
// a small part of an import that inserts row by row. 0 for an empty file.
int64_t CountRecordsAfterHeader(std::string_view data);

}  // namespace korvalo::lead
