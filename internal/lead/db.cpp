/*
 * Runs the lead queries as named statements read from lead/queries.sql. Each method passes its
 * parameters by position and reads rows back into Lead through one column-order scanner.
 */
#include "internal/lead/db.hpp"

#include "internal/db/named.hpp"

namespace korvalo::lead {
namespace {

constexpr std::string_view kFile = "lead/queries.sql";

// Reads columns by index, so every statement scanned here must return these fifteen columns in
// this order; NULL in a nullable column becomes nullopt.
Lead Scan(const db::Row& r) {
  Lead l;
  l.ID = r.Int(0);
  l.BusinessName = r.Text(1);
  l.Category = r.NullableText(2);
  l.Location = r.NullableText(3);
  l.ContactChannel = r.NullableText(4);
  l.ContactHandle = r.NullableText(5);
  l.Source = r.NullableText(6);
  l.ProjectType = r.NullableText(7);
  l.Status = r.Text(8);
  l.DealValue = r.NullableText(9);
  l.NextFollowUpDate = r.NullableText(10);
  l.Notes = r.NullableText(11);
  l.LastUpdateDate = r.NullableText(12);
  l.CreatedAt = r.Text(13);
  l.UpdatedAt = r.Text(14);
  return l;
}

// Runs a named statement that yields one row and scans it into a Lead.
korvalo::Result<Lead> One(db::DBTX& db, std::string_view name, db::Params params) {
  return db::QueryOne<Lead>(db, db::NamedQuery(kFile, name), params, Scan);
}

}  // namespace

korvalo::Result<Lead> Queries::CreateLead(const CreateLeadParams& p) {
  using db::Nullable;
  // Parameter order must match the statement's placeholders; optional fields go through Nullable
  // so an empty optional binds as NULL.
  return One(*db_, "CreateLead",
             {p.BusinessName, Nullable(p.Category), Nullable(p.Location),
              Nullable(p.ContactChannel), Nullable(p.ContactHandle), Nullable(p.Source),
              Nullable(p.ProjectType), p.Status, Nullable(p.DealValue),
              Nullable(p.NextFollowUpDate), Nullable(p.Notes), Nullable(p.LastUpdateDate)});
}

korvalo::Result<Lead> Queries::GetLead(int64_t id) { return One(*db_, "GetLead", {id}); }

korvalo::Result<std::vector<Lead>> Queries::ListLeads() {
  return db::QueryAll<Lead>(*db_, db::NamedQuery(kFile, "ListLeads"), {}, Scan);
}

korvalo::Result<Lead> Queries::UpdateLead(const UpdateLeadParams& p) {
  using db::Nullable;
  // Same order as CreateLead, with the id bound last.
  return One(*db_, "UpdateLead",
             {p.BusinessName, Nullable(p.Category), Nullable(p.Location),
              Nullable(p.ContactChannel), Nullable(p.ContactHandle), Nullable(p.Source),
              Nullable(p.ProjectType), p.Status, Nullable(p.DealValue),
              Nullable(p.NextFollowUpDate), Nullable(p.Notes), Nullable(p.LastUpdateDate), p.ID});
}

korvalo::Result<int64_t> Queries::DeleteLead(int64_t id) {
  // Runs without scanning a row and returns the count Exec reports.
  return db_->Exec(db::NamedQuery(kFile, "DeleteLead"), {id});
}

}  // namespace korvalo::lead
