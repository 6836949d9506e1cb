#pragma once
// Queries: one named statement of queries.sql per operation, no logic.

#include <cstdint>
#include <string>
#include <vector>

#include "internal/db/dbtx.hpp"
#include "internal/error.hpp"
#include "internal/types.hpp"

namespace korvalo::interviewround {

struct InterviewRound {
  int64_t ID = 0;
  int64_t JobApplicationID = 0;
  std::string RoundType;
  NullableText RoundDate;
  NullableText Result;
  NullableText Notes;
  std::string CreatedAt;
};

struct CreateInterviewRoundParams {
  int64_t JobApplicationID = 0;
  std::string RoundType;
  NullableText RoundDate;
  NullableText Result;
  NullableText Notes;
};

struct UpdateInterviewRoundParams {
  std::string RoundType;
  NullableText RoundDate;
  NullableText Result;
  NullableText Notes;
  int64_t ID = 0;
};

class Queries {
 public:
  explicit Queries(db::DBTX& db) : db_(&db) {}

  Result<int64_t> CountJobApplicationsByID(int64_t job_application_id);
  Result<InterviewRound> CreateInterviewRound(const CreateInterviewRoundParams& p);
  Result<std::vector<InterviewRound>> ListInterviewRoundsByJobApplication(
      int64_t job_application_id);
  Result<std::vector<InterviewRound>> ListAllInterviewRounds();
  // Fails with db::kNoRows when no row has p.ID.
  Result<InterviewRound> UpdateInterviewRound(const UpdateInterviewRoundParams& p);
  Result<int64_t> DeleteInterviewRound(int64_t id);
  // Compiles every statement these Queries run (see db::PrepareNamed).
  Status PrepareAll();
  Queries WithTx(db::DBTX& tx) const { return Queries(tx); }

 private:
  db::DBTX* db_;
};

inline Queries New(db::DBTX& db) { return Queries(db); }

}  // namespace korvalo::interviewround
