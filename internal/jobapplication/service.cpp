/*
 * Validates job-application input, copies it into statement parameters, and leaves the
 * status-history and last-update work to CreateWithFirstStatus and UpdateWithStatusDate. Create
 * and Update validate before any database call. Required fields are checked before the fixed value
 * sets, in a set order that decides which message an input with several faults gets. List, Each,
 * the status-change reads and Delete only add context to failures.
 */
#include "internal/jobapplication/service.hpp"

#include <fmt/format.h>

#include "internal/jobapplication/enums.hpp"
#include "internal/status_date.hpp"
#include "internal/text/quote.hpp"

namespace korvalo::jobapplication {
namespace {

// Copies every input field except the last-update date, which the caller passes in: the applied
// date on create, or the value UpdateWithStatusDate gives on update. Note the renames JobURL to
// JobUrl and CVVersion to CvVersion.
CreateJobApplicationParams Params(const CreateInput& in, NullableText last_update) {
  CreateJobApplicationParams p;
  p.CompanyName = in.CompanyName;
  p.Position = in.Position;
  p.SourcePlatform = in.SourcePlatform;
  p.JobUrl = in.JobURL;
  p.LocationType = in.LocationType;
  p.City = in.City;
  p.EmploymentType = in.EmploymentType;
  p.Status = in.Status;
  p.AppliedDate = in.AppliedDate;
  p.LastUpdateDate = std::move(last_update);
  p.NextActionDate = in.NextActionDate;
  p.CvVersion = in.CVVersion;
  p.CoverLetterNote = in.CoverLetterNote;
  p.HighlightedProject = in.HighlightedProject;
  p.SalaryRange = in.SalaryRange;
  p.Priority = in.Priority;
  p.ContactName = in.ContactName;
  p.ContactChannel = in.ContactChannel;
  p.Notes = in.Notes;
  return p;
}

// Only emptiness is checked, so a value of spaces such as "   " passes.
Status ValidateRequired(const CreateInput& in) {
  if (in.CompanyName.empty()) return Fail("company_name is required");
  if (in.Position.empty()) return Fail("position is required");
  if (in.Status.empty()) return Fail("status is required");
  if (in.AppliedDate.empty()) return Fail("applied_date is required");
  return {};
}

Status ValidateEnums(const CreateInput& in) {
  // Status is always checked, since it is required. The other three are checked only when present,
  // and a present empty string fails.
  if (!kStatuses.Contains(in.Status)) {
    return Fail(fmt::format("status {} is not a valid status",
                            text::QuoteCut(in.Status, text::kMaxQuoted)));
  }
  if (in.Priority && !kPriorities.Contains(*in.Priority)) {
    return Fail(fmt::format("priority {} is not a valid priority",
                            text::QuoteCut(*in.Priority, text::kMaxQuoted)));
  }
  if (in.LocationType && !kLocationTypes.Contains(*in.LocationType)) {
    return Fail(fmt::format("location_type {} is not a valid location type",
                            text::QuoteCut(*in.LocationType, text::kMaxQuoted)));
  }
  if (in.EmploymentType && !kEmploymentTypes.Contains(*in.EmploymentType)) {
    return Fail(fmt::format("employment_type {} is not a valid employment type",
                            text::QuoteCut(*in.EmploymentType, text::kMaxQuoted)));
  }
  return {};
}

Status Validate(const CreateInput& in) {
  // Required checks run first, so an empty status reports "status is required" rather than an
  // invalid status.
  if (auto s = ValidateRequired(in); !s) return s;
  return ValidateEnums(in);
}

}  // namespace

Result<JobApplication> Service::Create(const CreateInput& in) {
  if (auto s = Validate(in); !s) return std::unexpected(s.error());
  // The first row is dated like last_update_date: the applied date.
  return CreateWithFirstStatus(*q_, "create job application", in.AppliedDate, [&](Queries& q) {
    return q.CreateJobApplication(Params(in, in.AppliedDate));
  });
}

Result<std::vector<JobApplication>> Service::List() {
  auto r = q_->ListJobApplications();
  if (!r) return FailWrapped("list job applications", r.error());
  return r;
}

Status Service::Each(const db::RowSink<JobApplicationView>& each) {
  auto s = q_->EachJobApplication(each);
  if (!s) return FailWrapped("list job applications", s.error());
  return {};
}

Result<JobApplication> Service::Update(int64_t id, const CreateInput& in) {
  if (auto s = Validate(in); !s) return std::unexpected(s.error());
  // The helper is given the getter that reads the current row, the new status, and a writer that
  // stores the last-update date it picks. In the tests the date stays when the status is unchanged
  // and becomes today when it changes. A missing id fails at the getter, before any write.
  return UpdateWithStatusDate(
      *q_, "job application", id, in.Status, &Queries::GetJobApplication,
      [&](Queries& q, std::string last_update) {
        // Brace-initializes UpdateJobApplicationParams from its base part and then the id.
        return q.UpdateJobApplication({Params(in, std::move(last_update)), id});
      });
}

Result<std::vector<StatusChange>> Service::ListStatusChanges(int64_t id) {
  auto r = q_->ListStatusChanges(id);
  if (!r) return FailWrapped(fmt::format("list status changes of job application {}", id), r.error());
  return r;
}

Status Service::EachStatusChange(const db::RowSink<StatusChangeView>& each) {
  auto s = q_->EachStatusChange(each);
  if (!s) return FailWrapped("list status changes of job applications", s.error());
  return {};
}

Status Service::Delete(int64_t id) {
  auto r = q_->DeleteJobApplication(id);
  // The count of deleted rows is ignored, so a missing id succeeds.
  if (!r) return FailWrapped(fmt::format("delete job application {}", id), r.error());
  return {};
}

}  // namespace korvalo::jobapplication
