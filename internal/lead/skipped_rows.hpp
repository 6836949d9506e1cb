#pragma once
// The records of an import that were not imported, kept compact: a file of
// millions of short bad records must not need many times its own size. Each
// row takes a few bytes (its distance from the previous one and a reason
// code); a reason text is stored once however many rows share it, and a parse
// error is kept as its line and column and written out only when read.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "internal/text/csv_reader.hpp"

namespace korvalo::lead {

// A record of an import file that was not imported. Row counts records, the
// header being row 1.
struct SkippedRow {
  int64_t Row = 0;
  std::string Reason;

  bool operator==(const SkippedRow&) const = default;
};

// Skipped rows in the order added, which must be increasing row numbers.
// Not thread-safe.
class SkippedRows {
 public:
  class Iterator;

  // Adds row with reason.
  void Add(int64_t row, std::string_view reason);
  // Adds row with the message of a parse error (CsvParseError::Message()).
  void AddParseError(int64_t row, const text::CsvParseError& error);

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Reads the rows back in order, each built as it is reached.
  Iterator begin() const;
  Iterator end() const;

 private:
  friend class Iterator;

  void PutVarint(uint64_t v);
  // Starts a new chunk when the last one may not hold a whole entry.
  void Reserve();

  // Entries never span chunks, and chunks never move once filled: the
  // storage grows without copying what it holds.
  std::vector<std::string> chunks_;
  std::vector<std::string> reasons_;
  std::unordered_map<std::string, uint64_t> reason_ids_;
  size_t size_ = 0;
  int64_t last_row_ = 0;
  int64_t last_line_ = 0;  // of the last parse error
};

class SkippedRows::Iterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = SkippedRow;
  using difference_type = std::ptrdiff_t;
  using pointer = const SkippedRow*;
  using reference = const SkippedRow&;

  Iterator() = default;

  const SkippedRow& operator*() const { return current_; }
  const SkippedRow* operator->() const { return &current_; }
  Iterator& operator++();
  Iterator operator++(int) {
    Iterator old = *this;
    ++*this;
    return old;
  }
  bool operator==(const Iterator& o) const { return index_ == o.index_; }

 private:
  friend class SkippedRows;
  Iterator(const SkippedRows* rows, size_t index);
  uint64_t GetVarint();
  void Decode();

  const SkippedRows* rows_ = nullptr;
  size_t index_ = 0;  // rows read so far, size() at the end
  size_t chunk_ = 0;
  size_t offset_ = 0;
  int64_t line_ = 0;
  SkippedRow current_;
};

}  // namespace korvalo::lead
