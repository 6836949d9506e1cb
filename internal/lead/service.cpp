/*
 * Checks lead input, picks the last-update date and hands the work to Queries, prefixing each
 * database failure with what was being done, as in "list leads: ..." or "delete lead 7: ...".
 * Create and Update go through CreateWithFirstStatus and UpdateWithStatusDate, which also record
 * the status.
 */
#include "internal/lead/service.hpp"

#include <fmt/format.h>

#include "internal/lead/enums.hpp"
#include "internal/status_date.hpp"
#include "internal/sys/clock.hpp"
#include "internal/text/quote.hpp"

namespace korvalo::lead {
namespace {

// The last-update date comes in separately because Create passes today and Update passes the date
// UpdateWithStatusDate chose.
CreateLeadParams Params(const CreateInput& in, std::string last_update) {
  CreateLeadParams p;
  p.BusinessName = in.BusinessName;
  p.Category = in.Category;
  p.Location = in.Location;
  p.ContactChannel = in.ContactChannel;
  p.ContactHandle = in.ContactHandle;
  p.Source = in.Source;
  p.ProjectType = in.ProjectType;
  p.Status = in.Status;
  p.DealValue = in.DealValue;
  p.NextFollowUpDate = in.NextFollowUpDate;
  p.Notes = in.Notes;
  p.LastUpdateDate = std::move(last_update);
  return p;
}

// The business name is checked first, so input with both fields empty reports only the business
// name.
Status ValidateRequired(const CreateInput& in) {
  if (in.BusinessName.empty()) return Fail("business_name is required");
  if (in.Status.empty()) return Fail("status is required");
  return {};
}

Status ValidateStatus(const CreateInput& in) {
  // The match is exact, so "Proposal sent" fails where "Proposal Sent" passes; the message quotes
  // the value cut to kMaxQuoted, with a newline shown escaped.
  if (!kStatuses.Contains(in.Status)) {
    return Fail(fmt::format("status {} is not a valid status",
                            text::QuoteCut(in.Status, text::kMaxQuoted)));
  }
  return {};
}

Status Validate(const CreateInput& in) {
  if (auto s = ValidateRequired(in); !s) return s;
  return ValidateStatus(in);
}

}  // namespace

Result<Lead> Service::Create(const CreateInput& in) {
  if (auto s = Validate(in); !s) return std::unexpected(s.error());
  // Read once so the lead's last_update_date and its first status-change date are the same day.
  const std::string today = sys::Today();
  return CreateWithFirstStatus(*q_, "create lead", today,
                               [&](Queries& q) { return q.CreateLead(Params(in, today)); });
}

Result<std::vector<Lead>> Service::List() {
  auto r = q_->ListLeads();
  if (!r) return FailWrapped("list leads", r.error());
  return r;
}

Status Service::Each(const db::RowSink<LeadView>& each) {
  auto s = q_->EachLead(each);
  if (!s) return FailWrapped("list leads", s.error());
  return {};
}

Result<Lead> Service::Update(int64_t id, const UpdateInput& in) {
  if (auto s = Validate(in); !s) return std::unexpected(s.error());
  // The stored lead is read with GetLead (an unknown id fails as "get lead 5: ..."), and the
  // callback gets the date to write: today when the status changes, otherwise the stored date.
  return UpdateWithStatusDate(*q_, "lead", id, in.Status, &Queries::GetLead,
                              [&](Queries& q, std::string last_update) {
                                return q.UpdateLead({Params(in, std::move(last_update)), id});
                              });
}

Result<std::vector<StatusChange>> Service::ListStatusChanges(int64_t id) {
  auto r = q_->ListStatusChanges(id);
  if (!r) return FailWrapped(fmt::format("list status changes of lead {}", id), r.error());
  return r;
}

Status Service::EachStatusChange(const db::RowSink<StatusChangeView>& each) {
  auto s = q_->EachStatusChange(each);
  if (!s) return FailWrapped("list status changes of leads", s.error());
  return {};
}

Status Service::Delete(int64_t id) {
  // The count is ignored, so deleting an unknown id succeeds.
  auto r = q_->DeleteLead(id);
  if (!r) return FailWrapped(fmt::format("delete lead {}", id), r.error());
  return {};
}

}  // namespace korvalo::lead
