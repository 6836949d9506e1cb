#include "internal/text/csv_writer.hpp"

#include <exception>

#include "internal/text/trim.hpp"
#include "internal/text/utf8.hpp"

namespace korvalo::text {

bool CsvFieldNeedsQuotes(std::string_view field) {
  if (field.empty()) return false;
  if (field == "\\.") return true;
  if (field.find_first_of(",\"\r\n") != std::string_view::npos) return true;
  // An invalid first byte decodes as U+FFFD, which is not white space.
  return IsSpace(DecodeRune(field).value);
}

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
    Error err{e.what(), ErrorCode::kInternal};
    if (status_) status_ = std::unexpected(err);
    return std::unexpected(std::move(err));
  }
  return {};
}

Status CsvWriter::Flush() const { return status_; }

}  // namespace korvalo::text
