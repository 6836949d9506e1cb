#pragma once
// Queries: one named statement of queries.sql per operation, no logic.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/db/dbtx.hpp"
#include "internal/error.hpp"
#include "internal/nullable_text.hpp"
#include "internal/status_change.hpp"

namespace korvalo::jobapplication {

// The columns of an application in record order (city last). Text and Opt
// own their bytes in a JobApplication and view a stepping statement's row in
// a JobApplicationView.
template <typename Text, typename Opt>
struct JobApplicationFields {
  int64_t ID = 0;
  Text CompanyName;
  Text Position;
  Opt SourcePlatform;
  Opt JobUrl;
  Opt LocationType;
  Opt EmploymentType;
  Text Status;
  Text AppliedDate;
  Opt LastUpdateDate;
  Opt NextActionDate;
  Opt CvVersion;
  Opt CoverLetterNote;
  Opt HighlightedProject;
  Opt SalaryRange;
  Opt Priority;
  Opt ContactName;
  Opt ContactChannel;
  Opt Notes;
  Text CreatedAt;
  Text UpdatedAt;
  Opt City;
};
using JobApplication = JobApplicationFields<std::string, NullableText>;
// Valid only inside the row callback that receives it.
using JobApplicationView = JobApplicationFields<std::string_view, NullableTextView>;

struct CreateJobApplicationParams {
  std::string CompanyName;
  std::string Position;
  NullableText SourcePlatform;
  NullableText JobUrl;
  NullableText LocationType;
  NullableText City;
  NullableText EmploymentType;
  std::string Status;
  std::string AppliedDate;
  NullableText LastUpdateDate;
  NullableText NextActionDate;
  NullableText CvVersion;
  NullableText CoverLetterNote;
  NullableText HighlightedProject;
  NullableText SalaryRange;
  NullableText Priority;
  NullableText ContactName;
  NullableText ContactChannel;
  NullableText Notes;
};

struct UpdateJobApplicationParams : CreateJobApplicationParams {
  int64_t ID = 0;
};

class Queries {
 public:
  explicit Queries(db::DBTX& db) : db_(&db) {}

  Result<JobApplication> CreateJobApplication(const CreateJobApplicationParams& p);
  // Fails with db::kNoRows when no row has id.
  Result<JobApplication> GetJobApplication(int64_t id);
  Result<std::vector<JobApplication>> ListJobApplications();
  // The rows of ListJobApplications handed to each as views while the
  // statement steps, with no record built; a failure of each stops it.
  Status EachJobApplication(const db::RowSink<JobApplicationView>& each);
  Result<JobApplication> UpdateJobApplication(const UpdateJobApplicationParams& p);
  Result<int64_t> DeleteJobApplication(int64_t id);
  // Records that application id went from `from` (nullopt when it was just
  // created) to `to` on the local date changed_on.
  Status CreateStatusChange(int64_t id, const NullableText& from, std::string_view to,
                            std::string_view changed_on);
  // The status changes of application id, oldest first.
  Result<std::vector<StatusChange>> ListStatusChanges(int64_t id);
  // Every application's status changes, oldest first, as views while the
  // statement steps.
  Status EachStatusChange(const db::RowSink<StatusChangeView>& each);
  // Compiles every statement these Queries run (see db::PrepareNamed).
  Status PrepareAll();
  // A Queries whose statements run inside tx.
  Queries WithTx(db::DBTX& tx) const { return Queries(tx); }
  // Runs fn with a Queries inside one immediate transaction (db::DBTX::InImmediateTx).
  Status InImmediateTx(const std::function<Status(Queries&)>& fn) {
    return db_->InImmediateTx([&](db::DBTX& tx) -> Status {
      Queries q = WithTx(tx);
      return fn(q);
    });
  }

 private:
  db::DBTX* db_;
};

// Makes a Queries over db. REQUIRES: db outlives it.
inline Queries New(db::DBTX& db) { return Queries(db); }

}  // namespace korvalo::jobapplication
