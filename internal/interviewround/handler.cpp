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

bridge::CallStatus WriteList(bridge::JsonWriter& w,
                             const korvalo::Result<std::vector<InterviewRound>>& list) {
  if (!list) return bridge::RuntimeError(list.error());
  if (list->empty()) return {};
  w.StartArray();
  for (const auto& x : *list) WriteInterviewRound(w, x);
  w.EndArray();
  return {};
}

}  // namespace

void WriteInterviewRound(bridge::JsonWriter& w, const InterviewRound& x) {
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
    auto x = CreateInterviewRound(*app, in);
    if (!x) return bridge::RuntimeError(x.error());
    WriteInterviewRound(w, *x);
    return {};
  });
  r.Register(p + "ListInterviewRoundsByJobApplication",
             [this](const Args& args, JsonWriter& w) -> CallStatus {
               if (auto s = args.ExpectCount(1); !s) return s;
               auto app = args.Id(0);
               if (!app) return std::unexpected(app.error());
               return WriteList(w, ListInterviewRoundsByJobApplication(*app));
             });
  r.Register(p + "ListAllInterviewRounds", [this](const Args& args, JsonWriter& w) -> CallStatus {
    if (auto s = args.ExpectCount(0); !s) return s;
    return WriteList(w, ListAllInterviewRounds());
  });
  r.Register(p + "UpdateInterviewRound", [this](const Args& args, JsonWriter& w) -> CallStatus {
    if (auto s = args.ExpectCount(2); !s) return s;
    auto id = args.Id(0);
    if (!id) return std::unexpected(id.error());
    UpdateInput in;
    if (auto s = DecodeInput(args, 1, in); !s) return s;
    auto x = UpdateInterviewRound(*id, in);
    if (!x) return bridge::RuntimeError(x.error());
    WriteInterviewRound(w, *x);
    return {};
  });
  r.Register(p + "DeleteInterviewRound", [this](const Args& args, JsonWriter&) -> CallStatus {
    if (auto s = args.ExpectCount(1); !s) return s;
    auto id = args.Id(0);
    if (!id) return std::unexpected(id.error());
    if (auto s = DeleteInterviewRound(*id); !s) return bridge::RuntimeError(s.error());
    return {};
  });
}

}  // namespace korvalo::interviewround
