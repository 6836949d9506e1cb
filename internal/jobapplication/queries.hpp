#pragma once
// Queries: one named statement of queries.sql per operation, no logic.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "internal/db/dbtx.hpp"
#include "internal/error.hpp"
#include "internal/types.hpp"

namespace korvalo::jobapplication {

struct JobApplication {
  int64_t ID = 0;
  std::string CompanyName;
  std::string Position;
  NullableText SourcePlatform;
  NullableText JobUrl;
  NullableText LocationType;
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
  std::string CreatedAt;
  std::string UpdatedAt;
  NullableText City;
};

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
  Result<JobApplication> UpdateJobApplication(const UpdateJobApplicationParams& p);
  Result<int64_t> DeleteJobApplication(int64_t id);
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
