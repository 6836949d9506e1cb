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

namespace korvalo::interviewround {

// The columns of an interview round in record order. Text and Opt own their bytes
// in a InterviewRound and view a stepping statement's row in a InterviewRoundView.
template <typename Text, typename Opt>
struct InterviewRoundFields {
  int64_t ID = 0;
  int64_t JobApplicationID = 0;
  Text RoundType;
  Opt RoundDate;
  Opt Result;
  Opt Notes;
  Text CreatedAt;
};
using InterviewRound = InterviewRoundFields<std::string, NullableText>;
// Valid only inside the row callback that receives it.
using InterviewRoundView = InterviewRoundFields<std::string_view, NullableTextView>;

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
  // The rows of ListAllInterviewRounds handed to each as views while the statement
  // steps, with no record built; a failure of each stops it.
  Status EachInterviewRound(const db::RowSink<InterviewRoundView>& each);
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
