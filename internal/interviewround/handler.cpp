#include "internal/interviewround/handler.hpp"

#include <array>

namespace korvalo::interviewround {
namespace {

using bridge::Key;
using bridge::WriteNullable;
using bridge::WriteText;

constexpr std::string_view kPrefix = "korvalo/internal/interviewround.Handler.";

bridge::CallStatus DecodeInput(const bridge::Args& args, size_t i, CreateInput& in) {
  const std::array<bridge::Args::Field, 4> fields{{
      {"RoundType", &in.RoundType, nullptr},
      {"RoundDate", nullptr, &in.RoundDate},
      {"Result", nullptr, &in.Result},
      {"Notes", nullptr, &in.Notes},
  }};
  return args.Object(i, fields);
}

template <typename R>
void Write(bridge::JsonWriter& w, const R& x) {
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
}

}  // namespace

void WriteInterviewRound(bridge::JsonWriter& w, const InterviewRound& x) { Write(w, x); }

void Handler::Register(bridge::Registry& r) {
  using bridge::Args;
  using bridge::CallStatus;
  using bridge::JsonWriter;
  std::string p(kPrefix);
  r.Register(p + "CreateInterviewRound", [this](const Args& args, JsonWriter& w) -> CallStatus {
    if (auto s = args.ExpectCount(2); !s) return s;
    auto app = args.Id(0);
    if (!app) return std::unexpected(app.error());
    CreateInput in;
    if (auto s = DecodeInput(args, 1, in); !s) return s;
    return bridge::Reply(w, CreateInterviewRound(*app, in), WriteInterviewRound);
  });
  r.Register(p + "ListInterviewRoundsByJobApplication",
             [this](const Args& args, JsonWriter& w) -> CallStatus {
               if (auto s = args.ExpectCount(1); !s) return s;
               auto app = args.Id(0);
               if (!app) return std::unexpected(app.error());
               return bridge::ReplyList(w, ListInterviewRoundsByJobApplication(*app), WriteInterviewRound);
             });
  r.Register(p + "ListAllInterviewRounds", [this](const Args& args, JsonWriter& w) -> CallStatus {
    if (auto s = args.ExpectCount(0); !s) return s;
    // Written from the statement's rows as it steps: no records in between.
    return bridge::ReplyRows<InterviewRoundView>(
        w, [this](const auto& each) { return s_->Each(each); },
        [](bridge::JsonWriter& out, const InterviewRoundView& x) { Write(out, x); });
  });
  r.Register(p + "UpdateInterviewRound", [this](const Args& args, JsonWriter& w) -> CallStatus {
    if (auto s = args.ExpectCount(2); !s) return s;
    auto id = args.Id(0);
    if (!id) return std::unexpected(id.error());
    UpdateInput in;
    if (auto s = DecodeInput(args, 1, in); !s) return s;
    return bridge::Reply(w, UpdateInterviewRound(*id, in), WriteInterviewRound);
  });
  r.Register(p + "DeleteInterviewRound", [this](const Args& args, JsonWriter&) -> CallStatus {
    if (auto s = args.ExpectCount(1); !s) return s;
    auto id = args.Id(0);
    if (!id) return std::unexpected(id.error());
    return bridge::ReplyStatus(DeleteInterviewRound(*id));
  });
}

}  // namespace korvalo::interviewround
