#include "internal/lead/import_progress.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "internal/bridge/registry.hpp"
#include "internal/lead/handler.hpp"
#include "internal/testing/db_test.hpp"
#include "internal/testing/fake_dialogs.hpp"

namespace korvalo::lead {

void PrintTo(const Progress& p, std::ostream* os) {
  *os << "{running " << p.Running << ", done " << p.RowsDone << "/" << p.RowsTotal << ", imported "
      << p.Imported << ", skipped " << p.Skipped << "}";
}

namespace {

using testing::FakeDialogs;

const std::string kHeader =
    "business_name,category,location,contact_channel,contact_handle,source,project_type\n";

TEST(CountRecords, CountsRecordsAsTheImportNumbersThem) {
  struct Case {
    const char* name;
    std::string data;
    int64_t want;
  };
  const Case cases[] = {
      {"empty file", "", 0},
      {"header only", kHeader, 0},
      {"blank lines are not records", kHeader + "\nA,,,,,,\n\n\nB,,,,,,", 2},
      {"a quoted field over lines counts once", kHeader + "\"A\nstill A\",,,,,,\r\nB,,,,,,\n", 2},
      {"a refused record counts", kHeader + "A\"x,,,,,,\nB,,,,,,\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountRecordsAfterHeader(c.data), c.want);
  }
}

class ProgressTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    queries_ = std::make_unique<Queries>(New(*pool_));
    service_ = std::make_unique<Service>(NewService(*queries_));
  }
  std::string Write(const std::string& content) {
    std::string path = dir_.Path("leads.csv");
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  int64_t Count() {
    auto list = service_->List();
    EXPECT_TRUE(list) << list.error().message;
    return list ? static_cast<int64_t>(list->size()) : -1;
  }
  std::unique_ptr<Queries> queries_;
  std::unique_ptr<Service> service_;
};

// The counts as seen between rows: rows done advance one record at a time,
// the total is known from the start, a multi-line quoted record counts once,
// and the last answer after the call says the import is over.
TEST_F(ProgressTest, CountsBetweenRows) {
  FakeDialogs dialogs;
  Handler handler = NewHandler(*service_, dialogs);
  EXPECT_EQ(handler.ImportProgress().value(), Progress{});  // nothing ran yet

  std::vector<Progress> seen;
  handler.before_record = [&] { seen.push_back(handler.ImportProgress().value()); };
  dialogs.Answer(Write(kHeader + "A,,,,,,\n\"B\nsecond line\",,,,,,\nshort\n\nD,,,,,,\n"));
  auto r = handler.ImportLeadsFromCSV();
  ASSERT_TRUE(r) << r.error().message;

  const std::vector<Progress> want = {
      {true, 0, 4, 0, 0}, {true, 1, 4, 1, 0}, {true, 2, 4, 2, 0},
      {true, 3, 4, 2, 1}, {true, 4, 4, 3, 1},  // before the read that finds the end
  };
  EXPECT_EQ(seen, want);
  EXPECT_EQ(handler.ImportProgress().value(), (Progress{false, 4, 4, 3, 1}));
  EXPECT_EQ(dialogs.messages().back().text,
            "Imported 3 leads. Skipped 1 rows:\nRow 4: expected 7 columns");
}

// The hook before an import (the database snapshot) runs once the file is
// read and before the first row; when it fails the import does not start.
TEST_F(ProgressTest, BeforeImportRunsFirstAndItsFailureStopsTheImport) {
  FakeDialogs dialogs;
  Handler handler = NewHandler(*service_, dialogs);
  std::vector<int64_t> rows_at_hook;
  handler.before_import = [&]() -> Status {
    rows_at_hook.push_back(Count());
    return {};
  };
  dialogs.Answer(Write(kHeader + "A,,,,,,\nB,,,,,,\n"));
  ASSERT_TRUE(handler.ImportLeadsFromCSV());
  EXPECT_EQ(rows_at_hook, std::vector<int64_t>{0});
  EXPECT_EQ(Count(), 2);

  handler.before_import = [] { return Status(Fail("create backup: disk full")); };
  dialogs.Answer(Write(kHeader + "C,,,,,,\n"));
  auto r = handler.ImportLeadsFromCSV();
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, "back up before import: create backup: disk full");
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(dialogs.messages().back().title, "Import failed");
  EXPECT_EQ(dialogs.messages().back().text, "back up before import: create backup: disk full");
}

// A stop between rows keeps the rows before it and reports where it ended;
// stopping again, or with nothing running, changes nothing.
TEST_F(ProgressTest, StopBetweenRows) {
  FakeDialogs dialogs;
  Handler handler = NewHandler(*service_, dialogs);
  EXPECT_TRUE(handler.StopImport());  // nothing running: nothing happens

  int records = 0;
  handler.before_record = [&] {
    if (++records == 3) {  // after rows 2 and 3
      EXPECT_TRUE(handler.StopImport());
      EXPECT_TRUE(handler.StopImport());
    }
  };
  dialogs.Answer(Write(kHeader + "A,,,,,,\nx\nC,,,,,,\nD,,,,,,\n"));
  auto r = handler.ImportLeadsFromCSV();
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r->Imported, 1);
  EXPECT_EQ(Count(), 1);
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].title, "Import complete");
  EXPECT_EQ(dialogs.messages()[0].text,
            "Imported 1 leads. Skipped 1 rows:\nRow 3: expected 7 columns\n"
            "Stopped after row 3.");
  EXPECT_EQ(handler.ImportProgress().value(), (Progress{false, 2, 4, 1, 1}));

  // The stop belonged to that import: the next one runs to its end, and the
  // result's JSON keeps its two keys.
  handler.before_record = nullptr;
  bridge::Registry registry;
  handler.Register(registry);
  dialogs.Answer(Write(kHeader + "E,,,,,,\n"));
  auto call =
      registry.Handle(R"({"name":"korvalo/internal/lead.Handler.ImportLeadsFromCSV","args":[]})");
  EXPECT_EQ(call.body, R"({"Imported":1,"Skipped":null})");
  EXPECT_EQ(Count(), 2);
  auto progress =
      registry.Handle(R"({"name":"korvalo/internal/lead.Handler.ImportProgress","args":[]})");
  EXPECT_EQ(progress.status, 200);
  EXPECT_EQ(progress.body,
            R"({"running":false,"rows_done":1,"rows_total":1,"imported":1,"skipped":0})");
  auto stop = registry.Handle(R"({"name":"korvalo/internal/lead.Handler.StopImport","args":[]})");
  EXPECT_EQ(stop.status, 200);
  EXPECT_EQ(stop.body, "null");
}

}  // namespace
}  // namespace korvalo::lead
