#pragma once
// A CSV reader over bytes already in memory. Reading rules: comma separator,
// RFC 4180 quotes (a doubled quote inside a quoted field stands for one; commas
// and line breaks inside quotes belong to the field), strict quoting, no comment
// lines, leading spaces kept, any number of fields per record. Lines end with
// LF or CR LF; the CR of a CR LF is dropped everywhere, also inside quoted
// fields, and so is a CR that ends the input. Empty lines are skipped and do not
// make records; a line of spaces is a record of one field.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "internal/error.hpp"

namespace korvalo::text {

// The message for the end of the input, where a caller needs one as a cause.
inline constexpr std::string_view kEndOfInput = "EOF";

// Why a record was refused.
enum class CsvParseErrorKind {
  kBareQuote,  // a double quote inside a field that does not start with one
  kQuote,      // a quoted field not closed properly (or never closed)
};

// Where and why a record was refused. Lines count from 1 over the whole input;
// column is the 1-based byte position within the line.
struct CsvParseError {
  int64_t start_line;  // line on which the record began
  int64_t line;        // line on which the error was found
  int64_t column;
  CsvParseErrorKind kind;

  // "parse error on line L, column C: <what>", prefixed with
  // "record on line S; " when the record began on an earlier line.
  std::string Message() const;
};

class CsvReader {
 public:
  // input must outlive the reader; it is read in place, never copied whole.
  explicit CsvReader(std::string_view input);

  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // Reads the next record into *record, replacing its contents. Returns true
  // when a record was read and false at the end of the input. A malformed
  // record fails with CsvParseError::Message(); that record ends at the end of
  // the line on which the error was found (an unclosed quote takes the rest of
  // the input), and the next call goes on from the line after it.
  Result<bool> Read(std::vector<std::string>* record);

  // The details of the last failed Read (undefined before the first failure).
  const CsvParseError& last_error() const { return last_error_; }

 private:
  struct Line {
    std::string_view text;  // without its line end
    bool newline;           // whether a '\n' (or CR LF) ended it
  };

  // Takes the next line. Returns false when the input is used up.
  bool NextLine(Line* line);
  // Ends a refused record: remembers the error and fails with its message.
  Result<bool> Refuse(int64_t start_line, int64_t line, int64_t column, CsvParseErrorKind kind);

  std::string_view input_;
  size_t offset_ = 0;    // start of the next unread line in input_
  int64_t line_no_ = 0;  // number of the last line taken
  CsvParseError last_error_{};
};

}  // namespace korvalo::text
