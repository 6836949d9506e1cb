#include "internal/lead/handler.hpp"

#include <array>

namespace korvalo::lead {
namespace {

using bridge::Key;
using bridge::WriteNullable;
using bridge::WriteText;

constexpr std::string_view kPrefix = "korvalo/internal/lead.Handler.";

bridge::CallStatus DecodeInput(const bridge::Args& args, size_t i, CreateInput& in) {
  const std::array<bridge::Args::Field, 11> fields{{
      {"BusinessName", &in.BusinessName, nullptr},
      {"Category", nullptr, &in.Category},
      {"Location", nullptr, &in.Location},
      {"ContactChannel", nullptr, &in.ContactChannel},
      {"ContactHandle", nullptr, &in.ContactHandle},
      {"Source", nullptr, &in.Source},
      {"ProjectType", nullptr, &in.ProjectType},
      {"Status", &in.Status, nullptr},
      {"DealValue", nullptr, &in.DealValue},
      {"NextFollowUpDate", nullptr, &in.NextFollowUpDate},
      {"Notes", nullptr, &in.Notes},
  }};
  return args.Object(i, fields);
}

template <typename R>
void Write(bridge::JsonWriter& w, const R& l) {
  w.StartObject();
  Key(w, "id");
  w.Int64(l.ID);
  Key(w, "business_name");
  WriteText(w, l.BusinessName);
  Key(w, "category");
  WriteNullable(w, l.Category);
  Key(w, "location");
  WriteNullable(w, l.Location);
  Key(w, "contact_channel");
  WriteNullable(w, l.ContactChannel);
  Key(w, "contact_handle");
  WriteNullable(w, l.ContactHandle);
  Key(w, "source");
  WriteNullable(w, l.Source);
  Key(w, "project_type");
  WriteNullable(w, l.ProjectType);
  Key(w, "status");
  WriteText(w, l.Status);
  Key(w, "deal_value");
  WriteNullable(w, l.DealValue);
  Key(w, "next_follow_up_date");
  WriteNullable(w, l.NextFollowUpDate);
  Key(w, "notes");
  WriteNullable(w, l.Notes);
  Key(w, "last_update_date");
  WriteNullable(w, l.LastUpdateDate);
  Key(w, "created_at");
  WriteText(w, l.CreatedAt);
  Key(w, "updated_at");
  WriteText(w, l.UpdatedAt);
  w.EndObject();
}

}  // namespace

void WriteLead(bridge::JsonWriter& w, const Lead& l) { Write(w, l); }

void WriteImportResult(bridge::JsonWriter& w, const ImportResult& r) {
  w.StartObject();
  Key(w, "Imported");
  w.Int64(r.Imported);
  Key(w, "Skipped");
  if (r.Skipped.empty()) {
    w.Null();
  } else {
    w.StartArray();
    for (const auto& s : r.Skipped) {
      w.StartObject();
      Key(w, "Row");
      w.Int64(s.Row);
      Key(w, "Reason");
      WriteText(w, s.Reason);
      w.EndObject();
    }
    w.EndArray();
  }
  w.EndObject();
}

void Handler::Register(bridge::Registry& r) {
  using bridge::Args;
  using bridge::CallStatus;
  using bridge::JsonWriter;
  std::string p(kPrefix);
  r.Register(p + "CreateLead", [this](const Args& args, JsonWriter& w) -> CallStatus {
    if (auto s = args.ExpectCount(1); !s) return s;
    CreateInput in;
    if (auto s = DecodeInput(args, 0, in); !s) return s;
    return bridge::Reply(w, CreateLead(in), WriteLead);
  });
  r.Register(p + "ListLeads", [this](const Args& args, JsonWriter& w) -> CallStatus {
    if (auto s = args.ExpectCount(0); !s) return s;
    // Written from the statement's rows as it steps: no records in between.
    return bridge::ReplyRows<LeadView>(
        w, [this](const auto& each) { return s_->Each(each); },
        [](bridge::JsonWriter& out, const LeadView& x) { Write(out, x); });
  });
  r.Register(p + "UpdateLead", [this](const Args& args, JsonWriter& w) -> CallStatus {
    if (auto s = args.ExpectCount(2); !s) return s;
    auto id = args.Id(0);
    if (!id) return std::unexpected(id.error());
    UpdateInput in;
    if (auto s = DecodeInput(args, 1, in); !s) return s;
    return bridge::Reply(w, UpdateLead(*id, in), WriteLead);
  });
  r.Register(p + "DeleteLead", [this](const Args& args, JsonWriter&) -> CallStatus {
    if (auto s = args.ExpectCount(1); !s) return s;
    auto id = args.Id(0);
    if (!id) return std::unexpected(id.error());
    return bridge::ReplyStatus(DeleteLead(*id));
  });
  r.Register(p + "ImportLeadsFromCSV", [this](const Args& args, JsonWriter& w) -> CallStatus {
    if (auto s = args.ExpectCount(0); !s) return s;
    return bridge::Reply(w, ImportLeadsFromCSV(), WriteImportResult);
  });
}

}  // namespace korvalo::lead
