/*
 * Registers the job-application Handler's operations with a bridge::Registry under one name prefix
 * and gives each the JSON writer for its reply. WriteJobApplication is generic, so one key order
 * serves both the records returned by create and update and the row views streamed by
 * ListJobApplications. The status-change lists reuse bridge::WriteStatusChange, and the list
 * across all applications adds a key for the application id. Fields maps the page's input keys to
 * CreateInput members for the binders.
 */
#include "internal/jobapplication/handler.hpp"

#include <array>

#include "internal/bridge/bind.hpp"
#include "internal/bridge/status_change_json.hpp"

namespace korvalo::jobapplication {
namespace {

using bridge::Key;
using bridge::WriteNullable;
using bridge::WriteText;

// Each operation's registered name is this prefix plus its name, for example
// "korvalo/internal/jobapplication.Handler.DeleteJobApplication".
constexpr std::string_view kPrefix = "korvalo/internal/jobapplication.Handler.";

// JSON form of a record or of a row view (a list being read), keys in record
// order (city last).
const auto WriteJobApplication = [](bridge::JsonWriter& w, const auto& a) {
  w.StartObject();
  Key(w, "id");
  // The reply uses snake_case keys, while the input keys in Fields are CamelCase. WriteText is
  // used for members that are always present and WriteNullable for optional ones.
  w.Int64(a.ID);
  Key(w, "company_name");
  WriteText(w, a.CompanyName);
  Key(w, "position");
  WriteText(w, a.Position);
  Key(w, "source_platform");
  WriteNullable(w, a.SourcePlatform);
  Key(w, "job_url");
  WriteNullable(w, a.JobUrl);
  Key(w, "location_type");
  WriteNullable(w, a.LocationType);
  Key(w, "employment_type");
  WriteNullable(w, a.EmploymentType);
  Key(w, "status");
  WriteText(w, a.Status);
  Key(w, "applied_date");
  WriteText(w, a.AppliedDate);
  Key(w, "last_update_date");
  WriteNullable(w, a.LastUpdateDate);
  Key(w, "next_action_date");
  WriteNullable(w, a.NextActionDate);
  Key(w, "cv_version");
  WriteNullable(w, a.CvVersion);
  Key(w, "cover_letter_note");
  WriteNullable(w, a.CoverLetterNote);
  Key(w, "highlighted_project");
  WriteNullable(w, a.HighlightedProject);
  Key(w, "salary_range");
  WriteNullable(w, a.SalaryRange);
  Key(w, "priority");
  WriteNullable(w, a.Priority);
  Key(w, "contact_name");
  WriteNullable(w, a.ContactName);
  Key(w, "contact_channel");
  WriteNullable(w, a.ContactChannel);
  Key(w, "notes");
  WriteNullable(w, a.Notes);
  Key(w, "created_at");
  WriteText(w, a.CreatedAt);
  Key(w, "updated_at");
  WriteText(w, a.UpdatedAt);
  Key(w, "city");
  WriteNullable(w, a.City);
  w.EndObject();
};

}  // namespace

// The input's keys. In this namespace (not the anonymous one) so that the
// binders find it by argument-dependent lookup.
static auto Fields(CreateInput& in) {
  // CreateInput has no last-update date, so the page cannot set last_update_date directly; the
  // service decides it.
  return std::to_array<bridge::Field>({
      {"CompanyName", &in.CompanyName},
      {"Position", &in.Position},
      {"SourcePlatform", &in.SourcePlatform},
      {"JobURL", &in.JobURL},
      {"LocationType", &in.LocationType},
      {"City", &in.City},
      {"EmploymentType", &in.EmploymentType},
      {"Status", &in.Status},
      {"AppliedDate", &in.AppliedDate},
      {"NextActionDate", &in.NextActionDate},
      {"CVVersion", &in.CVVersion},
      {"CoverLetterNote", &in.CoverLetterNote},
      {"HighlightedProject", &in.HighlightedProject},
      {"SalaryRange", &in.SalaryRange},
      {"Priority", &in.Priority},
      {"ContactName", &in.ContactName},
      {"ContactChannel", &in.ContactChannel},
      {"Notes", &in.Notes},
  });
}

void Handler::Register(bridge::Registry& r) {
  // Every operation below is bound to this handler through the pointer this.
  bridge::Binder b(r, kPrefix, this);
  b.Bind("CreateJobApplication", &Handler::CreateJobApplication, WriteJobApplication);
  b.Bind("ListJobApplications", &Handler::ListJobApplications, WriteJobApplication);
  b.Bind("UpdateJobApplication", &Handler::UpdateJobApplication, WriteJobApplication);
  // This binding has no writer, since DeleteJobApplication returns only a Status.
  b.Bind("DeleteJobApplication", &Handler::DeleteJobApplication);
  b.Bind("ListStatusChanges", &Handler::ListStatusChanges,
         [](bridge::JsonWriter& w, const auto& c) { bridge::WriteStatusChange(w, c); });
  // The rows here mix applications, so the extra argument gives the name of the key under which
  // each change's application id is written.
  b.Bind("ListAllApplicationStatusChanges", &Handler::ListAllApplicationStatusChanges,
         [](bridge::JsonWriter& w, const auto& c) {
           bridge::WriteStatusChange(w, c, "job_application_id");
         });
}

}  // namespace korvalo::jobapplication
