/*
 * Maps each interview-round operation to one named statement in interviewround/queries.sql and its
 * rows to records. Scan is a template, so one column order fills either an owning InterviewRound
 * or an InterviewRoundView that refers to the current row. One and Many collect owned records,
 * while EachInterviewRound passes views to a sink without building records. kNames lists the six
 * statements run here, so that PrepareAll can compile them ahead of use.
 */
#include "internal/interviewround/queries.hpp"

#include <array>

#include "internal/db/named.hpp"

namespace korvalo::interviewround {
namespace {

constexpr std::string_view kFile = "interviewround/queries.sql";
// The statements of kFile these Queries run.
constexpr std::string_view kCountJobApplicationsByID = "CountJobApplicationsByID";
constexpr std::string_view kCreateInterviewRound = "CreateInterviewRound";
constexpr std::string_view kListInterviewRoundsByJobApplication =
    "ListInterviewRoundsByJobApplication";
constexpr std::string_view kListAllInterviewRounds = "ListAllInterviewRounds";
constexpr std::string_view kUpdateInterviewRound = "UpdateInterviewRound";
constexpr std::string_view kDeleteInterviewRound = "DeleteInterviewRound";
// PrepareAll compiles exactly these names, so a statement used above but missing here is not
// prepared by it.
constexpr std::array<std::string_view, 6> kNames{
    kCountJobApplicationsByID, kCreateInterviewRound, kListInterviewRoundsByJobApplication,
    kListAllInterviewRounds,   kUpdateInterviewRound, kDeleteInterviewRound};

// The default type gives owned records, and InterviewRoundView gives views into the row.
template <typename R = InterviewRound>
R Scan(const db::Row& r) {
  R x;
  x.ID = r.Int(0);
  x.JobApplicationID = r.Int(1);
  x.RoundType = r.Text(2);
  // In a view, these fields refer to the row and are valid only until the statement moves on.
  x.RoundDate = r.NullableView(3);
  x.Result = r.NullableView(4);
  x.Notes = r.NullableView(5);
  x.CreatedAt = r.Text(6);
  return x;
}

Result<InterviewRound> One(db::DBTX& db, std::string_view name, db::Params params) {
  // Scan<> is Scan<InterviewRound>, so the records own their text.
  return db::QueryOne<InterviewRound>(db, db::NamedQuery(kFile, name), params, Scan<>);
}

Result<std::vector<InterviewRound>> Many(db::DBTX& db, std::string_view name, db::Params params) {
  return db::QueryAll<InterviewRound>(db, db::NamedQuery(kFile, name), params, Scan<>);
}

}  // namespace

Result<int64_t> Queries::CountJobApplicationsByID(int64_t job_application_id) {
  return db::QueryOne<int64_t>(*db_, db::NamedQuery(kFile, kCountJobApplicationsByID),
                               {job_application_id}, [](const db::Row& r) { return r.Int(0); });
}

Result<InterviewRound> Queries::CreateInterviewRound(const CreateInterviewRoundParams& p) {
  using db::Nullable;
  return One(*db_, kCreateInterviewRound,
             {p.JobApplicationID, p.RoundType, Nullable(p.RoundDate), Nullable(p.Result),
              Nullable(p.Notes)});
}

Result<std::vector<InterviewRound>> Queries::ListInterviewRoundsByJobApplication(
    int64_t job_application_id) {
  return Many(*db_, kListInterviewRoundsByJobApplication, {job_application_id});
}

Result<std::vector<InterviewRound>> Queries::ListAllInterviewRounds() {
  return Many(*db_, kListAllInterviewRounds, {});
}

Status Queries::EachInterviewRound(const db::RowSink<InterviewRoundView>& each) {
  // Reuses the ListAll statement, so the streamed rows match the listed ones. Each view lives only
  // for its call to each.
  return db_->Query(db::NamedQuery(kFile, kListAllInterviewRounds), {},
                    [&](const db::Row& r) { return each(Scan<InterviewRoundView>(r)); });
}

Result<InterviewRound> Queries::UpdateInterviewRound(const UpdateInterviewRoundParams& p) {
  using db::Nullable;
  return One(*db_, kUpdateInterviewRound,
             {p.RoundType, Nullable(p.RoundDate), Nullable(p.Result), Nullable(p.Notes), p.ID});
}

Result<int64_t> Queries::DeleteInterviewRound(int64_t id) {
  return db_->Exec(db::NamedQuery(kFile, kDeleteInterviewRound), {id});
}

// Prepares every name in kNames from kFile.
Status Queries::PrepareAll() { return db::PrepareNamed(*db_, kFile, kNames); }

}  // namespace korvalo::interviewround
