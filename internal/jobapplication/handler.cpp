#include "internal/jobapplication/handler.hpp"

#include <array>

namespace korvalo::jobapplication {
namespace {

using bridge::Key;
using bridge::WriteNullable;
using bridge::WriteText;

constexpr std::string_view kPrefix = "korvalo/internal/jobapplication.Handler.";

bridge::CallStatus DecodeInput(const bridge::Args& args, size_t i, CreateInput& in) {
  const std::array<bridge::Args::Field, 18> fields{{
      {"CompanyName", &in.CompanyName, nullptr},
      {"Position", &in.Position, nullptr},
      {"SourcePlatform", nullptr, &in.SourcePlatform},
      {"JobURL", nullptr, &in.JobURL},
      {"LocationType", nullptr, &in.LocationType},
      {"City", nullptr, &in.City},
      {"EmploymentType", nullptr, &in.EmploymentType},
      {"Status", &in.Status, nullptr},
      {"AppliedDate", &in.AppliedDate, nullptr},
      {"NextActionDate", nullptr, &in.NextActionDate},
      {"CVVersion", nullptr, &in.CVVersion},
      {"CoverLetterNote", nullptr, &in.CoverLetterNote},
      {"HighlightedProject", nullptr, &in.HighlightedProject},
      {"SalaryRange", nullptr, &in.SalaryRange},
      {"Priority", nullptr, &in.Priority},
      {"ContactName", nullptr, &in.ContactName},
      {"ContactChannel", nullptr, &in.ContactChannel},
      {"Notes", nullptr, &in.Notes},
  }};
  return args.Object(i, fields);
}

template <typename R>
void Write(bridge::JsonWriter& w, const R& a) {
  w.StartObject();
  Key(w, "id");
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
}

}  // namespace

void WriteJobApplication(bridge::JsonWriter& w, const JobApplication& a) { Write(w, a); }

void Handler::Register(bridge::Registry& r) {
  using bridge::Args;
  using bridge::CallStatus;
  using bridge::JsonWriter;
  std::string p(kPrefix);
  r.Register(p + "CreateJobApplication", [this](const Args& args, JsonWriter& w) -> CallStatus {
    CreateInput in;
    if (auto s = args.ExpectCount(1); !s) return s;
    if (auto s = DecodeInput(args, 0, in); !s) return s;
    return bridge::Reply(w, CreateJobApplication(in), WriteJobApplication);
  });
  r.Register(p + "ListJobApplications", [this](const Args& args, JsonWriter& w) -> CallStatus {
    if (auto s = args.ExpectCount(0); !s) return s;
    // Written from the statement's rows as it steps: no records in between.
    return bridge::ReplyRows<JobApplicationView>(
        w, [this](const auto& each) { return s_->Each(each); },
        [](bridge::JsonWriter& out, const JobApplicationView& a) { Write(out, a); });
  });
  r.Register(p + "UpdateJobApplication", [this](const Args& args, JsonWriter& w) -> CallStatus {
    CreateInput in;
    if (auto s = args.ExpectCount(2); !s) return s;
    auto id = args.Id(0);
    if (!id) return std::unexpected(id.error());
    if (auto s = DecodeInput(args, 1, in); !s) return s;
    return bridge::Reply(w, UpdateJobApplication(*id, in), WriteJobApplication);
  });
  r.Register(p + "DeleteJobApplication", [this](const Args& args, JsonWriter&) -> CallStatus {
    if (auto s = args.ExpectCount(1); !s) return s;
    auto id = args.Id(0);
    if (!id) return std::unexpected(id.error());
    return bridge::ReplyStatus(DeleteJobApplication(*id));
  });
}

}  // namespace korvalo::jobapplication
