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
  x.RoundDate = r.NullableText(3);
  x.Result = r.NullableText(4);
  x.Notes = r.NullableText(5);
  x.CreatedAt = r.Text(6);
  return x;
}

korvalo::Result<InterviewRound> One(db::DBTX& db, std::string_view name, db::Params params) {
  InterviewRound out;
  auto s = db.QueryRow(db::NamedQuery(kFile, name), params, [&](const db::Row& r) -> Status {
    out = Scan(r);
    return {};
  });
  if (!s) return std::unexpected(s.error());
  return out;
}

korvalo::Result<std::vector<InterviewRound>> Many(db::DBTX& db, std::string_view name,
                                                  db::Params params) {
  std::vector<InterviewRound> out;
  auto s = db.Query(db::NamedQuery(kFile, name), params, [&](const db::Row& r) -> Status {
    out.push_back(Scan(r));
    return {};
  });
  if (!s) return std::unexpected(s.error());
  return out;
}

}  // namespace

korvalo::Result<int64_t> Queries::CountJobApplicationsByID(int64_t job_application_id) {
  int64_t n = 0;
  auto s = db_->QueryRow(db::NamedQuery(kFile, "CountJobApplicationsByID"), {job_application_id},
                         [&](const db::Row& r) -> Status {
                           n = r.Int(0);
                           return {};
                         });
  if (!s) return std::unexpected(s.error());
  return n;
}

korvalo::Result<InterviewRound> Queries::CreateInterviewRound(const CreateInterviewRoundParams& p) {
  using db::Nullable;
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
  return One(*db_, "UpdateInterviewRound",
             {p.RoundType, Nullable(p.RoundDate), Nullable(p.Result), Nullable(p.Notes), p.ID});
}

korvalo::Result<int64_t> Queries::DeleteInterviewRound(int64_t id) {
  return db_->Exec(db::NamedQuery(kFile, "DeleteInterviewRound"), {id});
}

}  // namespace korvalo::interviewround
