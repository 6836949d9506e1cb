#pragma once
// A CSV writer into an in-memory buffer: comma separator, "\n" after every
// record (no CR is ever added), a field quoted when it holds a comma, a double
// quote, CR or LF, is exactly a backslash followed by a full stop, or begins with
// Unicode white space. Inside quotes a double quote is doubled; every other byte
// is written unchanged.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "internal/error.hpp"

namespace korvalo::text {

class CsvWriter {
 public:
  // Appends to *out, which must outlive the writer. Not thread-safe.
  explicit CsvWriter(std::string* out);

  CsvWriter(const CsvWriter&) = delete;
  CsvWriter& operator=(const CsvWriter&) = delete;

  // Appends one record and its "\n". On failure (the buffer cannot grow) the
  // buffer is left as it was before the call and the failure is kept for Flush.
  Status Write(std::span<const std::string_view> fields);
  Status Write(std::initializer_list<std::string_view> fields) {
    return Write(std::span<const std::string_view>(fields.begin(), fields.size()));
  }

  // Returns the first failure of any Write so far, or success.
  Status Flush() const;

 private:
  std::string* out_;
  Status status_;
};

}  // namespace korvalo::text
