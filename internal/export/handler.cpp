/*
 * Implements the three bound export operations. Each asks for a folder and returns "" at once,
 * showing no box, when the picker yields an empty path. Otherwise it reads records through the
 * services, builds the file text, replaces the files in that folder and reports success in a
 * message box. After the folder is picked, a failure shows its own message in an "Export failed"
 * box and returns it with the step's prefix. Register exposes all three through the bridge, and
 * each returns the folder as JSON text.
 */
#include "internal/export/handler.hpp"

#include <fmt/format.h>

#include "internal/bridge/bind.hpp"
#include "internal/export/csv.hpp"
#include "internal/export/live_calendar.hpp"
#include "internal/sys/file.hpp"

namespace korvalo::csvexport {

Result<std::string> Handler::ExportToCSV() {
  auto folder = dialogs_->PickFolder("Choose export destination");
  if (!folder) return FailWrapped("open folder picker", folder.error());
  // An empty path counts as a cancel: success with an empty string, and no message box.
  if (folder->empty()) return std::string();

  // The box shows the step's own message; the caller gets it with the step's
  // prefix.
  auto fail = [&](std::string_view step, const Error& e) -> Result<std::string> {
    dialogs_->ShowMessage(platform::MessageKind::kError, "Export failed", e.message);
    return FailWrapped(step, e);
  };

  auto apps = jobs_->List();
  if (!apps) return fail("list job applications", apps.error());
  auto rounds = rounds_->ListAll();
  if (!rounds) return fail("list interview rounds", rounds.error());

  auto apps_csv = BuildJobApplicationsCSV(*apps);
  if (!apps_csv) return fail("build job_applications csv", apps_csv.error());
  auto rounds_csv = BuildInterviewRoundsCSV(*rounds);
  if (!rounds_csv) return fail("build interview_rounds csv", rounds_csv.error());

  // Applications are written before rounds, so if the rounds file fails, the new
  // job_applications.csv stays in place.
  if (auto s = sys::ReplaceFile(sys::JoinPath(*folder, kApplicationsFile), *apps_csv); !s) {
    return fail("write job_applications.csv", s.error());
  }
  if (auto s = sys::ReplaceFile(sys::JoinPath(*folder, kRoundsFile), *rounds_csv); !s) {
    return fail("write interview_rounds.csv", s.error());
  }

  dialogs_->ShowMessage(
      platform::MessageKind::kInfo, "Export complete",
      fmt::format("Saved job_applications.csv and interview_rounds.csv to {}", *folder));
  return folder;
}

Result<std::string> Handler::ExportLeadsCSV() {
  auto folder = dialogs_->PickFolder("Choose export folder");
  if (!folder) return FailWrapped("open folder picker", folder.error());
  if (folder->empty()) return std::string();

  auto fail = [&](std::string_view step, const Error& e) -> Result<std::string> {
    dialogs_->ShowMessage(platform::MessageKind::kError, "Export failed", e.message);
    return FailWrapped(step, e);
  };

  auto leads = leads_->List();
  if (!leads) return fail("list leads", leads.error());
  auto csv = BuildLeadsCSV(*leads);
  if (!csv) return fail("build leads csv", csv.error());
  if (auto s = sys::ReplaceFile(sys::JoinPath(*folder, kLeadsFile), *csv); !s) {
    return fail("write leads.csv", s.error());
  }

  dialogs_->ShowMessage(platform::MessageKind::kInfo, "Export complete",
                        fmt::format("Saved leads.csv to {}", *folder));
  return folder;
}

Result<std::string> Handler::ExportCalendar() {
  auto folder = dialogs_->PickFolder("Choose export folder");
  if (!folder) return FailWrapped("open folder picker", folder.error());
  if (folder->empty()) return std::string();

  // The calendar's errors already carry their step prefix, so they are shown and returned without
  // a further wrap.
  auto ics = CurrentCalendar(*jobs_, *rounds_, *leads_);
  if (!ics) {
    dialogs_->ShowMessage(platform::MessageKind::kError, "Export failed", ics.error().message);
    return std::unexpected(ics.error());
  }
  if (auto s = sys::ReplaceFile(sys::JoinPath(*folder, kCalendarFile), *ics); !s) {
    dialogs_->ShowMessage(platform::MessageKind::kError, "Export failed", s.error().message);
    // The box shows the bare cause, while the caller gets "write korvalo-calendar.ics: ...".
    return FailWrapped(fmt::format("write {}", kCalendarFile), s.error());
  }

  dialogs_->ShowMessage(platform::MessageKind::kInfo, "Export complete",
                        fmt::format("Saved {} to {}", kCalendarFile, *folder));
  return folder;
}

void Handler::Register(bridge::Registry& r) {
  // Each bound name is this prefix followed by the operation's name.
  bridge::Binder b(r, "korvalo/internal/export.Handler.", this);
  // All three operations return the folder as a string, so one writer serves them all.
  const auto write_folder = [](bridge::JsonWriter& w, const std::string& folder) {
    bridge::WriteText(w, folder);
  };
  b.Bind("ExportToCSV", &Handler::ExportToCSV, write_folder);
  b.Bind("ExportLeadsCSV", &Handler::ExportLeadsCSV, write_folder);
  b.Bind("ExportCalendar", &Handler::ExportCalendar, write_folder);
}

}  // namespace korvalo::csvexport
