/*
 * Runs the interview-round statements named in interviewround/queries.sql on the Queries' DBTX and
 * turns their rows into InterviewRound records. Scan reads seven columns by position, so every
 * statement must return them in that order. One and Many are the single-row and all-rows paths
 * through Scan.
 */
#include "internal/interviewround/db.hpp"

#include "internal/db/named.hpp"

namespace korvalo::interviewround {
namespace {

constexpr std::string_view kFile = "interviewround/queries.sql";

InterviewRound Scan(const db::Row& r) {
  InterviewRound x;
  x.ID = r.Int(0);
  x.JobApplicationID = r.Int(1);
  x.RoundType = r.Text(2);
  // Nullable columns become NullableText, so a database NULL stays distinct from an empty string.
  x.RoundDate = r.NullableText(3);
  x.Result = r.NullableText(4);
  x.Notes = r.NullableText(5);
  x.CreatedAt = r.Text(6);
  return x;
}

// The statement is looked up by name in kFile, and its single row is mapped with Scan.
korvalo::Result<InterviewRound> One(db::DBTX& db, std::string_view name, db::Params params) {
  return db::QueryOne<InterviewRound>(db, db::NamedQuery(kFile, name), params, Scan);
}

korvalo::Result<std::vector<InterviewRound>> Many(db::DBTX& db, std::string_view name,
                                                  db::Params params) {
  return db::QueryAll<InterviewRound>(db, db::NamedQuery(kFile, name), params, Scan);
}

}  // namespace

korvalo::Result<int64_t> Queries::CountJobApplicationsByID(int64_t job_application_id) {
  return db::QueryOne<int64_t>(*db_, db::NamedQuery(kFile, "CountJobApplicationsByID"),
                               {job_application_id}, [](const db::Row& r) { return r.Int(0); });
}

korvalo::Result<InterviewRound> Queries::CreateInterviewRound(const CreateInterviewRoundParams& p) {
  using db::Nullable;
  // Parameters bind by position, so this list follows the statement's placeholders; optional
  // fields go through Nullable.
  return One(*db_, "CreateInterviewRound",
             {p.JobApplicationID, p.RoundType, Nullable(p.RoundDate), Nullable(p.Result),
              Nullable(p.Notes)});
}

korvalo::Result<std::vector<InterviewRound>> Queries::ListInterviewRoundsByJobApplication(
    int64_t job_application_id) {
  return Many(*db_, "ListInterviewRoundsByJobApplication", {job_application_id});
}

korvalo::Result<std::vector<InterviewRound>> Queries::ListAllInterviewRounds() {
  return Many(*db_, "ListAllInterviewRounds", {});
}

korvalo::Result<InterviewRound> Queries::UpdateInterviewRound(const UpdateInterviewRoundParams& p) {
  using db::Nullable;
  // Unlike create, the set values come first here and ID comes last.
  return One(*db_, "UpdateInterviewRound",
             {p.RoundType, Nullable(p.RoundDate), Nullable(p.Result), Nullable(p.Notes), p.ID});
}

korvalo::Result<int64_t> Queries::DeleteInterviewRound(int64_t id) {
  return db_->Exec(db::NamedQuery(kFile, "DeleteInterviewRound"), {id});
}

}  // namespace korvalo::interviewround
