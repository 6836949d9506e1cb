#include "internal/interviewround/handler.hpp"

#include <array>

#include "internal/bridge/bind.hpp"

namespace korvalo::interviewround {
namespace {

using bridge::Key;
using bridge::WriteNullable;
using bridge::WriteText;

constexpr std::string_view kPrefix = "korvalo/internal/interviewround.Handler.";

// JSON form of a record or of a row view (a list being read), keys in record
// order.
const auto WriteInterviewRound = [](bridge::JsonWriter& w, const auto& x) {
  w.StartObject();
  Key(w, "id");
  w.Int64(x.ID);
  Key(w, "job_application_id");
  w.Int64(x.JobApplicationID);
  Key(w, "round_type");
  WriteText(w, x.RoundType);
  Key(w, "round_date");
  WriteNullable(w, x.RoundDate);
  Key(w, "result");
  WriteNullable(w, x.Result);
  Key(w, "notes");
  WriteNullable(w, x.Notes);
  Key(w, "created_at");
  WriteText(w, x.CreatedAt);
  w.EndObject();
};

}  // namespace

// The input's keys. In this namespace (not the anonymous one) so that the
// binders find it by argument-dependent lookup.
static auto Fields(CreateInput& in) {
  return std::to_array<bridge::Field>({
      {"RoundType", &in.RoundType},
      {"RoundDate", &in.RoundDate},
      {"Result", &in.Result},
      {"Notes", &in.Notes},
  });
}

void Handler::Register(bridge::Registry& r) {
  bridge::Binder b(r, kPrefix, this);
  b.Bind("CreateInterviewRound", &Handler::CreateInterviewRound, WriteInterviewRound);
  b.Bind("ListInterviewRoundsByJobApplication", &Handler::ListInterviewRoundsByJobApplication,
         WriteInterviewRound);
  b.Bind("ListAllInterviewRounds", &Handler::ListAllInterviewRounds, WriteInterviewRound);
  b.Bind("UpdateInterviewRound", &Handler::UpdateInterviewRound, WriteInterviewRound);
  b.Bind("DeleteInterviewRound", &Handler::DeleteInterviewRound);
}

}  // namespace korvalo::interviewround
