#pragma once
// Service: validation, optional values, the last-update date and wrapping of
// failures for leads (the CSV import lives here too, in csv_import.cpp).
// Stateless besides its Queries; thread-safe.

#include <cstdint>
#include <string>
#include <vector>

#include "internal/error.hpp"
#include "internal/lead/db.hpp"
#include "internal/types.hpp"

namespace korvalo::lead {

struct CreateInput {
  std::string BusinessName;
  OptionalInput Category;
  OptionalInput Location;
  OptionalInput ContactChannel;
  OptionalInput ContactHandle;
  OptionalInput Source;
  OptionalInput ProjectType;
  std::string Status;
  OptionalInput DealValue;
  OptionalInput NextFollowUpDate;
  OptionalInput Notes;
};
using UpdateInput = CreateInput;

class Service {
 public:
  explicit Service(Queries& q) : q_(&q) {}

  // Validates, stores with last_update_date = today.
  korvalo::Result<Lead> Create(const CreateInput& in);
  // Newest created first, ties by higher id.
  korvalo::Result<std::vector<Lead>> List();
  // Replaces the whole row; last_update_date moves to today only when the
  // status changes.
  korvalo::Result<Lead> Update(int64_t id, const UpdateInput& in);
  korvalo::Status Delete(int64_t id);

  Queries& queries() { return *q_; }

 private:
  Queries* q_;
};

inline Service NewService(Queries& q) { return Service(q); }

korvalo::Status validateRequired(const CreateInput& in);
korvalo::Status validateStatus(const CreateInput& in);

}  // namespace korvalo::lead
