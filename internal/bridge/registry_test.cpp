/*
 * Exercises Registry::Handle end to end through the Graph's bound operations over the DbTest
 * database. BridgeTest builds a Graph over pool_ and fake dialogs, registers it into its own
 * Registry, and Call wraps a prefix, an operation and raw args text into a body. The tests check
 * which names are bound, the exact JSON shape and key order of records and status histories, and
 * the status, kind and message of malformed calls. They also check that bad calls write no rows,
 * that oversized input is quoted only in part, and that a list failing part way answers only its
 * error.
 */
#include "internal/bridge/registry.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "graph.hpp"
#include "internal/db/pool.hpp"
#include "internal/testing/db_test.hpp"
#include "internal/testing/fake_dialogs.hpp"

namespace korvalo::bridge {
namespace {

// Qualified prefixes of the three handlers; Call appends an operation's short name to one of them.
constexpr std::string_view kJobs = "korvalo/internal/jobapplication.Handler.";
constexpr std::string_view kRounds = "korvalo/internal/interviewround.Handler.";
constexpr std::string_view kLeads = "korvalo/internal/lead.Handler.";

// depth opening brackets followed by as many closing ones.
std::string Nested(size_t depth, std::string_view open, std::string_view close) {
  // For example, Nested(2, "[", "]") gives "[[1]]": the value 1 sits inside depth levels.
  std::string s;
  for (size_t i = 0; i < depth; ++i) s += open;
  s += "1";
  for (size_t i = 0; i < depth; ++i) s += close;
  return s;
}

class BridgeTest : public testing::DbTest {
 protected:
  // DbTest::SetUp runs first so that pool_ exists before the Graph is built over it.
  void SetUp() override {
    DbTest::SetUp();
    graph_ = std::make_unique<Graph>(*pool_, dialogs_);
    graph_->Register(registry_);
  }
  Response Call(std::string_view prefix, std::string_view op, std::string_view args) {
    // args is pasted in as raw JSON, not quoted: Call(kLeads, "ListLeads", "[]") sends
    // {"name":"korvalo/internal/lead.Handler.ListLeads","args":[]}.
    return registry_.Handle(std::string("{\"name\":\"") + std::string(prefix) + std::string(op) +
                            "\",\"args\":" + std::string(args) + "}");
  }

  // Declared before graph_, so it is destroyed after it.
  testing::FakeDialogs dialogs_;
  std::unique_ptr<Graph> graph_;
  Registry registry_;
};

TEST_F(BridgeTest, RegistersTheOperationsByQualifiedName) {
  // Only "not 404" is checked: an operation may still refuse the empty args with 400, which proves
  // the name is bound.
  for (const char* n : {"korvalo/internal/jobapplication.Handler.CreateJobApplication",
                        "korvalo/internal/jobapplication.Handler.ListJobApplications",
                        "korvalo/internal/interviewround.Handler.ListAllInterviewRounds",
                        "korvalo/internal/interviewround.Handler.DeleteInterviewRound",
                        "korvalo/internal/lead.Handler.UpdateLead"}) {
    // A name that is not bound answers 404 whatever its arguments.
    EXPECT_NE(registry_.Handle(std::string("{\"name\":\"") + n + "\",\"args\":[]}").status, 404)
        << n;
  }
}

// Start-up compiles every statement the entities name.
TEST_F(BridgeTest, EveryNamedQueryPrepares) {
  // On failure the error's message names what did not prepare.
  auto s = graph_->PrepareQueries();
  EXPECT_TRUE(s) << s.error().message;
}

// The page sends all 18 keys on every save; a misspelt key would silently
// clear its column, so every column is read back from the file.
TEST_F(BridgeTest, FullApplicationInputReachesEveryColumn) {
  // The extra "Unknown" key must not make the call fail: the create is expected to answer 200.
  const std::string input = R"({"CompanyName":"Acme","Position":"Dev","SourcePlatform":"Board",
    "JobURL":"https://acme.example/jobs/1","LocationType":"Hybrid","City":"Oslo",
    "EmploymentType":"Contract","Status":"Interview","AppliedDate":"2025-05-01",
    "NextActionDate":"2025-05-09","CVVersion":"v3","CoverLetterNote":"short",
    "HighlightedProject":"compiler","SalaryRange":"90-100k","Priority":"High",
    "ContactName":"Kim","ContactChannel":"mail","Notes":"n","Unknown":42})";
  auto r = Call(kJobs, "CreateJobApplication", "[" + input + "]");
  ASSERT_EQ(r.status, 200) << r.body;
  // The tenth field, last_update_date, is not in the input, yet it reads back as the applied date.
  EXPECT_EQ(Scalar("SELECT company_name||'|'||position||'|'||source_platform||'|'||job_url||'|'||"
                   "location_type||'|'||city||'|'||employment_type||'|'||status||'|'||"
                   "applied_date||'|'||last_update_date||'|'||next_action_date||'|'||cv_version"
                   "||'|'||cover_letter_note||'|'||highlighted_project||'|'||salary_range||'|'||"
                   "priority||'|'||contact_name||'|'||contact_channel||'|'||notes "
                   "FROM job_applications"),
            "Acme|Dev|Board|https://acme.example/jobs/1|Hybrid|Oslo|Contract|Interview|"
            "2025-05-01|2025-05-01|2025-05-09|v3|short|compiler|90-100k|High|Kim|mail|n");
  // An update with id 1 and the same keys must keep the values a misspelt key would clear.
  auto u = Call(kJobs, "UpdateJobApplication", "[1," + input + "]");
  ASSERT_EQ(u.status, 200) << u.body;
  EXPECT_EQ(Scalar("SELECT job_url || cv_version FROM job_applications"),
            "https://acme.example/jobs/1v3");
}

TEST_F(BridgeTest, RecordJsonShapeAndKeyOrder) {
  // An empty table answers null, not an empty array.
  EXPECT_EQ(Call(kJobs, "ListJobApplications", "[]").body, "null");
  // notes is bound as a parameter holding a byte that is not UTF-8; the expected body shows it
  // replaced by U+FFFD on output.
  ASSERT_TRUE(pool_->Exec(
      "INSERT INTO job_applications (company_name, position, status, applied_date, notes, "
      "created_at, updated_at) VALUES ('A\"c', 'P', 'Applied', '2025-01-01', ?, "
      "'2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z')",
      {std::string_view("bad \xff byte")}));
  auto r = Call(kJobs, "ListJobApplications", "[]");
  ASSERT_EQ(r.status, 200);
  // The match is exact, so key order counts: nullable columns are {"String","Valid"} objects, and
  // city comes last, after updated_at.
  EXPECT_EQ(
      r.body,
      R"([{"id":1,"company_name":"A\"c","position":"P",)"
      R"("source_platform":{"String":"","Valid":false},"job_url":{"String":"","Valid":false},)"
      R"("location_type":{"String":"","Valid":false},)"
      R"("employment_type":{"String":"","Valid":false},"status":"Applied",)"
      R"("applied_date":"2025-01-01","last_update_date":{"String":"","Valid":false},)"
      R"("next_action_date":{"String":"","Valid":false},)"
      R"("cv_version":{"String":"","Valid":false},)"
      R"("cover_letter_note":{"String":"","Valid":false},)"
      R"("highlighted_project":{"String":"","Valid":false},)"
      R"("salary_range":{"String":"","Valid":false},"priority":{"String":"","Valid":false},)"
      R"("contact_name":{"String":"","Valid":false},)"
      R"("contact_channel":{"String":"","Valid":false},)"
      "\"notes\":{\"String\":\"bad \xEF\xBF\xBD byte\",\"Valid\":true},"
      R"("created_at":"2025-01-01T00:00:00.000Z","updated_at":"2025-01-01T00:00:00.000Z",)"
      R"("city":{"String":"","Valid":false}}])");
  EXPECT_EQ(Call(kRounds, "ListAllInterviewRounds", "[]").body, "null");
  EXPECT_EQ(Call(kRounds, "ListInterviewRoundsByJobApplication", "[1]").body, "null");
  EXPECT_EQ(Call(kLeads, "ListLeads", "[]").body, "null");
  // A null Notes is accepted for a nullable text.
  auto lead = Call(kLeads, "CreateLead", R"([{"BusinessName":"B","Status":"Won","Notes":null}])");
  ASSERT_EQ(lead.status, 200);
  EXPECT_TRUE(lead.body.starts_with(R"({"id":1,"business_name":"B","category":{"String":"",)"))
      << lead.body;
  // A new lead gets a last_update_date string although none was sent.
  EXPECT_NE(lead.body.find(R"("last_update_date":{"String":")"), std::string::npos);
  auto round = Call(kRounds, "CreateInterviewRound", R"([1,{"RoundType":"HR"}])");
  EXPECT_TRUE(round.body.starts_with(R"({"id":1,"job_application_id":1,"round_type":"HR",)"))
      << round.body;
  // A delete answers null.
  EXPECT_EQ(Call(kRounds, "DeleteInterviewRound", "[1]").body, "null");
}

// Status histories: plain null for the first row's from_status, the record's
// id only in the lists of every record, null for none.
TEST_F(BridgeTest, StatusChangeJsonShapeAndKeyOrder) {
  // Before any rows exist, each status history answers null.
  EXPECT_EQ(Call(kJobs, "ListStatusChanges", "[1]").body, "null");
  EXPECT_EQ(Call(kJobs, "ListAllApplicationStatusChanges", "[]").body, "null");
  EXPECT_EQ(Call(kLeads, "ListStatusChanges", "[1]").body, "null");
  EXPECT_EQ(Call(kLeads, "ListAllLeadStatusChanges", "[]").body, "null");
  ASSERT_TRUE(pool_->Exec(
      "INSERT INTO job_applications (company_name, position, status, applied_date) VALUES "
      "('A', 'P', 'Screening', '2025-01-01')",
      {}));
  // Inserted directly: the first change has a NULL from_status, as a first status has no
  // predecessor.
  ASSERT_TRUE(pool_->Exec(
      "INSERT INTO application_status_changes (job_application_id, from_status, to_status, "
      "changed_on, changed_at) VALUES (1, NULL, 'Applied', '2025-01-01', "
      "'2025-01-01T08:00:00.000Z'), (1, 'Applied', 'Screening', '2025-01-09', "
      "'2025-01-09T08:00:00.000Z')",
      {}));
  const std::string first =
      R"("from_status":null,"to_status":"Applied","changed_on":"2025-01-01",)"
      R"("changed_at":"2025-01-01T08:00:00.000Z"})";
  const std::string second =
      R"("from_status":"Applied","to_status":"Screening","changed_on":"2025-01-09",)"
      R"("changed_at":"2025-01-09T08:00:00.000Z"})";
  // The per-application list leaves out job_application_id; the list of all changes includes it
  // before from_status.
  EXPECT_EQ(Call(kJobs, "ListStatusChanges", "[1]").body,
            R"([{"id":1,)" + first + R"(,{"id":2,)" + second + "]");
  EXPECT_EQ(Call(kJobs, "ListAllApplicationStatusChanges", "[]").body,
            R"([{"id":1,"job_application_id":1,)" + first +
                R"(,{"id":2,"job_application_id":1,)" + second + "]");
  auto lead = Call(kLeads, "CreateLead", R"([{"BusinessName":"B","Status":"Won"}])");
  ASSERT_EQ(lead.status, 200) << lead.body;
  auto all = Call(kLeads, "ListAllLeadStatusChanges", "[]");
  // Creating a lead records its first change, from null to the created status.
  EXPECT_TRUE(all.body.starts_with(R"([{"id":1,"lead_id":1,"from_status":null,"to_status":"Won",)"))
      << all.body;
}

TEST_F(BridgeTest, BadCallsGetClearErrorsAndWriteNothing) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    const char* kind;
    const char* message;  // substring
  };
  // Full names, for bodies built by hand rather than through Call.
  const std::string create = std::string(kLeads) + "CreateLead";
  const std::string del = std::string(kLeads) + "DeleteLead";
  // One lead is kept before the cases run; at the end the table must hold only its id, so no bad
  // case wrote a row.
  ASSERT_EQ(Call(kLeads, "CreateLead", R"([{"BusinessName":"Kept","Status":"Won"}])").status, 200);
  // A call that would write a lead, were the bytes around it or the name in
  // it accepted.
  auto lead = [&](std::string_view name) {
    // A body that would create a lead with this name if the bytes around it or the name were
    // accepted.
    return "{\"name\":\"" + create + "\",\"args\":[{\"BusinessName\":\"" + std::string(name) +
           "\",\"Status\":\"Won\"}]}";
  };
  // The stream reads a NUL as the end of input, so each body with a NUL is refused through the
  // trailing-bytes message.
  const std::string nul(1, '\0');
  const char* kTrailing = "invalid request body: The document root must not be followed by other";
  const char* kSurrogate = "invalid request body: The surrogate pair in string is invalid.";
  // Depth trace for the nesting cases: the body object is level 1 and args level 2, so Nested(62)
  // reaches 64 and passes parsing, while Nested(63) opens a 65th level and is refused. With 131072
  // bare brackets, the 65th bracket is at byte 64.
  const Case cases[] = {
      {"garbage", "not json", 400, "TypeError", "invalid request body"},
      {"trailing garbage", "{\"name\":\"x\",\"args\":[]} x", 400, "TypeError",
       "invalid request body"},
      {"NUL after the body", lead("Forged") + nul, 400, "TypeError", kTrailing},
      {"garbage after a NUL", lead("Forged") + nul + " garbage {{{", 400, "TypeError", kTrailing},
      {"number then NUL", "123" + nul, 400, "TypeError", kTrailing},
      {"partial byte-order mark EF", "\xEF" + lead("Forged"), 400, "TypeError",
       "invalid request body: Invalid value. (at byte 0)"},
      {"partial byte-order mark EF BB", "\xEF\xBB" + lead("Forged"), 400, "TypeError",
       "invalid request body: Invalid value. (at byte 0)"},
      {"whole byte-order mark", "\xEF\xBB\xBF" + lead("Forged"), 400, "TypeError",
       "invalid request body: Invalid value. (at byte 0)"},
      {"lone low surrogate", lead("\\udc00"), 400, "TypeError", kSurrogate},
      {"lone low surrogate inside text", lead("x\\udfffy"), 400, "TypeError", kSurrogate},
      {"lone high surrogate", lead("\\ud800"), 400, "TypeError", kSurrogate},
      {"pair in the wrong order", lead("\\udc00\\ud800"), 400, "TypeError", kSurrogate},
      {"lone surrogate in a key", "{\"name\":\"" + create + "\",\"args\":[{\"\\udc00\":\"\"}]}",
       400, "TypeError", kSurrogate},
      {"invalid UTF-8", "{\"name\":\"" + create + "\",\"args\":[{\"BusinessName\":\"\xff\"}]}", 400,
       "TypeError", "invalid request body"},
      {"body not an object", "[]", 400, "TypeError", "expected an object"},
      {"name missing", "{\"args\":[]}", 400, "TypeError", "\"name\" must be a string"},
      {"args not an array", "{\"name\":\"" + create + "\",\"args\":{}}", 400, "TypeError",
       "\"args\" must be an array"},
      {"unknown name", "{\"name\":\"korvalo/internal/lead.Handler.Nope\",\"args\":[]}", 404,
       "ReferenceError", "unknown operation \"korvalo/internal/lead.Handler.Nope\""},
      {"too many args", "{\"name\":\"" + create + "\",\"args\":[{},{}]}", 400, "TypeError",
       "CreateLead takes 1 argument, got 2"},
      {"array for object", "{\"name\":\"" + create + "\",\"args\":[[]]}", 400, "TypeError",
       "argument 1 of CreateLead must be an object, got array"},
      {"number for text", "{\"name\":\"" + create + "\",\"args\":[{\"Notes\":5}]}", 400,
       "TypeError", "key \"Notes\" must be a string or null, got number"},
      {"fractional id", "{\"name\":\"" + del + "\",\"args\":[1.5]}", 400, "TypeError",
       "argument 1 of DeleteLead must be an integer id"},
      {"id past int64", "{\"name\":\"" + del + "\",\"args\":[18446744073709551615]}", 400,
       "TypeError", "must be an integer id"},
      {"string id", "{\"name\":\"" + del + "\",\"args\":[\"1\"]}", 400, "TypeError",
       "must be an integer id, got string"},
      // Read as doubles, these would round to row 1, the smallest id, 0, 1000.
      {"id with a fraction that rounds away",
       "{\"name\":\"" + del + "\",\"args\":[1.0000000000000001]}", 400, "TypeError",
       "argument 1 of DeleteLead must be an integer id, got a number that is not one"},
      {"id one below int64", "{\"name\":\"" + del + "\",\"args\":[-9223372036854775809]}", 400,
       "TypeError", "must be an integer id"},
      {"id underflowing to zero", "{\"name\":\"" + del + "\",\"args\":[1e-400]}", 400, "TypeError",
       "must be an integer id"},
      {"id with an exponent", "{\"name\":\"" + del + "\",\"args\":[1e3]}", 400, "TypeError",
       "must be an integer id"},
      {"id written as 1.0", "{\"name\":\"" + del + "\",\"args\":[1.0]}", 400, "TypeError",
       "must be an integer id"},
      // No call nests deeper than 3; the reader stops at the bracket past 64
      // before building anything, however deep the body goes.
      {"nesting at the limit",
       "{\"name\":\"" + create + "\",\"args\":[" + Nested(62, "[", "]") + "]}", 400, "TypeError",
       "argument 1 of CreateLead must be an object, got array"},
      {"arrays past the limit",
       "{\"name\":\"" + create + "\",\"args\":[" + Nested(63, "[", "]") + "]}", 400, "TypeError",
       "invalid request body: nested deeper than 64 levels (at byte "},
      {"objects past the limit",
       "{\"name\":\"" + create + "\",\"args\":[" + Nested(63, "{\"a\":", "}") + "]}", 400,
       "TypeError", "nested deeper than 64 levels"},
      {"131072 open brackets", std::string(131072, '['), 400, "TypeError",
       "invalid request body: nested deeper than 64 levels (at byte 64)"},
      {"required null is empty", "{\"name\":\"" + create + "\",\"args\":[{\"BusinessName\":null}]}",
       500, "RuntimeError", "business_name is required"},
  };
  // Every answer must parse as an object with kind and message; the message is matched as a
  // substring.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = registry_.Handle(c.body);
    EXPECT_EQ(r.status, c.status) << r.body;
    rapidjson::Document d;
    d.Parse(r.body.c_str());
    ASSERT_TRUE(d.IsObject()) << r.body;
    EXPECT_STREQ(d["kind"].GetString(), c.kind);
    EXPECT_NE(std::string(d["message"].GetString()).find(c.message), std::string::npos) << r.body;
  }
  // Only the lead created before the cases remains.
  EXPECT_EQ(Scalar("SELECT group_concat(id) FROM leads"), "1");
  // The extremes of the 64-bit range are ids (of no row here).
  for (const char* id : {"-9223372036854775808", "9223372036854775807", "-0"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(registry_.Handle("{\"name\":\"" + del + "\",\"args\":[" + id + "]}").body, "null");
  }
  // These deletes removed nothing either.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM leads"), "1");
}

// Outside input is never echoed in full, and a body past the limit is
// refused before it is parsed.
TEST_F(BridgeTest, OversizedInputGetsBoundedErrors) {
  // The name is 30 bytes of prefix plus 1048576 bytes, 1048606 in all; the 404 message quotes its
  // first 200 bytes and then the full size.
  const std::string name = "korvalo/internal/lead.Handler." + std::string(1 << 20, 'x');
  auto r = registry_.Handle("{\"name\":\"" + name + "\",\"args\":[]}");
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, R"({"kind":"ReferenceError","message":"unknown operation \")" +
                        name.substr(0, 200) + R"x(\"... (1048606 bytes)"})x");

  // The Notes text alone is kMaxRequestBody bytes, so the whole body is over the limit and is
  // refused by size alone; kMaxRequestBody >> 20 is 32.
  std::string big = "{\"name\":\"" + std::string(kLeads) + "CreateLead\",\"args\":[{\"Notes\":\"" +
                    std::string(kMaxRequestBody, 'x') + "\"}]}";
  auto too_large = registry_.Handle(big);
  EXPECT_EQ(too_large.status, 400);
  EXPECT_EQ(too_large.body,
            R"({"kind":"TypeError","message":"invalid request body: larger than 32 MiB"})");
  // The oversized create wrote nothing.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM leads"), "0");
}

// A value outside a closed set is quoted in its error up to 200 bytes, on
// create and on update alike.
TEST_F(BridgeTest, EnumErrorsQuoteAtMostTheStartOfTheValue) {
  const std::string big(1 << 20, 'v');
  // The expected quote of the 1 MiB value: its first 200 bytes, then its full size.
  const std::string cut = "\"" + big.substr(0, 200) + "\"... (1048576 bytes)";
  const std::string job = R"("CompanyName":"Acme","Position":"Dev","AppliedDate":"2026-01-02")";
  struct Case {
    std::string_view prefix;
    const char* op;
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {kJobs, "CreateJobApplication", "[{" + job + R"(,"Status":")" + big + "\"}]",
       "status " + cut + " is not a valid status"},
      {kJobs, "UpdateJobApplication", "[1,{" + job + R"(,"Status":")" + big + "\"}]",
       "status " + cut + " is not a valid status"},
      {kJobs, "CreateJobApplication",
       "[{" + job + R"(,"Status":"Applied","Priority":")" + big + "\"}]",
       "priority " + cut + " is not a valid priority"},
      {kJobs, "CreateJobApplication",
       "[{" + job + R"(,"Status":"Applied","LocationType":")" + big + "\"}]",
       "location_type " + cut + " is not a valid location type"},
      {kJobs, "UpdateJobApplication",
       "[1,{" + job + R"(,"Status":"Applied","EmploymentType":")" + big + "\"}]",
       "employment_type " + cut + " is not a valid employment type"},
      {kRounds, "CreateInterviewRound", R"([1,{"RoundType":"Phone","Result":")" + big + "\"}]",
       "result " + cut + " is not a valid result"},
      {kRounds, "UpdateInterviewRound", R"([1,{"RoundType":"Phone","Result":")" + big + "\"}]",
       "result " + cut + " is not a valid result"},
      {kLeads, "CreateLead", R"([{"BusinessName":"B","Status":")" + big + "\"}]",
       "status " + cut + " is not a valid status"},
      {kLeads, "UpdateLead", R"([1,{"BusinessName":"B","Status":")" + big + "\"}]",
       "status " + cut + " is not a valid status"},
  };
  // Each failure is an operation failure, so 500, with the message compared in full.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + c.message.substr(0, 16));
    auto r = Call(c.prefix, c.op, c.args);
    EXPECT_EQ(r.status, 500);
    rapidjson::Document d;
    d.Parse(r.body.c_str());
    ASSERT_TRUE(d.IsObject()) << r.body.substr(0, 300);
    EXPECT_EQ(d["message"].GetString(), c.message);
    // The message stays short although the value is 1 MiB.
    EXPECT_LE(c.message.size(), 300u);
  }
}

TEST_F(BridgeTest, HugeTextRoundTrips) {
  // A 4 MiB text, under the request limit, must reach the column whole.
  std::string big(4 << 20, 'x');
  auto r = Call(kLeads, "CreateLead", "[{\"BusinessName\":\"" + big + "\",\"Status\":\"Won\"}]");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(Scalar("SELECT length(business_name) FROM leads"), std::to_string(big.size()));
}

TEST_F(BridgeTest, FailHookFailsKnownOperationsOnly) {
  // Fails only names ending in ListLeads; every other known operation runs as usual.
  registry_.SetFailHook([](std::string_view name) -> std::optional<std::string> {
    if (name.ends_with("ListLeads")) return "disk on fire";
    return std::nullopt;
  });
  auto r = Call(kLeads, "ListLeads", "[]");
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.body, R"({"kind":"RuntimeError","message":"disk on fire"})");
  EXPECT_EQ(Call(kJobs, "ListJobApplications", "[]").status, 200);
}

// A DBTX over the pool whose lists fail at their third row, as a read that
// breaks half-way through a table would.
class FailsAtThirdRow : public db::Runner {
 public:
  // Every call goes to inner_; only the query path of Run is changed.
  explicit FailsAtThirdRow(db::DBTX& inner) : inner_(&inner) {}
  Status Prepare(std::string_view sql) override { return inner_->Prepare(sql); }
  Status InImmediateTx(const std::function<Status(db::DBTX&)>& fn) override {
    return inner_->InImmediateTx(fn);
  }

 protected:
  Result<int64_t> Run(std::string_view sql, db::Params params, db::SqliteConnection::Mode mode,
                      const db::RowFn* on_row) override {
    using Mode = db::SqliteConnection::Mode;
    // Exec and single-row reads pass through unchanged, so creates and updates still work.
    if (mode == Mode::kExec) return inner_->Exec(sql, params);
    if (mode == Mode::kQueryRow) {
      if (auto s = inner_->QueryRow(sql, params, *on_row); !s) return std::unexpected(s.error());
      return 0;
    }
    // Counts rows across the query's callback calls.
    int rows = 0;
    auto s = inner_->Query(sql, params, [&](const db::Row& r) -> Status {
      // The third row returns the failure before on_row sees it, so exactly two rows have reached
      // the writer.
      if (++rows == 3) return Fail("disk I/O error");
      return (*on_row)(r);
    });
    if (!s) return std::unexpected(s.error());
    return 0;
  }

 private:
  db::DBTX* inner_;
};

// The rows a list wrote before its read failed never reach the body: the
// answer is the error alone.
TEST_F(BridgeTest, ListFailingAfterSomeRowsAnswersOnlyTheError) {
  // A Graph and Registry of its own over the failing runner; the rows still land in the fixture's
  // database.
  FailsAtThirdRow failing(*pool_);
  Graph graph(failing, dialogs_);
  Registry registry;
  graph.Register(registry);
  for (const char* name : {"first-lead", "second-lead", "third-lead"}) {
    auto r = registry.Handle(std::string(R"({"name":"korvalo/internal/lead.Handler.CreateLead",)") +
                             R"("args":[{"BusinessName":")" + name + R"(","Status":"Won"}]})");
    // Creates use exec and single-row reads, which pass through, so all three succeed.
    ASSERT_EQ(r.status, 200) << r.body;
  }
  // The writer holds two rows, but Handle answers the operation's error and drops the partial
  // body.
  auto r = registry.Handle(R"({"name":"korvalo/internal/lead.Handler.ListLeads","args":[]})");
  EXPECT_EQ(r.status, 500);
  // The operation puts "list leads: " before the runner's message.
  EXPECT_EQ(r.body, R"({"kind":"RuntimeError","message":"list leads: disk I/O error"})");
  // Two rows had been written when the third failed: the same list over the
  // pool itself holds all three.
  EXPECT_NE(Call(kLeads, "ListLeads", "[]").body.find("first-lead"), std::string::npos);
}

}  // namespace
}  // namespace korvalo::bridge
