#include "internal/export/csv.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "internal/text/csv_writer.hpp"

namespace korvalo::csvexport {
namespace {

constexpr std::array<std::string_view, 21> kApplicationHeader = {
    "id",          "company_name",      "position",          "source_platform",
    "job_url",     "location_type",     "employment_type",   "status",
    "applied_date", "last_update_date", "next_action_date",  "cv_version",
    "cover_letter_note", "highlighted_project", "salary_range", "priority",
    "contact_name", "contact_channel",  "notes",             "created_at",
    "updated_at"};

constexpr std::array<std::string_view, 7> kRoundHeader = {
    "id", "job_application_id", "round_type", "round_date", "result", "notes", "created_at"};

// Rough bytes per record, so the buffer grows a few times at most.
constexpr size_t kApplicationGuess = 256;
constexpr size_t kRoundGuess = 96;

}  // namespace

Result<std::string> BuildJobApplicationsCSV(const std::vector<jobapplication::JobApplication>& apps) {
  std::string out;
  try {
    out.reserve((apps.size() + 1) * kApplicationGuess);
  } catch (const std::exception&) {
    // Only a hint; the writer reports a buffer that cannot grow.
  }
  text::CsvWriter w(&out);
  if (auto s = w.Write(kApplicationHeader); !s) {
    return FailWrapped("write job_applications header", s.error());
  }
  for (const auto& a : apps) {
    const std::string id = fmt::format_int(a.ID).str();
    const std::array<std::string_view, 21> rec = {
        id,
        a.CompanyName,
        a.Position,
        nullString(a.SourcePlatform),
        nullString(a.JobUrl),
        nullString(a.LocationType),
        nullString(a.EmploymentType),
        a.Status,
        a.AppliedDate,
        nullString(a.LastUpdateDate),
        nullString(a.NextActionDate),
        nullString(a.CvVersion),
        nullString(a.CoverLetterNote),
        nullString(a.HighlightedProject),
        nullString(a.SalaryRange),
        nullString(a.Priority),
        nullString(a.ContactName),
        nullString(a.ContactChannel),
        nullString(a.Notes),
        a.CreatedAt,
        a.UpdatedAt,
    };
    if (auto s = w.Write(rec); !s) {
      return FailWrapped(fmt::format("write job_applications row {}", a.ID), s.error());
    }
  }
  if (auto s = w.Flush(); !s) return FailWrapped("flush job_applications csv", s.error());
  return out;
}

Result<std::string> BuildInterviewRoundsCSV(const std::vector<interviewround::InterviewRound>& rounds) {
  std::string out;
  try {
    out.reserve((rounds.size() + 1) * kRoundGuess);
  } catch (const std::exception&) {
  }
  text::CsvWriter w(&out);
  if (auto s = w.Write(kRoundHeader); !s) {
    return FailWrapped("write interview_rounds header", s.error());
  }
  for (const auto& r : rounds) {
    const std::string id = fmt::format_int(r.ID).str();
    const std::string app_id = fmt::format_int(r.JobApplicationID).str();
    const std::array<std::string_view, 7> rec = {
        id, app_id, r.RoundType, nullString(r.RoundDate), nullString(r.Result),
        nullString(r.Notes), r.CreatedAt};
    if (auto s = w.Write(rec); !s) {
      return FailWrapped(fmt::format("write interview_rounds row {}", r.ID), s.error());
    }
  }
  if (auto s = w.Flush(); !s) return FailWrapped("flush interview_rounds csv", s.error());
  return out;
}

}  // namespace korvalo::csvexport
