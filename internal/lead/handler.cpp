#include "internal/lead/handler.hpp"

#include <fmt/format.h>

#include <array>

#include "internal/bridge/bind.hpp"
#include "internal/bridge/status_change_json.hpp"
#include "internal/sys/file.hpp"

namespace korvalo::lead {
namespace {

using bridge::Key;
using bridge::WriteNullable;
using bridge::WriteText;

constexpr std::string_view kPrefix = "korvalo/internal/lead.Handler.";

// Skipped rows listed one by one in the "Import complete" box; the rest are
// counted in one line. A box nobody can read helps nobody, and a text of
// millions of lines would freeze the window.
constexpr size_t kReportRows = 100;

// The text of the "Import complete" box.
std::string ReportText(const ImportResult& r) {
  std::string m = fmt::format("Imported {} leads.", r.Imported);
  if (!r.Skipped.empty()) {
    m += fmt::format(" Skipped {} rows:", r.Skipped.size());
    size_t listed = 0;
    for (auto s = r.Skipped.begin(); s != r.Skipped.end() && listed < kReportRows; ++s, ++listed) {
      m += fmt::format("\nRow {}: {}", s->Row, s->Reason);
    }
    if (r.Skipped.size() > listed) {
      m += fmt::format("\n…and {} more rows skipped.", r.Skipped.size() - listed);
    }
  }
  if (r.StoppedAfterRow > 0) m += fmt::format("\nStopped after row {}.", r.StoppedAfterRow);
  return m;
}

// JSON form of a record or of a row view (a list being read), keys in record
// order.
const auto WriteLead = [](bridge::JsonWriter& w, const auto& l) {
  w.StartObject();
  Key(w, "id");
  w.Int64(l.ID);
  Key(w, "business_name");
  WriteText(w, l.BusinessName);
  Key(w, "category");
  WriteNullable(w, l.Category);
  Key(w, "location");
  WriteNullable(w, l.Location);
  Key(w, "contact_channel");
  WriteNullable(w, l.ContactChannel);
  Key(w, "contact_handle");
  WriteNullable(w, l.ContactHandle);
  Key(w, "source");
  WriteNullable(w, l.Source);
  Key(w, "project_type");
  WriteNullable(w, l.ProjectType);
  Key(w, "status");
  WriteText(w, l.Status);
  Key(w, "deal_value");
  WriteNullable(w, l.DealValue);
  Key(w, "next_follow_up_date");
  WriteNullable(w, l.NextFollowUpDate);
  Key(w, "notes");
  WriteNullable(w, l.Notes);
  Key(w, "last_update_date");
  WriteNullable(w, l.LastUpdateDate);
  Key(w, "created_at");
  WriteText(w, l.CreatedAt);
  Key(w, "updated_at");
  WriteText(w, l.UpdatedAt);
  w.EndObject();
};

// {"Imported": n, "Skipped": null | [{"Row": n, "Reason": "..."}, ...]}
void WriteImportResult(bridge::JsonWriter& w, const ImportResult& r) {
  w.StartObject();
  Key(w, "Imported");
  w.Int64(r.Imported);
  Key(w, "Skipped");
  if (r.Skipped.empty()) {
    w.Null();
  } else {
    w.StartArray();
    for (const auto& s : r.Skipped) {
      w.StartObject();
      Key(w, "Row");
      w.Int64(s.Row);
      Key(w, "Reason");
      WriteText(w, s.Reason);
      w.EndObject();
    }
    w.EndArray();
  }
  w.EndObject();
}

// {"running": b, "rows_done": n, "rows_total": n, "imported": n, "skipped": n}
void WriteProgress(bridge::JsonWriter& w, const Progress& p) {
  w.StartObject();
  Key(w, "running");
  w.Bool(p.Running);
  Key(w, "rows_done");
  w.Int64(p.RowsDone);
  Key(w, "rows_total");
  w.Int64(p.RowsTotal);
  Key(w, "imported");
  w.Int64(p.Imported);
  Key(w, "skipped");
  w.Int64(p.Skipped);
  w.EndObject();
}

}  // namespace

// The input's keys. In this namespace (not the anonymous one) so that the
// binders find it by argument-dependent lookup.
static auto Fields(CreateInput& in) {
  return std::to_array<bridge::Field>({
      {"BusinessName", &in.BusinessName},
      {"Category", &in.Category},
      {"Location", &in.Location},
      {"ContactChannel", &in.ContactChannel},
      {"ContactHandle", &in.ContactHandle},
      {"Source", &in.Source},
      {"ProjectType", &in.ProjectType},
      {"Status", &in.Status},
      {"DealValue", &in.DealValue},
      {"NextFollowUpDate", &in.NextFollowUpDate},
      {"Notes", &in.Notes},
  });
}

Result<ImportResult> Handler::ImportLeadsFromCSV() {
  auto path = dialogs_->PickFile("Choose CSV file to import", {"CSV files", "*.csv"});
  if (!path) return FailWrapped("open file picker", path.error());
  if (path->empty()) return ImportResult{};

  auto data = sys::ReadFile(*path);
  if (!data) {
    dialogs_->ShowMessage(platform::MessageKind::kError, "Import failed", data.error().message);
    return FailWrapped("read csv file", data.error());
  }
  if (before_import) {
    if (auto s = before_import(); !s) {
      Error e = Wrap("back up before import", s.error());
      dialogs_->ShowMessage(platform::MessageKind::kError, "Import failed", e.message);
      return std::unexpected(std::move(e));
    }
  }
  auto control = std::make_shared<ImportControl>();
  control->before_record = before_record;
  control->Begin(CountRecordsAfterHeader(*data));
  {
    std::lock_guard lock(mu_);
    current_ = control;
  }
  auto result = s_->ImportCSV(*data, control.get());
  control->End();
  if (!result) {
    dialogs_->ShowMessage(platform::MessageKind::kError, "Import failed", result.error().message);
    return std::unexpected(result.error());
  }
  dialogs_->ShowMessage(platform::MessageKind::kInfo, "Import complete", ReportText(*result));
  return result;
}

std::shared_ptr<ImportControl> Handler::Current() {
  std::lock_guard lock(mu_);
  return current_;
}

Result<Progress> Handler::ImportProgress() {
  auto c = Current();
  return c ? c->Snapshot() : Progress{};
}

Status Handler::StopImport() {
  // A finished import ignores the request, so no check of running is needed.
  if (auto c = Current()) c->RequestStop();
  return {};
}

void Handler::Register(bridge::Registry& r) {
  bridge::Binder b(r, kPrefix, this);
  b.Bind("CreateLead", &Handler::CreateLead, WriteLead);
  b.Bind("ListLeads", &Handler::ListLeads, WriteLead);
  b.Bind("UpdateLead", &Handler::UpdateLead, WriteLead);
  b.Bind("DeleteLead", &Handler::DeleteLead);
  b.Bind("ListStatusChanges", &Handler::ListStatusChanges,
         [](bridge::JsonWriter& w, const auto& c) { bridge::WriteStatusChange(w, c); });
  b.Bind("ListAllLeadStatusChanges", &Handler::ListAllLeadStatusChanges,
         [](bridge::JsonWriter& w, const auto& c) { bridge::WriteStatusChange(w, c, "lead_id"); });
  b.Bind("ImportLeadsFromCSV", &Handler::ImportLeadsFromCSV, WriteImportResult);
  b.Bind("ImportProgress", &Handler::ImportProgress, WriteProgress);
  b.Bind("StopImport", &Handler::StopImport);
}

}  // namespace korvalo::lead
