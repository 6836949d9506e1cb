#pragma once
// Service: validation, optional values, the last-update date and wrapping of
// failures for job applications. Stateless besides its Queries; thread-safe.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "internal/error.hpp"
#include "internal/jobapplication/queries.hpp"
#include "internal/nullable_text.hpp"

namespace korvalo::jobapplication {

// The input of create and update. Keys as the page sends them (note JobURL
// and CVVersion); optional ones are nullopt when absent or null.
struct CreateInput {
  std::string CompanyName;
  std::string Position;
  NullableText SourcePlatform;
  NullableText JobURL;
  NullableText LocationType;
  NullableText City;
  NullableText EmploymentType;
  std::string Status;
  std::string AppliedDate;
  NullableText NextActionDate;
  NullableText CVVersion;
  NullableText CoverLetterNote;
  NullableText HighlightedProject;
  NullableText SalaryRange;
  NullableText Priority;
  NullableText ContactName;
  NullableText ContactChannel;
  NullableText Notes;
};

class Service {
 public:
  explicit Service(Queries& q) : q_(&q) {}

  // Validates, stores with last_update_date = applied date.
  Result<JobApplication> Create(const CreateInput& in);
  // All applications, newest applied date first, then higher id first.
  Result<std::vector<JobApplication>> List();
  // The same list handed to each row by row as views, with no record built;
  // fails as List does, or with each's failure.
  Status Each(const db::RowSink<JobApplicationView>& each);
  // Replaces the whole row; last_update_date moves to today only when the
  // status changes.
  Result<JobApplication> Update(int64_t id, const CreateInput& in);
  // The status changes of application id, oldest first (none for an
  // unknown id).
  Result<std::vector<StatusChange>> ListStatusChanges(int64_t id);
  // Every application's status changes, oldest first, row by row as views.
  Status EachStatusChange(const db::RowSink<StatusChangeView>& each);
  // Deleting an id that no row has succeeds; the rounds and the status
  // changes go with the row.
  Status Delete(int64_t id);

 private:
  Queries* q_;
};

inline Service NewService(Queries& q) { return Service(q); }

}  // namespace korvalo::jobapplication
