#include "internal/lead/skipped_rows.hpp"

namespace korvalo::lead {
namespace {

// An entry is a code, then the numbers the code does not imply, each an
// unsigned LEB128 varint:
//   code = X << 1 | (row is the previous row + 1)
//   X    = reason id << 1                                  for a text reason
//   X    = 1 | kind << 1 | same line << 2 | next line << 3 for a parse error
// followed by: the row's distance (when not the next), and for a parse error
// the distance of its start line from the last error's line (when not the
// next line), its line less its start line (when not the same) and its
// column. Distances are taken modulo 2^64, so any order still decodes.
constexpr uint64_t kFollows = 1;
constexpr uint64_t kParse = 1;
constexpr uint64_t kQuoteKind = 2;
constexpr uint64_t kSameLine = 4;
constexpr uint64_t kNextLine = 8;

constexpr size_t kChunkBytes = 64 << 10;
constexpr size_t kMaxEntryBytes = 5 * 10;

}  // namespace

void SkippedRows::PutVarint(uint64_t v) {
  std::string& out = chunks_.back();
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

void SkippedRows::Reserve() {
  if (chunks_.empty() || chunks_.back().capacity() - chunks_.back().size() < kMaxEntryBytes) {
    chunks_.emplace_back().reserve(kChunkBytes);
  }
}

void SkippedRows::Add(int64_t row, std::string_view reason) {
  Reserve();
  auto [it, added] = reason_ids_.try_emplace(std::string(reason), reasons_.size());
  if (added) reasons_.emplace_back(reason);
  const uint64_t delta = static_cast<uint64_t>(row) - static_cast<uint64_t>(last_row_) - 1;
  PutVarint((it->second << 2) | (delta == 0 ? kFollows : 0));
  if (delta != 0) PutVarint(delta);
  last_row_ = row;
  ++size_;
}

void SkippedRows::AddParseError(int64_t row, const text::CsvParseError& error) {
  Reserve();
  const uint64_t delta = static_cast<uint64_t>(row) - static_cast<uint64_t>(last_row_) - 1;
  const uint64_t lines =
      static_cast<uint64_t>(error.start_line) - static_cast<uint64_t>(last_line_) - 1;
  uint64_t x = kParse;
  if (error.kind == text::CsvParseErrorKind::kQuote) x |= kQuoteKind;
  if (error.line == error.start_line) x |= kSameLine;
  if (lines == 0) x |= kNextLine;
  PutVarint((x << 1) | (delta == 0 ? kFollows : 0));
  if (delta != 0) PutVarint(delta);
  if (lines != 0) PutVarint(lines);
  if (error.line != error.start_line) {
    PutVarint(static_cast<uint64_t>(error.line) - static_cast<uint64_t>(error.start_line));
  }
  PutVarint(static_cast<uint64_t>(error.column));
  last_row_ = row;
  last_line_ = error.line;
  ++size_;
}

SkippedRows::Iterator SkippedRows::begin() const { return Iterator(this, 0); }

SkippedRows::Iterator SkippedRows::end() const { return Iterator(this, size_); }

SkippedRows::Iterator::Iterator(const SkippedRows* rows, size_t index)
    : rows_(rows), index_(index) {
  if (index_ < rows_->size_) Decode();
}

SkippedRows::Iterator& SkippedRows::Iterator::operator++() {
  if (++index_ < rows_->size_) Decode();
  return *this;
}

uint64_t SkippedRows::Iterator::GetVarint() {
  const std::string& in = rows_->chunks_[chunk_];
  uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    auto b = static_cast<unsigned char>(in[offset_++]);
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return v;
  }
}

void SkippedRows::Iterator::Decode() {
  if (offset_ == rows_->chunks_[chunk_].size()) {
    ++chunk_;
    offset_ = 0;
  }
  const uint64_t code = GetVarint();
  const uint64_t x = code >> 1;
  uint64_t row = static_cast<uint64_t>(current_.Row) + 1;
  if ((code & kFollows) == 0) row += GetVarint();
  current_.Row = static_cast<int64_t>(row);
  if ((x & kParse) == 0) {
    current_.Reason = rows_->reasons_[x >> 1];
    return;
  }
  text::CsvParseError e{};
  uint64_t start = static_cast<uint64_t>(line_) + 1;
  if ((x & kNextLine) == 0) start += GetVarint();
  e.start_line = static_cast<int64_t>(start);
  e.line = e.start_line;
  if ((x & kSameLine) == 0) e.line = static_cast<int64_t>(start + GetVarint());
  e.column = static_cast<int64_t>(GetVarint());
  e.kind =
      (x & kQuoteKind) != 0 ? text::CsvParseErrorKind::kQuote : text::CsvParseErrorKind::kBareQuote;
  current_.Reason = e.Message();
  line_ = e.line;
}

}  // namespace korvalo::lead
