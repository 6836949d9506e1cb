/*
 * Builds the CSV export files in memory for applications, interview rounds and leads. For each
 * type, a header array and a Fields overload list the columns in the same order, and Fields maps
 * one record to string views, with null text becoming an empty field. The caller formats the
 * numeric ids on the stack and passes them in as text. Reserve first sizes the output string from
 * the same Fields overloads through Bound. A CsvWriter then appends the header and one record per
 * item and is flushed. Each failure is wrapped with the step and, for a record, its id.
 */
#include "internal/export/csv.hpp"

#include <fmt/format.h>

#include <array>
#include <exception>
#include <string_view>

#include "internal/text/csv_writer.hpp"

namespace korvalo::csvexport {
namespace {

// A nullable column as written to a file: its text, or "" when null.
std::string_view NullString(const NullableText& v) {
  // Stored empty text and null both come out as an empty field, so the export cannot tell them
  // apart.
  return v ? std::string_view(*v) : std::string_view();
}

using interviewround::InterviewRound;
using jobapplication::JobApplication;
using lead::Lead;

// These column names follow the order of the values in Fields(JobApplication); the two must be
// changed together.
constexpr std::array<std::string_view, 21> kApplicationHeader = {"id",
                                                                 "company_name",
                                                                 "position",
                                                                 "source_platform",
                                                                 "job_url",
                                                                 "location_type",
                                                                 "employment_type",
                                                                 "status",
                                                                 "applied_date",
                                                                 "last_update_date",
                                                                 "next_action_date",
                                                                 "cv_version",
                                                                 "cover_letter_note",
                                                                 "highlighted_project",
                                                                 "salary_range",
                                                                 "priority",
                                                                 "contact_name",
                                                                 "contact_channel",
                                                                 "notes",
                                                                 "created_at",
                                                                 "updated_at"};

constexpr std::array<std::string_view, 7> kRoundHeader = {
    "id", "job_application_id", "round_type", "round_date", "result", "notes", "created_at"};

constexpr std::array<std::string_view, 15> kLeadHeader = {"id",
                                                          "business_name",
                                                          "category",
                                                          "location",
                                                          "contact_channel",
                                                          "contact_handle",
                                                          "source",
                                                          "project_type",
                                                          "status",
                                                          "deal_value",
                                                          "next_follow_up_date",
                                                          "notes",
                                                          "last_update_date",
                                                          "created_at",
                                                          "updated_at"};

// The 21 exported fields of an application (city is not exported).
std::array<std::string_view, 21> Fields(const JobApplication& a, std::string_view id) {
  // Each view points into a, or into the caller's id buffer, so the array must be written while
  // both are still alive.
  return {id,
          a.CompanyName,
          a.Position,
          NullString(a.SourcePlatform),
          NullString(a.JobUrl),
          NullString(a.LocationType),
          NullString(a.EmploymentType),
          a.Status,
          a.AppliedDate,
          NullString(a.LastUpdateDate),
          NullString(a.NextActionDate),
          NullString(a.CvVersion),
          NullString(a.CoverLetterNote),
          NullString(a.HighlightedProject),
          NullString(a.SalaryRange),
          NullString(a.Priority),
          NullString(a.ContactName),
          NullString(a.ContactChannel),
          NullString(a.Notes),
          a.CreatedAt,
          a.UpdatedAt};
}

// Both ids arrive as text already formatted by the caller, which owns their buffers.
std::array<std::string_view, 7> Fields(const InterviewRound& r, std::string_view id,
                                       std::string_view app_id) {
  return {id,
          app_id,
          r.RoundType,
          NullString(r.RoundDate),
          NullString(r.Result),
          NullString(r.Notes),
          r.CreatedAt};
}

std::array<std::string_view, 15> Fields(const Lead& l, std::string_view id) {
  return {id,
          l.BusinessName,
          NullString(l.Category),
          NullString(l.Location),
          NullString(l.ContactChannel),
          NullString(l.ContactHandle),
          NullString(l.Source),
          NullString(l.ProjectType),
          l.Status,
          NullString(l.DealValue),
          NullString(l.NextFollowUpDate),
          NullString(l.Notes),
          NullString(l.LastUpdateDate),
          l.CreatedAt,
          l.UpdatedAt};
}

// An upper bound of a record's bytes (unless quotes must be doubled): every
// field with room for two quotes and a separator, ids at their widest.
template <size_t N>
size_t Bound(const std::array<std::string_view, N>& fields) {
  // Room for two ids of up to 20 characters each, enough for the 20 characters of the smallest
  // int64 "-9223372036854775808". Reserve calls Bound with empty ids, so this term covers them.
  // Example: a lead whose fields hold 100 bytes in total gives 40 + 100 + 15 × 3 = 185.
  size_t n = 2 * 20;
  for (std::string_view f : fields) n += f.size() + 3;
  return n;
}

// Reserving the whole file up front saves the buffer's regrowth and copies;
// it is only a hint, so a failure here is left to the writer to report.
template <typename List>
void Reserve(std::string& out, const List& list) {
  // The starting 1024 bytes leave room for the header line.
  size_t n = 1024;
  for (const auto& item : list) {
    // Rounds need the two-id overload of Fields, so the overload is picked at compile time from
    // the list's element type.
    if constexpr (std::is_same_v<typename List::value_type, InterviewRound>) {
      n += Bound(Fields(item, {}, {}));
    } else {
      n += Bound(Fields(item, {}));
    }
  }
  // A reserve that throws leaves out empty and usable, and writing simply grows the string as
  // needed.
  try {
    out.reserve(n);
  } catch (const std::exception&) {
  }
}

}  // namespace

Result<std::string> BuildJobApplicationsCSV(const std::vector<JobApplication>& apps) {
  std::string out;
  Reserve(out, apps);
  text::CsvWriter w(&out);
  if (auto s = w.Write(kApplicationHeader); !s) {
    return FailWrapped("write job_applications header", s.error());
  }
  for (const JobApplication& a : apps) {
    // format_int keeps its digits in its own buffer, which lives until the end of this iteration,
    // after Write has used the view.
    const fmt::format_int id(a.ID);
    if (auto s = w.Write(Fields(a, std::string_view(id.data(), id.size()))); !s) {
      // A row error names the record's numeric id, for example "write job_applications row 7:
      // ...".
      return FailWrapped(fmt::format("write job_applications row {}", a.ID), s.error());
    }
  }
  // Flush is checked before the string is returned, and its failure has its own prefix.
  if (auto s = w.Flush(); !s) return FailWrapped("flush job_applications csv", s.error());
  return out;
}

Result<std::string> BuildInterviewRoundsCSV(const std::vector<InterviewRound>& rounds) {
  std::string out;
  Reserve(out, rounds);
  text::CsvWriter w(&out);
  if (auto s = w.Write(kRoundHeader); !s) {
    return FailWrapped("write interview_rounds header", s.error());
  }
  for (const InterviewRound& r : rounds) {
    const fmt::format_int id(r.ID);
    // Each id needs its own buffer, and both must stay alive until fields has been written.
    const fmt::format_int app_id(r.JobApplicationID);
    auto fields = Fields(r, std::string_view(id.data(), id.size()),
                         std::string_view(app_id.data(), app_id.size()));
    if (auto s = w.Write(fields); !s) {
      return FailWrapped(fmt::format("write interview_rounds row {}", r.ID), s.error());
    }
  }
  if (auto s = w.Flush(); !s) return FailWrapped("flush interview_rounds csv", s.error());
  return out;
}

Result<std::string> BuildLeadsCSV(const std::vector<Lead>& leads) {
  std::string out;
  Reserve(out, leads);
  text::CsvWriter w(&out);
  // The same sequence as for applications: header, one record per lead, then flush.
  if (auto s = w.Write(kLeadHeader); !s) return FailWrapped("write leads header", s.error());
  for (const Lead& l : leads) {
    const fmt::format_int id(l.ID);
    if (auto s = w.Write(Fields(l, std::string_view(id.data(), id.size()))); !s) {
      return FailWrapped(fmt::format("write leads row {}", l.ID), s.error());
    }
  }
  if (auto s = w.Flush(); !s) return FailWrapped("flush leads csv", s.error());
  return out;
}

}  // namespace korvalo::csvexport
