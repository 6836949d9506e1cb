/*
 * Tests the live calendar against a test database, with every handler registered. SetUp builds a
 * Graph over the pool and registers it in registry_, and Call drives operations through
 * registry_.Handle, as a request would. The watched tests build a LiveCalendar, hook it with
 * Watch, make changes, and call Flush so that the delayed rewrite has finished before the file is
 * read. Other tests check ChangesRecords on qualified names and check the calendar export's
 * results and message boxes.
 */
#include "internal/export/live_calendar.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "graph.hpp"
#include "internal/bridge/registry.hpp"
#include "internal/export/handler.hpp"
#include "internal/testing/db_test.hpp"
#include "internal/testing/fake_dialogs.hpp"

namespace korvalo::csvexport {
namespace {

using platform::MessageKind;

class LiveCalendarTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A fatal failure in the base SetUp leaves no usable pool, so the Graph is not built.
    if (HasFatalFailure()) return;
    graph_ = std::make_unique<Graph>(*pool_, dialogs_);
    graph_->Register(registry_);
  }

  // Calls a bound operation; returns the reply body, expecting status 200.
  std::string Call(std::string_view op, std::string_view args) {
    // The doubled braces are format escapes, and args is a JSON array of the operation's
    // positional arguments.
    bridge::Response r = registry_.Handle(
        fmt::format(R"({{"name":"korvalo/internal/{}","args":{}}})", op, args));
    EXPECT_EQ(r.status, 200) << r.body;
    return r.body;
  }

  // next_action is inserted as raw JSON, so callers pass either a quoted date or null.
  static std::string App(std::string_view next_action) {
    return fmt::format(
        R"({{"CompanyName":"Acme","Position":"Dev","Status":"Applied",)"
        R"("AppliedDate":"2026-01-02","NextActionDate":{}}})",
        next_action);
  }

  testing::FakeDialogs dialogs_;
  std::unique_ptr<Graph> graph_;
  bridge::Registry registry_;
};

TEST_F(LiveCalendarTest, EveryChangeRewritesTheFile) {
  LiveCalendar live(graph_->job_service, graph_->round_service, graph_->lead_service,
                    dir_.Path("korvalo/korvalo.ics"));
  live.Watch(registry_);
  // The start-up rewrite runs directly. With no records stored, the file has no events.
  ASSERT_TRUE(live.RecordsChanged());  // start-up
  EXPECT_EQ(testing::ReadFile(live.path()).find("BEGIN:VEVENT"), std::string::npos);

  Call("jobapplication.Handler.CreateJobApplication", "[" + App(R"("2026-02-10")") + "]");
  // Flush cuts the 750 ms delay short and returns once the rewrite is on disk.
  live.Flush();
  std::string ics = testing::ReadFile(live.path());
  EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20260210\r\n"), std::string::npos) << ics;

  // The update keeps record id 1, so the same UID now carries the new date, and the old date is
  // gone.
  Call("jobapplication.Handler.UpdateJobApplication", "[1," + App(R"("2026-02-12")") + "]");
  live.Flush();
  ics = testing::ReadFile(live.path());
  EXPECT_EQ(ics.find("20260210"), std::string::npos) << ics;
  EXPECT_NE(ics.find("UID:application-1-next-action@korvalo\r\n"), std::string::npos);
  EXPECT_NE(ics.find("DTSTART;VALUE=DATE:20260212\r\n"), std::string::npos) << ics;

  Call("interviewround.Handler.CreateInterviewRound",
       R"([1,{"RoundType":"Technical","RoundDate":"2026-02-20"}])");
  live.Flush();
  EXPECT_NE(testing::ReadFile(live.path()).find("UID:round-1@korvalo"), std::string::npos);

  // Reads leave the file alone; a delete takes the application and its rounds.
  std::filesystem::remove(testing::FsPath(live.path()));
  Call("jobapplication.Handler.ListJobApplications", "[]");
  live.Flush();
  EXPECT_FALSE(std::filesystem::exists(testing::FsPath(live.path())));
  // After the delete, no event is left, neither the next action nor the round under application 1.
  Call("jobapplication.Handler.DeleteJobApplication", "[1]");
  live.Flush();
  EXPECT_EQ(testing::ReadFile(live.path()).find("BEGIN:VEVENT"), std::string::npos);
}

TEST_F(LiveCalendarTest, AFailedRewriteLeavesTheChangeDoneAndIsLoggedOnce) {
  LiveCalendar live(graph_->job_service, graph_->round_service, graph_->lead_service,
                    dir_.Path("gone/korvalo.ics"));
  live.Watch(registry_);
  ::testing::internal::CaptureStderr();
  Call("jobapplication.Handler.CreateJobApplication", "[" + App(R"("2026-02-10")") + "]");
  live.Flush();
  // The second change fails again, but failing_ is still set, so it adds no log line.
  Call("jobapplication.Handler.CreateJobApplication", "[" + App("null") + "]");
  live.Flush();
  std::string log = ::testing::internal::GetCapturedStderr();
  // Both creates are stored even though each rewrite failed.
  EXPECT_EQ(Scalar("SELECT count(*) FROM job_applications"), "2");
  EXPECT_NE(log.find(" update calendar file: open "), std::string::npos) << log;
  EXPECT_NE(log.find("korvalo.ics"), std::string::npos) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(LiveCalendarTest, AChangeRepliesBeforeTheRewriteWhichTheEndStillWrites) {
  const std::string path = dir_.Path("korvalo/korvalo.ics");
  {
    LiveCalendar live(graph_->job_service, graph_->round_service, graph_->lead_service, path,
                      std::chrono::hours(1));
    live.Watch(registry_);
    Call("jobapplication.Handler.CreateJobApplication", "[" + App(R"("2026-02-10")") + "]");
    // The reply has arrived while the rewrite is still waiting.
    EXPECT_FALSE(std::filesystem::exists(testing::FsPath(path)));
  }
  // Leaving the scope ran the pending rewrite.
  EXPECT_NE(testing::ReadFile(path).find("DTSTART;VALUE=DATE:20260210\r\n"), std::string::npos);
}

TEST(LiveCalendar, ChangesRecords) {
  struct Case {
    const char* op;
    bool want;
  };
  // RestoreBackup matches by prefix, ImportProgress is polled and excluded, and ExportCalendar and
  // ListLeads start with none of the verbs.
  const Case cases[] = {
      {"korvalo/internal/lead.Handler.CreateLead", true},
      {"korvalo/internal/interviewround.Handler.UpdateInterviewRound", true},
      {"korvalo/internal/jobapplication.Handler.DeleteJobApplication", true},
      {"korvalo/internal/lead.Handler.ImportLeadsFromCSV", true},
      {"korvalo/internal/backup.Handler.RestoreBackup", true},
      {"korvalo/internal/lead.Handler.ImportProgress", false},
      {"korvalo/internal/lead.Handler.ListLeads", false},
      {"korvalo/internal/export.Handler.ExportCalendar", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    EXPECT_EQ(LiveCalendar::ChangesRecords(c.op), c.want);
  }
}

TEST_F(LiveCalendarTest, ExportCalendarMessages) {
  Call("jobapplication.Handler.CreateJobApplication", "[" + App(R"("2026-02-10")") + "]");
  const std::string out = dir_.Path("out");
  std::filesystem::create_directory(testing::FsPath(out));

  // A cancelled dialog fails without showing any message box.
  dialogs_.Answer(std::nullopt);  // cancelled: nothing at all
  EXPECT_FALSE(graph_->export_handler.ExportCalendar());
  EXPECT_TRUE(dialogs_.messages().empty());

  dialogs_.Answer(out);
  auto done = graph_->export_handler.ExportCalendar();
  ASSERT_TRUE(done) << done.error().message;
  std::string ics = testing::ReadFile(out + "/korvalo-calendar.ics");
  EXPECT_TRUE(ics.starts_with("BEGIN:VCALENDAR\r\n"));
  EXPECT_NE(ics.find("UID:application-1-next-action@korvalo"), std::string::npos);

  // A folder that does not exist makes the write fail at open.
  dialogs_.Answer(out + "/missing");
  auto failed = graph_->export_handler.ExportCalendar();
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().message.starts_with("write korvalo-calendar.ics: open "))
      << failed.error().message;

  auto boxes = dialogs_.messages();
  // Two boxes: one for the success and one for the failure; the cancel showed none.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].kind, MessageKind::kInfo);
  EXPECT_EQ(boxes[0].title, "Export complete");
  EXPECT_EQ(boxes[0].text, "Saved korvalo-calendar.ics to " + out);
  EXPECT_EQ(boxes[1].kind, MessageKind::kError);
  EXPECT_EQ(boxes[1].title, "Export failed");
  // The box shows the error without its "write korvalo-calendar.ics: " prefix.
  EXPECT_EQ("write korvalo-calendar.ics: " + boxes[1].text, failed.error().message);
}

}  // namespace
}  // namespace korvalo::csvexport
