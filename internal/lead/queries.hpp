#pragma once
// Queries: one named statement of queries.sql per operation, no logic.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "internal/db/dbtx.hpp"
#include "internal/error.hpp"
#include "internal/nullable_text.hpp"
#include "internal/status_change.hpp"

namespace korvalo::lead {

// The columns of a lead in record order. Text and Opt own their bytes
// in a Lead and view a stepping statement's row in a LeadView.
template <typename Text, typename Opt>
struct LeadFields {
  int64_t ID = 0;
  Text BusinessName;
  Opt Category;
  Opt Location;
  Opt ContactChannel;
  Opt ContactHandle;
  Opt Source;
  Opt ProjectType;
  Text Status;
  Opt DealValue;
  Opt NextFollowUpDate;
  Opt Notes;
  Opt LastUpdateDate;
  Text CreatedAt;
  Text UpdatedAt;
};
using Lead = LeadFields<std::string, NullableText>;
// Valid only inside the row callback that receives it.
using LeadView = LeadFields<std::string_view, NullableTextView>;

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
  // The rows of the statement ListLeads handed to each as views while it
  // steps, with no record built; a failure of each stops it.
  Status EachLead(const db::RowSink<LeadView>& each);
  Result<Lead> UpdateLead(const UpdateLeadParams& p);
  Result<int64_t> DeleteLead(int64_t id);
  // Records that lead id went from `from` (nullopt when it was just created)
  // to `to` on the local date changed_on.
  Status CreateStatusChange(int64_t id, const NullableText& from, std::string_view to,
                            std::string_view changed_on);
  // The status changes of lead id, oldest first.
  Result<std::vector<StatusChange>> ListStatusChanges(int64_t id);
  // Every lead's status changes, oldest first, as views while the statement
  // steps.
  Status EachStatusChange(const db::RowSink<StatusChangeView>& each);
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
