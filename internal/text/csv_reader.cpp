#include "internal/text/csv_reader.hpp"

#include <utility>

namespace korvalo::text {

std::string CsvParseError::Message() const {
  // Plain appends rather than a formatting library: the fuzz target builds
  // this file against another standard library.
  std::string m;
  if (start_line != line) {
    m.append("record on line ").append(std::to_string(start_line)).append("; ");
  }
  m.append("parse error on line ").append(std::to_string(line));
  m.append(", column ").append(std::to_string(column)).append(": ");
  m.append(kind == CsvParseErrorKind::kBareQuote ? "bare \" in non-quoted-field"
                                                 : "extraneous or missing \" in quoted-field");
  return m;
}

CsvReader::CsvReader(std::string_view input) : input_(input) {}

bool CsvReader::NextLine(Line* line) {
  if (offset_ >= input_.size()) return false;
  const size_t nl = input_.find('\n', offset_);
  const size_t end = nl == std::string_view::npos ? input_.size() : nl;
  std::string_view text = input_.substr(offset_, end - offset_);
  // The CR of a CR LF is dropped, and so is a CR that ends the input.
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  line->text = text;
  line->newline = nl != std::string_view::npos;
  offset_ = line->newline ? nl + 1 : input_.size();
  ++line_no_;
  return true;
}

Result<bool> CsvReader::Refuse(int64_t start_line, int64_t line, int64_t column,
                               CsvParseErrorKind kind) {
  last_error_ = CsvParseError{start_line, line, column, kind};
  return Fail(last_error_.Message());
}

Result<bool> CsvReader::Read(std::vector<std::string>* record) {
  // Skip empty lines; the end of the input ends reading.
  Line ln;
  do {
    if (!NextLine(&ln)) {
      record->clear();
      return false;
    }
  } while (ln.text.empty());

  const int64_t start_line = line_no_;
  int64_t pos_line = line_no_;
  int64_t col = 1;
  std::string_view rest = ln.text;
  size_t n = 0;  // fields filled so far; the strings of *record are reused

  auto next_field = [&]() -> std::string& {
    if (n == record->size()) record->emplace_back();
    std::string& f = (*record)[n++];
    f.clear();
    return f;
  };
  auto refuse = [&](int64_t line, int64_t column, CsvParseErrorKind kind) {
    record->clear();
    return Refuse(start_line, line, column, kind);
  };

  for (;;) {
    if (rest.empty() || rest.front() != '"') {
      // Unquoted field: up to the next comma or the end of the line.
      const size_t comma = rest.find(',');
      const std::string_view field = rest.substr(0, comma);
      if (const size_t q = field.find('"'); q != std::string_view::npos) {
        return refuse(line_no_, col + static_cast<int64_t>(q), CsvParseErrorKind::kBareQuote);
      }
      next_field().assign(field);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
      col += static_cast<int64_t>(comma) + 1;
      continue;
    }

    // Quoted field, possibly over several lines.
    std::string& field = next_field();
    rest.remove_prefix(1);
    col += 1;
    bool newline = ln.newline;
    bool more_fields = false;
    for (;;) {
      const size_t q = rest.find('"');
      if (q != std::string_view::npos) {
        field.append(rest.substr(0, q));
        rest.remove_prefix(q + 1);
        col += static_cast<int64_t>(q) + 1;
        if (rest.empty()) break;    // closing quote at the end of the line
        if (rest.front() == '"') {  // "" stands for one quote
          field.push_back('"');
          rest.remove_prefix(1);
          col += 1;
          continue;
        }
        if (rest.front() == ',') {
          rest.remove_prefix(1);
          col += 1;
          more_fields = true;
          break;
        }
        // Something other than a separator follows the closing quote.
        return refuse(line_no_, col - 1, CsvParseErrorKind::kQuote);
      }
      if (rest.empty() && !newline) {
        // The input ended inside the quotes.
        return refuse(pos_line, col, CsvParseErrorKind::kQuote);
      }
      // The line ends inside the quotes: keep it, line end included, and go on.
      field.append(rest);
      col += static_cast<int64_t>(rest.size());
      if (newline) {
        field.push_back('\n');
        col += 1;
      }
      rest = {};
      newline = false;
      if (NextLine(&ln)) {
        // A lone CR ending the input leaves an empty last line: not a new line.
        if (!ln.text.empty() || ln.newline) {
          ++pos_line;
          col = 1;
        }
        rest = ln.text;
        newline = ln.newline;
      }
    }
    if (!more_fields) break;
  }
  record->resize(n);
  return true;
}

}  // namespace korvalo::text
