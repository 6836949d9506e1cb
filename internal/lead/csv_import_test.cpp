/*
 * Tests the lead CSV import from both ends. Service::ImportCSV is checked for row numbering, skip
 * reasons, header refusals, stored values and database refusals. Handler::ImportLeadsFromCSV is
 * checked with fake dialogs for the file picker, its message boxes and its JSON through the bridge
 * registry. The ImportTest fixture pins the clock for each whole test and builds Queries and
 * Service over DbTest's pool. It also has helpers that write files into the test folder and read
 * stored leads back. Most case tables delete every lead before each case, so counts and names
 * start from zero.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "internal/bridge/registry.hpp"
#include "internal/db/open.hpp"
#include "internal/lead/handler.hpp"
#include "internal/lead/service.hpp"
#include "internal/sys/clock.hpp"
#include "internal/testing/db_test.hpp"
#include "internal/testing/fake_dialogs.hpp"

namespace korvalo::lead {
namespace {

using platform::MessageKind;
using testing::FakeDialogs;

// The one header line ImportCSV accepts; records after it are numbered from row 2.
const std::string kHeader =
    "business_name,category,location,contact_channel,contact_handle,source,project_type\n";
// The whole error text ImportCSV returns for any header that does not match.
const std::string kHeaderMessage =
    "csv header must be exactly: "
    "business_name,category,location,contact_channel,contact_handle,source,project_type";
// The CSV reader's parse error texts, which skip reasons and header errors end with.
const std::string kBare = "bare \" in non-quoted-field";
const std::string kQuote = "extraneous or missing \" in quoted-field";

// 2026-06-15T12:00:00Z: mid-day, so the local date is the 15th in any zone
// within twelve hours of UTC.
const sys::TimePoint kPinned{std::chrono::seconds(1781524800)};

class ImportTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Stops after a fatal failure in DbTest::SetUp instead of building queries and service over
    // it.
    if (HasFatalFailure()) return;
    queries_ = std::make_unique<Queries>(New(*pool_));
    service_ = std::make_unique<Service>(NewService(*queries_));
  }

  // Writes a file into the test folder and returns its path.
  std::string Write(const std::string& name, const std::string& content) {
    std::string path = dir_.Path(name);
    // Binary mode keeps "\r\n" and other bytes as written; the temporary stream is closed at the
    // end of this statement, before the path is used.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // The stored leads in list order (newest first).
  std::vector<Lead> Stored() {
    std::vector<int64_t> ids;
    // Each yields views, so only ids are gathered here and the full Lead is read by id below.
    auto s = service_->Each([&](const LeadView& l) -> Status {
      ids.push_back(l.ID);
      return {};
    });
    EXPECT_TRUE(s) << s.error().message;
    std::vector<Lead> leads;
    for (int64_t id : ids) {
      auto l = queries_->GetLead(id);
      EXPECT_TRUE(l) << l.error().message;
      if (l) leads.push_back(std::move(*l));
    }
    return leads;
  }
  // Business names in insertion order.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // Inserting at the front turns the newest-first list into insertion order: imports of A then B
    // list as B, A and give names A, B.
    for (const Lead& l : Stored()) names.insert(names.begin(), l.BusinessName);
    return names;
  }
  void Exec(const std::string& sql) {
    auto r = pool_->Exec(sql, {});
    ASSERT_TRUE(r) << r.error().message;
  }

  // A member, so the pin covers the whole test and sys::Today() inside and outside the import give
  // the same date.
  sys::ClockPin pin_{kPinned};
  std::unique_ptr<Queries> queries_;
  std::unique_ptr<Service> service_;
};

TEST_F(ImportTest, RecordsAndSkipReasons) {
  struct Case {
    const char* name;
    std::string csv;
    std::vector<std::string> imported;  // business names, in order
    std::vector<std::pair<int64_t, std::string>> skipped;
  };
  // Rows count records, not lines. Blank lines take no number, so "short,x" in the third case is
  // row 4. A multi-line field is one record, so "short" after it is row 3. A record that spans
  // lines gets "record on line N; " before its parse error. An unclosed quote reads on to the end
  // of the file, so the lines after it are never imported.
  const Case cases[] = {
      {"header only", kHeader, {}, {}},
      {"padded header names, CRLF lines",
       " business_name ,\tcategory,location\t,contact_channel,contact_handle, source,"
       "\xC2\xA0project_type\r\nAcme,,,,,,\r\n",
       {"Acme"},
       {}},
      {"blank lines are not rows",
       kHeader + "\nA,,,,,,\n\n\r\nB,,,,,,\nshort,x\n",
       {"A", "B"},
       {{4, "expected 7 columns"}}},
      {"column counts and empty names",
       kHeader + "six,,,,,\neight,,,,,,,\n   ,x,,,,,\n\xE3\x80\x80\t,,,,,,\nok,,,,,,\n",
       {"ok"},
       {{2, "expected 7 columns"},
        {3, "expected 7 columns"},
        {4, "business_name is required"},
        {5, "business_name is required"}}},
      {"a multi-line field counts as one row",
       kHeader + "\"Multi\nLine\",,,,,,\nshort\n",
       {"Multi\nLine"},
       {{3, "expected 7 columns"}}},
      {"a stray quote skips its record only",
       kHeader + "Bo\"b,,,,,,\nAfter,,,,,,\n",
       {"After"},
       {{2, "parse error on line 2, column 3: " + kBare}}},
      {"an unclosed quote takes the rest of the file",
       kHeader + "First,,,,,,\n\"Open,,,,,,\nLost,,,,,,\nLost too,,,,,,\n",
       {"First"},
       {{3, "record on line 3; parse error on line 5, column 16: " + kQuote}}},
      {"an unclosed quote on the last line",
       kHeader + "\"Open",
       {},
       {{2, "parse error on line 2, column 6: " + kQuote}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM leads");
    auto r = service_->ImportCSV(c.csv);
    // The call succeeds even when every record is skipped; only the header can make it fail.
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->Imported, static_cast<int64_t>(c.imported.size()));
    std::vector<std::pair<int64_t, std::string>> skipped;
    for (const auto& s : r->Skipped) skipped.emplace_back(s.Row, s.Reason);
    EXPECT_EQ(skipped, c.skipped);
    // Reading the table back shows that skipped rows wrote nothing.
    EXPECT_EQ(Names(), c.imported);
  }
}

TEST_F(ImportTest, HeaderFailuresWriteNothing) {
  struct Case {
    const char* name;
    std::string csv;
    std::string error;
  };
  // A file of blank lines has no header record, so it fails like an empty one. A byte-order mark
  // is not trimmed, and names compare case-sensitively, so both cases fail the match.
  const Case cases[] = {
      {"empty file", "", "read csv header: EOF"},
      {"only blank lines", "\n\r\n\n", "read csv header: EOF"},
      {"header cannot be parsed", "\"business_name,category\nAcme,,,,,,\n",
       "read csv header: record on line 1; parse error on line 2, column 12: " + kQuote},
      {"byte-order mark", "\xEF\xBB\xBF" + kHeader + "Acme,,,,,,\n", kHeaderMessage},
      {"case differs",
       "Business_Name,category,location,contact_channel,contact_handle,source,project_type\n"
       "Acme,,,,,,\n",
       kHeaderMessage},
      {"columns reordered",
       "category,business_name,location,contact_channel,contact_handle,source,project_type\n",
       kHeaderMessage},
      {"eighth column",
       "business_name,category,location,contact_channel,contact_handle,source,project_type,x\n",
       kHeaderMessage},
      {"six columns", "business_name,category,location,contact_channel,contact_handle,source\n",
       kHeaderMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = service_->ImportCSV(c.csv);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, c.error);
    // A header failure leaves the table untouched.
    EXPECT_TRUE(Stored().empty());
  }
}

TEST_F(ImportTest, StoredValues) {
  // Quoted fields unescape doubled quotes and are still trimmed. A field of spaces only becomes
  // null. A quoted CRLF is stored as a bare newline.
  std::string csv = kHeader +
                    "\"Smith, \"\"Bob\"\" & Co\",  Bakery  ,   ,\tEmail\t,"
                    "\" bob@example.com\",\xC2\xA0"
                    "Maps,\"Web\r\nsite\"\n";
  auto r = service_->ImportCSV(csv);
  ASSERT_TRUE(r) << r.error().message;
  ASSERT_EQ(r->Imported, 1);
  auto leads = Stored();
  ASSERT_EQ(leads.size(), 1u);
  const Lead& l = leads[0];
  EXPECT_EQ(l.BusinessName, "Smith, \"Bob\" & Co");
  EXPECT_EQ(l.Category, "Bakery");
  EXPECT_EQ(l.Location, std::nullopt);
  EXPECT_EQ(l.ContactChannel, "Email");
  EXPECT_EQ(l.ContactHandle, "bob@example.com");
  EXPECT_EQ(l.Source, "Maps");
  EXPECT_EQ(l.ProjectType, "Web\nsite");
  // Status comes from the import, not the file; columns the file lacks stay null.
  EXPECT_EQ(l.Status, "Scraped");
  EXPECT_EQ(l.DealValue, std::nullopt);
  EXPECT_EQ(l.NextFollowUpDate, std::nullopt);
  EXPECT_EQ(l.Notes, std::nullopt);
  EXPECT_EQ(l.LastUpdateDate, sys::Today());  // under the fixture's pin

  // No duplicate check: a second import adds every lead again.
  ASSERT_TRUE(service_->ImportCSV(csv));
  // Each import inserts again.
  EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(ImportTest, RefusedInsertsAreSkippedWithTheDatabaseMessage) {
  // Refuses only names starting with "Bad", so the neighbouring records show that each lead
  // commits on its own.
  Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON leads WHEN NEW.business_name LIKE 'Bad%' "
      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  auto r = service_->ImportCSV(kHeader + "Good,,,,,,\nBad one,,,,,,\nAlso good,,,,,,\n");
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->Imported, 2);
  ASSERT_EQ(r->Skipped.size(), 1u);
  // The database's message becomes the skip reason unchanged.
  EXPECT_EQ(*r->Skipped.begin(), (SkippedRow{3, "database or disk is full"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Good", "Also good"}));
}

TEST_F(ImportTest, HandlerPathsAndMessageBoxes) {
  // Row 2 A, row 3 too short, row 4 B, row 5 blank name: two imported, two skipped.
  const std::string good = Write("leads.csv", kHeader + "A,,,,,,\nshort\nB,,,,,,\n ,,,,,,\n");
  const std::string header_only = Write("empty.csv", kHeader);
  const std::string bad_header = Write("bad.csv", "name\nA\n");
  const std::string missing = dir_.Path("missing.csv");
  // The test folder itself, so reading the path fails as a directory.
  const std::string folder = dir_.Path();
  struct Case {
    const char* name;
    bool cancel;
    std::string path;
    std::string error;  // empty: success
    std::vector<FakeDialogs::Message> boxes;
    int64_t imported;
  };
  // A cancelled picker fails with no box, while an empty path succeeds with no box and no import.
  // A read or header failure shows its message in a box, and the returned error adds "read csv
  // file: " only for read failures.
  const Case cases[] = {
      {"cancelled picker", true, "", "open file picker: cancelled by user", {}, 0},
      {"empty path", false, "", "", {}, 0},
      {"file missing",
       false,
       missing,
       "read csv file: open " + missing + ": no such file or directory",
       {{MessageKind::kError, "Import failed", "open " + missing + ": no such file or directory"}},
       0},
      {"a folder",
       false,
       folder,
       "read csv file: read " + folder + ": is a directory",
       {{MessageKind::kError, "Import failed", "read " + folder + ": is a directory"}},
       0},
      {"header mismatch",
       false,
       bad_header,
       kHeaderMessage,
       {{MessageKind::kError, "Import failed", kHeaderMessage}},
       0},
      {"header only",
       false,
       header_only,
       "",
       {{MessageKind::kInfo, "Import complete", "Imported 0 leads."}},
       0},
      {"records skipped",
       false,
       good,
       "",
       {{MessageKind::kInfo, "Import complete",
         "Imported 2 leads. Skipped 2 rows:\nRow 3: expected 7 columns\n"
         "Row 5: business_name is required"}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM leads");
    FakeDialogs dialogs;
    Handler handler = NewHandler(*service_, dialogs);
    if (c.cancel) {
      // With no answer the fake picker reports a cancellation.
      dialogs.Answer(std::nullopt);
    } else {
      dialogs.Answer(c.path);
    }
    auto r = handler.ImportLeadsFromCSV();
    if (c.error.empty()) {
      ASSERT_TRUE(r) << r.error().message;
      EXPECT_EQ(r->Imported, c.imported);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().message, c.error);
    }
    // In every case the picker is opened exactly once, with this title and one CSV filter.
    EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"Choose CSV file to import"});
    ASSERT_EQ(dialogs.filters().size(), 1u);  // a file picker, not a folder picker
    EXPECT_EQ(dialogs.filters()[0].display_name, "CSV files");
    EXPECT_EQ(dialogs.filters()[0].pattern, "*.csv");
    auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(boxes[i].kind, c.boxes[i].kind);
      EXPECT_EQ(boxes[i].title, c.boxes[i].title);
      EXPECT_EQ(boxes[i].text, c.boxes[i].text);
    }
    // Failed paths store nothing; successful ones store what they report.
    EXPECT_EQ(static_cast<int64_t>(Stored().size()), c.imported);
  }
}

TEST_F(ImportTest, DatabaseRefusingEverythingStillReportsComplete) {
  // A trigger with no WHEN refuses every insert, yet the import counts as complete and reports
  // each row.
  Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON leads "
      "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
  FakeDialogs dialogs;
  Handler handler = NewHandler(*service_, dialogs);
  dialogs.Answer(Write("leads.csv", kHeader + "A,,,,,,\nB,,,,,,\n"));
  auto r = handler.ImportLeadsFromCSV();
  ASSERT_TRUE(r) << r.error().message;
  auto boxes = dialogs.messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].kind, MessageKind::kInfo);
  EXPECT_EQ(boxes[0].title, "Import complete");
  EXPECT_EQ(boxes[0].text,
            "Imported 0 leads. Skipped 2 rows:\nRow 2: database or disk is full\n"
            "Row 3: database or disk is full");
}

// The box lists the first 100 skipped rows and counts the rest in one line;
// the result keeps every one of them.
TEST_F(ImportTest, ReportListsAtMostTheFirst100SkippedRows) {
  // For 250 bad rows the box lists rows 2 through 101 and then "…and 150 more rows skipped."; for
  // 100 there is no trailing line.
  for (int n : {100, 101, 250}) {
    SCOPED_TRACE(n);
    std::string csv = kHeader;
    for (int i = 0; i < n; ++i) csv += "x\n";
    FakeDialogs dialogs;
    Handler handler = NewHandler(*service_, dialogs);
    dialogs.Answer(Write("bad.csv", csv));
    auto r = handler.ImportLeadsFromCSV();
    ASSERT_TRUE(r) << r.error().message;
    // The result keeps every skipped row, whatever the box shows.
    EXPECT_EQ(r->Skipped.size(), static_cast<size_t>(n));
    std::string want = "Imported 0 leads. Skipped " + std::to_string(n) + " rows:";
    for (int row = 2; row <= std::min(n, 100) + 1; ++row) {
      want += "\nRow " + std::to_string(row) + ": expected 7 columns";
    }
    if (n > 100) want += "\n…and " + std::to_string(n - 100) + " more rows skipped.";
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, want);
  }
}

TEST_F(ImportTest, BoundOperationJson) {
  FakeDialogs dialogs;
  Handler handler = NewHandler(*service_, dialogs);
  bridge::Registry registry;
  handler.Register(registry);
  // The full bound name is the handler prefix plus the method; the method takes no arguments.
  const std::string call =
      R"({"name":"korvalo/internal/lead.Handler.ImportLeadsFromCSV","args":[]})";

  dialogs.Answer(Write("a.csv", kHeader + "A,,,,,,\n"));
  auto ok = registry.Handle(call);
  EXPECT_EQ(ok.status, 200);
  // An empty skip list is written as null, not as an empty array.
  EXPECT_EQ(ok.body, R"({"Imported":1,"Skipped":null})");

  dialogs.Answer(Write("b.csv", kHeader + "x\n"));
  auto skipped = registry.Handle(call);
  EXPECT_EQ(skipped.status, 200);
  EXPECT_EQ(skipped.body, R"({"Imported":0,"Skipped":[{"Row":2,"Reason":"expected 7 columns"}]})");

  dialogs.Answer(std::nullopt);
  auto cancelled = registry.Handle(call);
  // A failed call returns status 500 with an error kind and the wrapped message.
  EXPECT_EQ(cancelled.status, 500);
  EXPECT_EQ(cancelled.body,
            R"({"kind":"RuntimeError","message":"open file picker: cancelled by user"})");
}

}  // namespace
}  // namespace korvalo::lead
