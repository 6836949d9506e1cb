/*
 * Runs the named statements of jobapplication/queries.sql over a db::DBTX and turns rows into
 * JobApplication records or views. Scan reads columns by position, so the statements' select lists
 * must keep record order, with city at index 21. Single-row statements go through One. The list
 * and each variants share one statement, and status-change work uses the shared korvalo helpers
 * with this file's statements. PrepareAll compiles the names listed in kNames.
 */
#include "internal/jobapplication/queries.hpp"

#include <array>

#include "internal/db/named.hpp"

namespace korvalo::jobapplication {
namespace {

constexpr std::string_view kFile = "jobapplication/queries.sql";
// The statements of kFile these Queries run.
constexpr std::string_view kCreateJobApplication = "CreateJobApplication";
constexpr std::string_view kGetJobApplication = "GetJobApplication";
constexpr std::string_view kListJobApplications = "ListJobApplications";
constexpr std::string_view kUpdateJobApplication = "UpdateJobApplication";
constexpr std::string_view kDeleteJobApplication = "DeleteJobApplication";
constexpr std::string_view kCreateStatusChange = "CreateStatusChange";
constexpr std::string_view kListStatusChanges = "ListStatusChanges";
constexpr std::string_view kListAllStatusChanges = "ListAllStatusChanges";
// PrepareAll compiles only the names in this array. A statement added above must also be listed
// here, and the array size changed to match.
constexpr std::array<std::string_view, 8> kNames{
    kCreateJobApplication, kGetJobApplication,  kListJobApplications,
    kUpdateJobApplication, kDeleteJobApplication, kCreateStatusChange,
    kListStatusChanges,    kListAllStatusChanges};

// Columns in record order, city last.
template <typename R = JobApplication>
R Scan(const db::Row& r) {
  // The same reads fill both types. A JobApplication stores owned strings, while a
  // JobApplicationView keeps pointing into the current row.
  R a;
  a.ID = r.Int(0);
  a.CompanyName = r.Text(1);
  a.Position = r.Text(2);
  a.SourcePlatform = r.NullableView(3);
  a.JobUrl = r.NullableView(4);
  a.LocationType = r.NullableView(5);
  a.EmploymentType = r.NullableView(6);
  a.Status = r.Text(7);
  a.AppliedDate = r.Text(8);
  a.LastUpdateDate = r.NullableView(9);
  a.NextActionDate = r.NullableView(10);
  a.CvVersion = r.NullableView(11);
  a.CoverLetterNote = r.NullableView(12);
  a.HighlightedProject = r.NullableView(13);
  a.SalaryRange = r.NullableView(14);
  a.Priority = r.NullableView(15);
  a.ContactName = r.NullableView(16);
  a.ContactChannel = r.NullableView(17);
  a.Notes = r.NullableView(18);
  a.CreatedAt = r.Text(19);
  a.UpdatedAt = r.Text(20);
  // City is read last here, although it is bound right after LocationType in the create and update
  // parameters. Column order and placeholder order are not the same.
  a.City = r.NullableView(21);
  return a;
}

Result<JobApplication> One(db::DBTX& db, std::string_view name, db::Params params) {
  // Scan<> is the JobApplication instantiation, so the record returned owns its text.
  return db::QueryOne<JobApplication>(db, db::NamedQuery(kFile, name), params, Scan<>);
}

}  // namespace

Result<JobApplication> Queries::CreateJobApplication(const CreateJobApplicationParams& p) {
  using db::Nullable;
  // Values are bound in the order of the statement's placeholders, with City after LocationType.
  // Each optional goes through db::Nullable so that nullopt can bind as SQL NULL.
  return One(*db_, kCreateJobApplication,
             {p.CompanyName, p.Position, Nullable(p.SourcePlatform), Nullable(p.JobUrl),
              Nullable(p.LocationType), Nullable(p.City), Nullable(p.EmploymentType), p.Status,
              p.AppliedDate, Nullable(p.LastUpdateDate), Nullable(p.NextActionDate),
              Nullable(p.CvVersion), Nullable(p.CoverLetterNote), Nullable(p.HighlightedProject),
              Nullable(p.SalaryRange), Nullable(p.Priority), Nullable(p.ContactName),
              Nullable(p.ContactChannel), Nullable(p.Notes)});
}

Result<JobApplication> Queries::GetJobApplication(int64_t id) {
  return One(*db_, kGetJobApplication, {id});
}

Result<std::vector<JobApplication>> Queries::ListJobApplications() {
  return db::QueryAll<JobApplication>(*db_, db::NamedQuery(kFile, kListJobApplications), {},
                                      Scan<>);
}

Status Queries::EachJobApplication(const db::RowSink<JobApplicationView>& each) {
  // Each row is scanned as a view and handed on at once. A failure returned by each is passed back
  // as the result of Query.
  return db_->Query(db::NamedQuery(kFile, kListJobApplications), {},
                    [&](const db::Row& r) { return each(Scan<JobApplicationView>(r)); });
}

Result<JobApplication> Queries::UpdateJobApplication(const UpdateJobApplicationParams& p) {
  using db::Nullable;
  // These are the create values in the same order, with ID bound last for the statement's row
  // filter.
  return One(*db_, kUpdateJobApplication,
             {p.CompanyName,
              p.Position,
              Nullable(p.SourcePlatform),
              Nullable(p.JobUrl),
              Nullable(p.LocationType),
              Nullable(p.City),
              Nullable(p.EmploymentType),
              p.Status,
              p.AppliedDate,
              Nullable(p.LastUpdateDate),
              Nullable(p.NextActionDate),
              Nullable(p.CvVersion),
              Nullable(p.CoverLetterNote),
              Nullable(p.HighlightedProject),
              Nullable(p.SalaryRange),
              Nullable(p.Priority),
              Nullable(p.ContactName),
              Nullable(p.ContactChannel),
              Nullable(p.Notes),
              p.ID});
}

Result<int64_t> Queries::DeleteJobApplication(int64_t id) {
  // Returns Exec's count; the Service does not read it.
  return db_->Exec(db::NamedQuery(kFile, kDeleteJobApplication), {id});
}

Status Queries::CreateStatusChange(int64_t id, const NullableText& from, std::string_view to,
                                   std::string_view changed_on) {
  return InsertStatusChange(*db_, db::NamedQuery(kFile, kCreateStatusChange), id, from, to,
                            changed_on);
}

Result<std::vector<StatusChange>> Queries::ListStatusChanges(int64_t id) {
  // The korvalo:: qualifier is needed: an unqualified name would find this member function first
  // inside the class.
  return korvalo::ListStatusChanges(*db_, db::NamedQuery(kFile, kListStatusChanges), id);
}

Status Queries::EachStatusChange(const db::RowSink<StatusChangeView>& each) {
  // Qualified for the same reason: EachStatusChange is also a member name here.
  return korvalo::EachStatusChange(*db_, db::NamedQuery(kFile, kListAllStatusChanges), each);
}

Status Queries::PrepareAll() { return db::PrepareNamed(*db_, kFile, kNames); }

}  // namespace korvalo::jobapplication
