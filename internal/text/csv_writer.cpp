#include "internal/text/csv_writer.hpp"

#include <array>
#include <exception>

#include "internal/text/trim.hpp"
#include "internal/text/utf8.hpp"

namespace korvalo::text {
namespace {

// The bytes that force quotes anywhere in a field.
constexpr auto kForcesQuotes = [] {
  std::array<bool, 256> t{};
  t[','] = t['"'] = t['\r'] = t['\n'] = true;
  return t;
}();

// True when field must be written in double quotes.
bool CsvFieldNeedsQuotes(std::string_view field) {
  if (field.empty()) return false;
  const auto c0 = static_cast<unsigned char>(field[0]);
  if (c0 < 0x80) {
    if (c0 == ' ' || (c0 >= '\t' && c0 <= '\r')) return true;
  } else if (IsSpace(DecodeRune(field).value)) {  // an invalid byte decodes as U+FFFD: no space
    return true;
  }
  if (field == "\\.") return true;
  for (char c : field) {
    if (kForcesQuotes[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

// Appends field to out, quoted when CsvFieldNeedsQuotes says so.
void AppendCsvField(std::string& out, std::string_view field) {
  if (!CsvFieldNeedsQuotes(field)) {
    out.append(field);
    return;
  }
  out.push_back('"');
  for (;;) {
    const size_t q = field.find('"');
    if (q == std::string_view::npos) break;
    out.append(field.substr(0, q + 1)).push_back('"');
    field.remove_prefix(q + 1);
  }
  out.append(field);
  out.push_back('"');
}

}  // namespace

CsvWriter::CsvWriter(std::string* out) : out_(out) {}

Status CsvWriter::Write(std::span<const std::string_view> fields) {
  const size_t size_before = out_->size();
  try {
    bool first = true;
    for (std::string_view f : fields) {
      if (!first) out_->push_back(',');
      first = false;
      AppendCsvField(*out_, f);
    }
    out_->push_back('\n');
  } catch (const std::exception& e) {
    // Growing the buffer failed; leave no half-written record behind.
    out_->resize(size_before);
    Error err{e.what()};
    if (status_) status_ = std::unexpected(err);
    return std::unexpected(std::move(err));
  }
  return {};
}

Status CsvWriter::Flush() const { return status_; }

}  // namespace korvalo::text
