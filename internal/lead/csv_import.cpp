// The lead CSV import: Service::ImportCSV over the bytes of a file.

#include <fmt/format.h>

#include "internal/lead/service.hpp"
#include "internal/sys/clock.hpp"
#include "internal/text/csv_reader.hpp"
#include "internal/text/trim.hpp"

namespace korvalo::lead {
namespace {

constexpr size_t kImportColumns = kImportHeader.size();

// A field trimmed of white space; null when nothing is left.
NullableText OptionalField(std::string_view field) {
  std::string_view t = text::TrimSpace(field);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

// True when header has exactly the seven names of kImportHeader, in order,
// each compared after trimming Unicode white space at both ends.
bool HeaderMatches(std::span<const std::string> header) {
  if (header.size() != kImportColumns) return false;
  for (size_t i = 0; i < kImportColumns; ++i) {
    if (text::TrimSpace(header[i]) != kImportHeader[i]) return false;
  }
  return true;
}

// Publishes the counts after a record (row being its number).
void Report(ImportControl* control, int64_t row, const ImportResult& r) {
  if (control) control->Record(row - 1, r.Imported, static_cast<int64_t>(r.Skipped.size()));
}

}  // namespace

Result<ImportResult> Service::ImportCSV(std::string_view data, ImportControl* control) {
  text::CsvReader reader(data);
  std::vector<std::string> rec;

  auto header = reader.Read(&rec);
  if (!header) return FailWrapped("read csv header", header.error());
  if (!*header) return Fail(fmt::format("read csv header: {}", text::kEndOfInput));
  if (!HeaderMatches(rec)) {
    return Fail(fmt::format("csv header must be exactly: {}", fmt::join(kImportHeader, ",")));
  }

  // One date for the whole import, even one that runs across midnight.
  const std::string today = sys::Today();
  ImportResult result;
  int64_t row = 1;  // the header
  for (;; Report(control, row, result)) {
    if (control) {
      if (control->before_record) control->before_record();
      if (control->StopRequested()) {
        result.StoppedAfterRow = row;
        break;
      }
    }
    auto got = reader.Read(&rec);
    if (got && !*got) break;
    ++row;  // a refused record takes a number too
    if (!got) {
      result.Skipped.AddParseError(row, reader.last_error());
      continue;
    }
    if (rec.size() != kImportColumns) {
      result.Skipped.Add(row, "expected 7 columns");
      continue;
    }
    std::string_view name = text::TrimSpace(rec[0]);
    if (name.empty()) {
      result.Skipped.Add(row, "business_name is required");
      continue;
    }
    CreateLeadParams p;
    p.BusinessName = std::string(name);
    p.Category = OptionalField(rec[1]);
    p.Location = OptionalField(rec[2]);
    p.ContactChannel = OptionalField(rec[3]);
    p.ContactHandle = OptionalField(rec[4]);
    p.Source = OptionalField(rec[5]);
    p.ProjectType = OptionalField(rec[6]);
    p.Status = "Scraped";
    p.LastUpdateDate = today;
    // Deliberately no transaction around the import: each lead commits on its
    // own with its first status-change row, so the ones inserted stay
    // whatever happens to later records.
    Status created = q_->InImmediateTx([&](Queries& q) -> Status {
      auto lead = q.CreateLead(p);
      if (!lead) return std::unexpected(lead.error());
      return q.CreateStatusChange(lead->ID, std::nullopt, p.Status, today);
    });
    if (!created) {
      result.Skipped.Add(row, created.error().message);
      continue;
    }
    ++result.Imported;
  }
  return result;
}

}  // namespace korvalo::lead
