#pragma once
// Queries: one named statement of queries.sql per operation, no logic.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "internal/db/dbtx.hpp"
#include "internal/error.hpp"
#include "internal/types.hpp"

namespace korvalo::lead {

struct Lead {
  int64_t ID = 0;
  std::string BusinessName;
  NullableText Category;
  NullableText Location;
  NullableText ContactChannel;
  NullableText ContactHandle;
  NullableText Source;
  NullableText ProjectType;
  std::string Status;
  NullableText DealValue;
  NullableText NextFollowUpDate;
  NullableText Notes;
  NullableText LastUpdateDate;
  std::string CreatedAt;
  std::string UpdatedAt;
};

struct CreateLeadParams {
  std::string BusinessName;
  NullableText Category;
  NullableText Location;
  NullableText ContactChannel;
  NullableText ContactHandle;
  NullableText Source;
  NullableText ProjectType;
  std::string Status;
  NullableText DealValue;
  NullableText NextFollowUpDate;
  NullableText Notes;
  NullableText LastUpdateDate;
};

struct UpdateLeadParams : CreateLeadParams {
  int64_t ID = 0;
};

class Queries {
 public:
  explicit Queries(db::DBTX& db) : db_(&db) {}

  Result<Lead> CreateLead(const CreateLeadParams& p);
  // Fails with db::kNoRows when no row has id.
  Result<Lead> GetLead(int64_t id);
  Result<std::vector<Lead>> ListLeads();
  Result<Lead> UpdateLead(const UpdateLeadParams& p);
  Result<int64_t> DeleteLead(int64_t id);
  // Compiles every statement these Queries run (see db::PrepareNamed).
  Status PrepareAll();
  // A Queries whose statements run inside tx.
  Queries WithTx(db::DBTX& tx) const { return Queries(tx); }
  // Runs fn with a Queries inside one immediate transaction (db::DBTX::InImmediateTx).
  Status InImmediateTx(const std::function<Status(Queries&)>& fn) {
    return db_->InImmediateTx([&](db::DBTX& tx) -> Status {
      Queries q = WithTx(tx);
      return fn(q);
    });
  }

 private:
  db::DBTX* db_;
};

inline Queries New(db::DBTX& db) { return Queries(db); }

}  // namespace korvalo::lead
