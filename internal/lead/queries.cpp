/*
 * Binds each lead operation to a statement of lead/queries.sql found by name and runs it on the
 * DBTX the Queries was built with, turning result rows into a Lead or, while the statement steps,
 * a LeadView. CreateLead, GetLead and UpdateLead expect one row back and share One. The list reads
 * share a statement with their streaming forms. PrepareAll compiles all eight names up front.
 */
#include "internal/lead/queries.hpp"

#include <array>

#include "internal/db/named.hpp"

namespace korvalo::lead {
namespace {

constexpr std::string_view kFile = "lead/queries.sql";
// The statements of kFile these Queries run.
constexpr std::string_view kCreateLead = "CreateLead";
constexpr std::string_view kGetLead = "GetLead";
constexpr std::string_view kListLeads = "ListLeads";
constexpr std::string_view kUpdateLead = "UpdateLead";
constexpr std::string_view kDeleteLead = "DeleteLead";
constexpr std::string_view kCreateStatusChange = "CreateStatusChange";
constexpr std::string_view kListStatusChanges = "ListStatusChanges";
constexpr std::string_view kListAllStatusChanges = "ListAllStatusChanges";
// Every name a Queries method runs belongs here, since PrepareAll compiles just the names in this
// array.
constexpr std::array<std::string_view, 8> kNames{
    kCreateLead,  kGetLead,           kListLeads,         kUpdateLead,
    kDeleteLead,  kCreateStatusChange, kListStatusChanges, kListAllStatusChanges};

// Reads columns by position 0 to 14, so each statement's select order must match LeadFields; with
// R = LeadView the text fields view the row and last only while the row callback runs.
template <typename R = Lead>
R Scan(const db::Row& r) {
  R l;
  l.ID = r.Int(0);
  l.BusinessName = r.Text(1);
  l.Category = r.NullableView(2);
  l.Location = r.NullableView(3);
  l.ContactChannel = r.NullableView(4);
  l.ContactHandle = r.NullableView(5);
  l.Source = r.NullableView(6);
  l.ProjectType = r.NullableView(7);
  l.Status = r.Text(8);
  l.DealValue = r.NullableView(9);
  l.NextFollowUpDate = r.NullableView(10);
  l.Notes = r.NullableView(11);
  l.LastUpdateDate = r.NullableView(12);
  l.CreatedAt = r.Text(13);
  l.UpdatedAt = r.Text(14);
  return l;
}

// Runs a statement that yields one lead, so GetLead's missing row comes back as db::kNoRows.
Result<Lead> One(db::DBTX& db, std::string_view name, db::Params params) {
  return db::QueryOne<Lead>(db, db::NamedQuery(kFile, name), params, Scan<>);
}

}  // namespace

Result<Lead> Queries::CreateLead(const CreateLeadParams& p) {
  using db::Nullable;
  // The twelve values bind in the statement's placeholder order; UpdateLead binds the same twelve,
  // then the id.
  return One(*db_, kCreateLead,
             {p.BusinessName, Nullable(p.Category), Nullable(p.Location),
              Nullable(p.ContactChannel), Nullable(p.ContactHandle), Nullable(p.Source),
              Nullable(p.ProjectType), p.Status, Nullable(p.DealValue),
              Nullable(p.NextFollowUpDate), Nullable(p.Notes), Nullable(p.LastUpdateDate)});
}

Result<Lead> Queries::GetLead(int64_t id) { return One(*db_, kGetLead, {id}); }

Result<std::vector<Lead>> Queries::ListLeads() {
  return db::QueryAll<Lead>(*db_, db::NamedQuery(kFile, kListLeads), {}, Scan<>);
}

Status Queries::EachLead(const db::RowSink<LeadView>& each) {
  // Uses the same ListLeads statement, so order and columns match ListLeads; each row is scanned
  // as a view and passed on without building a Lead.
  return db_->Query(db::NamedQuery(kFile, kListLeads), {},
                    [&](const db::Row& r) { return each(Scan<LeadView>(r)); });
}

Result<Lead> Queries::UpdateLead(const UpdateLeadParams& p) {
  using db::Nullable;
  return One(*db_, kUpdateLead,
             {p.BusinessName, Nullable(p.Category), Nullable(p.Location),
              Nullable(p.ContactChannel), Nullable(p.ContactHandle), Nullable(p.Source),
              Nullable(p.ProjectType), p.Status, Nullable(p.DealValue),
              Nullable(p.NextFollowUpDate), Nullable(p.Notes), Nullable(p.LastUpdateDate), p.ID});
}

Result<int64_t> Queries::DeleteLead(int64_t id) {
  // Returns the Exec result, not a lead; Service::Delete does not inspect it.
  return db_->Exec(db::NamedQuery(kFile, kDeleteLead), {id});
}

Status Queries::CreateStatusChange(int64_t id, const NullableText& from, std::string_view to,
                                   std::string_view changed_on) {
  // InsertStatusChange does the insert; only the statement comes from this file.
  return InsertStatusChange(*db_, db::NamedQuery(kFile, kCreateStatusChange), id, from, to,
                            changed_on);
}

Result<std::vector<StatusChange>> Queries::ListStatusChanges(int64_t id) {
  return korvalo::ListStatusChanges(*db_, db::NamedQuery(kFile, kListStatusChanges), id);
}

Status Queries::EachStatusChange(const db::RowSink<StatusChangeView>& each) {
  return korvalo::EachStatusChange(*db_, db::NamedQuery(kFile, kListAllStatusChanges), each);
}

Status Queries::PrepareAll() { return db::PrepareNamed(*db_, kFile, kNames); }

}  // namespace korvalo::lead
