#include "internal/jobapplication/service.hpp"

#include <fmt/format.h>

#include "internal/jobapplication/enums.hpp"
#include "internal/sys/clock.hpp"
#include "internal/text/quote.hpp"

namespace korvalo::jobapplication {
namespace {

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

Status ValidateRequired(const CreateInput& in) {
  if (in.CompanyName.empty()) return Fail("company_name is required");
  if (in.Position.empty()) return Fail("position is required");
  if (in.Status.empty()) return Fail("status is required");
  if (in.AppliedDate.empty()) return Fail("applied_date is required");
  return {};
}

Status ValidateEnums(const CreateInput& in) {
  if (!kStatuses.Contains(in.Status)) {
    return Fail(fmt::format("status {} is not a valid status", text::Quote(in.Status)));
  }
  if (in.Priority && !kPriorities.Contains(*in.Priority)) {
    return Fail(fmt::format("priority {} is not a valid priority", text::Quote(*in.Priority)));
  }
  if (in.LocationType && !kLocationTypes.Contains(*in.LocationType)) {
    return Fail(fmt::format("location_type {} is not a valid location type",
                            text::Quote(*in.LocationType)));
  }
  if (in.EmploymentType && !kEmploymentTypes.Contains(*in.EmploymentType)) {
    return Fail(fmt::format("employment_type {} is not a valid employment type",
                            text::Quote(*in.EmploymentType)));
  }
  return {};
}

Status Validate(const CreateInput& in) {
  if (auto s = ValidateRequired(in); !s) return s;
  return ValidateEnums(in);
}

}  // namespace

Result<JobApplication> Service::Create(const CreateInput& in) {
  if (auto s = Validate(in); !s) return std::unexpected(s.error());
  auto r = q_->CreateJobApplication(Params(in, in.AppliedDate));
  if (!r) return FailWrapped("create job application", r.error());
  return r;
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
  const std::string get_context = fmt::format("get job application {}", id);
  const std::string update_context = fmt::format("update job application {}", id);
  // Calls overlap (a drop on the board while the dialog saves): the stored
  // status is read and the row written in one transaction, so the date is
  // never decided from a status another call has changed meanwhile.
  const std::string* context = &get_context;
  JobApplication updated;
  auto s = q_->InImmediateTx([&](Queries& q) -> Status {
    auto stored = q.GetJobApplication(id);
    if (!stored) return std::unexpected(stored.error());
    // A null stored date with an unchanged status is written as a present
    // empty text, as the row was read.
    std::string last_update =
        in.Status != stored->Status ? sys::Today() : stored->LastUpdateDate.value_or("");
    UpdateJobApplicationParams p;
    static_cast<CreateJobApplicationParams&>(p) = Params(in, std::move(last_update));
    p.ID = id;
    context = &update_context;
    auto r = q.UpdateJobApplication(p);
    if (!r) return std::unexpected(r.error());
    updated = std::move(*r);
    return {};
  });
  if (!s) return FailWrapped(*context, s.error());
  return updated;
}

Status Service::Delete(int64_t id) {
  auto r = q_->DeleteJobApplication(id);
  if (!r) return FailWrapped(fmt::format("delete job application {}", id), r.error());
  return {};
}

}  // namespace korvalo::jobapplication
