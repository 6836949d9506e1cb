/*
 * Tests the export handler end to end. Each ExportTest gets a database from DbTest, a TestBackend
 * wired to its pool and to FakeDialogs, and an empty out folder. A test queues the picker's answer
 * with dialogs_.Answer, calls ExportToCSV or ExportLeadsCSV, then checks the returned folder or
 * error message, the message boxes shown since the last check, and the files on disk. NewBoxes
 * keeps a cursor, seen_, into the fake's message log, so each check sees only new boxes. One test
 * runs on a NoRows stub instead of a database and forks to give up root; another drives the
 * handler as JSON through a bridge Registry.
 */
#include "internal/export/handler.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "internal/bridge/registry.hpp"
#include "internal/db/open.hpp"
#include "internal/export/test_backend.hpp"
#include "internal/testing/db_test.hpp"
#include "internal/testing/fake_dialogs.hpp"
#include "internal/text/csv_reader.hpp"

namespace korvalo::csvexport {
namespace {

using platform::MessageKind;
using testing::FakeDialogs;
using testing::ReadFile;
using testing::TempDir;

// Header line of interview_rounds.csv; with no rounds the whole file is exactly this text, as the
// re-export test checks.
const std::string kRoundHeader =
    "id,job_application_id,round_type,round_date,result,notes,created_at\n";

// Replaces any existing file with content byte for byte; the temporary stream closes at the end of
// the statement, so the bytes are on disk before the next line runs.
void Write(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// Counts the direct entries of dir, files and folders alike, without recursing; tests use it to
// show the export leaves no extra or temporary file.
size_t EntryCount(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

using Backend = TestBackend;

class ExportTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // If the base setup failed fatally, stop before building the backend on its pool_.
    if (HasFatalFailure()) return;
    backend_ = std::make_unique<Backend>(*pool_, dialogs_);
    // out_ is the export target; it is created empty for every test.
    out_ = dir_.Path("out");
    std::filesystem::create_directory(out_);
  }

  // Goes through the real service so ids and stored fields are what the export will read; after a
  // recorded failure it returns 0 so the test can continue and report more.
  int64_t AddApp(std::string company, std::string applied) {
    jobapplication::CreateInput in;
    in.CompanyName = std::move(company);
    in.Position = "Dev";
    in.Status = "Applied";
    in.AppliedDate = std::move(applied);
    auto a = backend_->job_service.Create(in);
    EXPECT_TRUE(a) << a.error().message;
    return a ? a->ID : 0;
  }
  // Only the round type is set, so date, result and notes stay unset and show as empty CSV fields
  // (",Technical,,,,").
  void AddRound(int64_t app, std::string type) {
    interviewround::CreateInput in;
    in.RoundType = std::move(type);
    auto r = backend_->round_service.Create(app, in);
    EXPECT_TRUE(r) << r.error().message;
  }
  // Runs raw SQL, such as DROP TABLE, to make the handler's next query fail; a failed ASSERT here
  // returns only from this helper, not from the calling test.
  void Exec(const std::string& sql) {
    auto r = pool_->Exec(sql, {});
    ASSERT_TRUE(r) << r.error().message;
  }
  // Expects exactly one message box since the last call.
  void ExpectOneBox(MessageKind kind, const std::string& title, const std::string& text) {
    auto boxes = NewBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, kind);
    EXPECT_EQ(boxes[0].title, title);
    EXPECT_EQ(boxes[0].text, text);
  }
  // Returns the messages logged since the previous call and advances seen_, e.g. with 3 messages
  // logged and seen_ == 1 it returns the last two and sets seen_ to 3; calling it and discarding
  // the result starts a fresh window.
  std::vector<FakeDialogs::Message> NewBoxes() {
    auto all = dialogs_.messages();
    std::vector<FakeDialogs::Message> fresh(all.begin() + static_cast<long>(seen_), all.end());
    seen_ = all.size();
    return fresh;
  }

  std::string out_;
  FakeDialogs dialogs_;
  // How many dialogs_ messages NewBoxes has already handed out.
  size_t seen_ = 0;
  std::unique_ptr<Backend> backend_;
};

TEST_F(ExportTest, WritesBothFilesAndReports) {
  // A fixed umask of 022 makes 0644 the expected file mode below; the old mask is put back at the
  // end.
  const mode_t old_mask = ::umask(022);
  int64_t older = AddApp("Older", "2026-01-01");
  int64_t newer = AddApp("Newer", "2026-03-01");
  // Same applied date as newer but created later, so it has the higher id; its comma forces the
  // name to be written quoted.
  int64_t same_day = AddApp("Same day, later id", "2026-03-01");
  AddRound(newer, "HR");
  AddRound(older, "Technical");
  AddRound(newer, "Final");

  // The folder the fake picker returns on the next ExportToCSV.
  dialogs_.Answer(out_);
  auto r = backend_->handler.ExportToCSV();
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(*r, out_);
  EXPECT_EQ(dialogs_.titles(), std::vector<std::string>{"Choose export destination"});
  EXPECT_TRUE(dialogs_.filters().empty());  // a folder picker
  ExpectOneBox(MessageKind::kInfo, "Export complete",
               "Saved job_applications.csv and interview_rounds.csv to " + out_);

  // Applications: latest applied date first, then higher id; rounds by
  // application, then id.
  std::string apps = ReadFile(out_ + "/job_applications.csv");
  // Each row is found by a leading newline plus its id, so the match cannot land inside another
  // field.
  size_t p_same = apps.find("\n" + std::to_string(same_day) + ",\"Same day, later id\",Dev,");
  size_t p_newer = apps.find("\n" + std::to_string(newer) + ",Newer,Dev,");
  size_t p_older = apps.find("\n" + std::to_string(older) + ",Older,Dev,");
  ASSERT_NE(p_same, std::string::npos);
  ASSERT_NE(p_newer, std::string::npos);
  ASSERT_NE(p_older, std::string::npos);
  // same_day precedes newer (equal date, higher id), and newer precedes older (later date).
  EXPECT_LT(p_same, p_newer);
  EXPECT_LT(p_newer, p_older);
  std::string rounds = ReadFile(out_ + "/interview_rounds.csv");
  ASSERT_EQ(rounds.rfind(kRoundHeader, 0), 0u);
  // round_date, result and notes are unset, so three empty fields follow the type before
  // created_at.
  size_t p_tech = rounds.find("," + std::to_string(older) + ",Technical,,,,");
  size_t p_hr = rounds.find("," + std::to_string(newer) + ",HR,,,,");
  size_t p_final = rounds.find("," + std::to_string(newer) + ",Final,,,,");
  // Technical belongs to older, whose id is lower, so it comes first although it was created
  // second; HR precedes Final by its lower id.
  EXPECT_LT(p_tech, p_hr);
  EXPECT_LT(p_hr, p_final);
  EXPECT_NE(p_final, std::string::npos);

  // Both files must come out as 0644 under the 022 umask.
  for (const char* f : {"/job_applications.csv", "/interview_rounds.csv"}) {
    struct stat st {};
    ASSERT_EQ(::stat((out_ + f).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << f;
  }
  ::umask(old_mask);
}

TEST_F(ExportTest, ReExportReplacesBothFilesAndLeavesOthersAlone) {
  // other.txt is not the export's file and must survive; the stale 10000-byte job_applications.csv
  // must not leave a tail, or the header-only check below would fail.
  Write(out_ + "/other.txt", "keep me");
  Write(out_ + "/job_applications.csv", std::string(10000, 'x'));
  AddApp("Acme", "2026-01-01");
  dialogs_.Answer(out_);
  ASSERT_TRUE(backend_->handler.ExportToCSV());
  const std::string first = ReadFile(out_ + "/job_applications.csv");

  // No rounds were ever added, so interview_rounds.csv is header-only on both exports.
  Exec("DELETE FROM job_applications");
  dialogs_.Answer(out_);
  ASSERT_TRUE(backend_->handler.ExportToCSV());
  std::string apps = ReadFile(out_ + "/job_applications.csv");
  EXPECT_EQ(apps.find('\n'), apps.size() - 1);  // header only now
  EXPECT_LT(apps.size(), first.size());
  EXPECT_EQ(ReadFile(out_ + "/interview_rounds.csv"), kRoundHeader);
  EXPECT_EQ(ReadFile(out_ + "/other.txt"), "keep me");
  // Exactly other.txt and the two CSVs remain.
  EXPECT_EQ(EntryCount(out_), 3u);
}

TEST_F(ExportTest, FailurePaths) {
  const std::string missing = dir_.Path("no/such/folder");
  // For every case but the cancel, the box text is the returned error minus its outermost step
  // prefix, e.g. "write job_applications.csv: " or "list job applications: ".
  struct Case {
    const char* name;
    std::function<void()> setup;
    bool cancel;
    std::string folder;
    std::string error;
    std::string box;  // "" for no box
  };
  const Case cases[] = {
      {"cancelled picker", [] {}, true, "", "open folder picker: cancelled by user", ""},
      {"folder that does not exist", [] {}, false, missing,
       "write job_applications.csv: open " + missing +
           "/job_applications.csv: no such file or directory",
       "open " + missing + "/job_applications.csv: no such file or directory"},
      {"second file cannot be written",
       [&] { std::filesystem::create_directories(out_ + "/interview_rounds.csv/x"); }, false, out_,
       "write interview_rounds.csv: rename " + out_ + "/interview_rounds.csv: is a directory",
       "rename " + out_ + "/interview_rounds.csv: is a directory"},
      {"listing rounds fails", [&] { Exec("DROP TABLE interview_rounds"); }, false, out_,
       "list interview rounds: list all interview rounds: no such table: interview_rounds",
       "list all interview rounds: no such table: interview_rounds"},
      {"listing applications fails", [&] { Exec("DROP TABLE job_applications"); }, false, out_,
       "list job applications: list job applications: no such table: job_applications",
       "list job applications: no such table: job_applications"},
  };
  // The cases run in order on one database and one folder, so state carries over: the directory in
  // the way stays, and the rounds table is already gone when the applications table is dropped;
  // the last case still reports applications, so they are listed before rounds.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops boxes left by the previous case, so only this case's boxes are checked.
    NewBoxes();
    // Removes a first file that an earlier case may have written, so the exists check reflects
    // this case alone.
    std::filesystem::remove(out_ + "/job_applications.csv");
    c.setup();
    if (c.cancel) {
      dialogs_.Answer(std::nullopt);
    } else {
      dialogs_.Answer(c.folder);
    }
    auto r = backend_->handler.ExportToCSV();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, c.error);
    if (c.box.empty()) {
      EXPECT_TRUE(NewBoxes().empty());
    } else {
      ExpectOneBox(MessageKind::kError, "Export failed", c.box);
    }
    // Only a first file written before the second failed stays.
    bool first_written = std::string(c.name) == "second file cannot be written";
    EXPECT_EQ(std::filesystem::exists(out_ + "/job_applications.csv"), first_written);
  }
  EXPECT_EQ(EntryCount(out_), 1u);  // the folder in the way; no temporary file left
}

// Leads with hostile texts come back field for field through a CSV reader,
// in list order, with every column of the record.
TEST_F(ExportTest, LeadsRoundTripInListOrder) {
  // Names with commas, quotes, line breaks, a leading '=', a leading space and a backslash, each
  // also repeated in the notes.
  const std::vector<std::string> names = {"Plain",      "Comma, Inc",     "Say \"hi\"",
                                          "Two\nlines", "CR\r\nLF",       "=HYPERLINK(\"x\")",
                                          "=1+2",       " leading space", "\\."};
  for (const std::string& n : names) {
    lead::CreateInput in;
    in.BusinessName = n;
    in.Status = "Contacted";
    in.Notes = n + ", note";
    if (n == "Plain") in.Category = "";  // stored empty, written as an absent value is
    auto l = backend_->lead_service.Create(in);
    ASSERT_TRUE(l) << l.error().message;
  }
  // The expected rows come from the service's own List, so order and stored values, created_at
  // included, are whatever the export itself reads.
  auto leads = backend_->lead_service.List();
  ASSERT_TRUE(leads) << leads.error().message;

  dialogs_.Answer(out_);
  auto r = backend_->handler.ExportLeadsCSV();
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(*r, out_);
  EXPECT_EQ(dialogs_.titles(), std::vector<std::string>{"Choose export folder"});
  ExpectOneBox(MessageKind::kInfo, "Export complete", "Saved leads.csv to " + out_);

  const std::string data = ReadFile(out_ + "/leads.csv");
  text::CsvReader reader(data);
  std::vector<std::string> rec;
  // value_or(false) makes a reader error fail the assertion just as end of input would.
  ASSERT_TRUE(reader.Read(&rec).value_or(false));
  EXPECT_EQ(rec,
            (std::vector<std::string>{"id", "business_name", "category", "location",
                                      "contact_channel", "contact_handle", "source", "project_type",
                                      "status", "deal_value", "next_follow_up_date", "notes",
                                      "last_update_date", "created_at", "updated_at"}));
  // Unset optional columns are expected as empty fields.
  const auto opt = [](const NullableText& v) { return v.value_or(""); };
  for (const lead::Lead& l : *leads) {
    SCOPED_TRACE(l.BusinessName);
    ASSERT_TRUE(reader.Read(&rec).value_or(false));
    // A CR LF inside quotes is read back as LF by the reader's rules; the
    // file keeps the bytes as stored.
    std::string name = l.BusinessName;
    // Only the first CR LF is collapsed, as each name and note here holds at most one.
    if (auto p = name.find("\r\n"); p != std::string::npos) name.erase(p, 1);
    std::string notes = opt(l.Notes);
    if (auto p = notes.find("\r\n"); p != std::string::npos) notes.erase(p, 1);
    EXPECT_EQ(rec, (std::vector<std::string>{
                       std::to_string(l.ID), name, opt(l.Category), opt(l.Location),
                       opt(l.ContactChannel), opt(l.ContactHandle), opt(l.Source),
                       opt(l.ProjectType), l.Status, opt(l.DealValue), opt(l.NextFollowUpDate),
                       notes, opt(l.LastUpdateDate), l.CreatedAt, l.UpdatedAt}));
  }
  // After the last lead the reader must report end of input; value_or(true) makes a read error
  // fail too.
  EXPECT_FALSE(reader.Read(&rec).value_or(true));
  EXPECT_NE(data.find("\"CR\r\nLF\""), std::string::npos);
  // The quotes inside are doubled and the field is quoted.
  EXPECT_NE(data.find(",\"=HYPERLINK(\"\"x\"\")\","), std::string::npos);
  EXPECT_NE(data.find(",\"\\.\","), std::string::npos);
  EXPECT_NE(data.find(",=1+2,"), std::string::npos);  // no quoting rule applies
}

TEST_F(ExportTest, LeadsFailureAndCancel) {
  dialogs_.Answer(std::nullopt);
  auto cancelled = backend_->handler.ExportLeadsCSV();
  ASSERT_FALSE(cancelled);
  EXPECT_EQ(cancelled.error().message, "open folder picker: cancelled by user");
  EXPECT_TRUE(NewBoxes().empty());

  // An empty folder answer, unlike a cancel, returns success with an empty path and shows no box.
  dialogs_.Answer("");
  auto empty = backend_->handler.ExportLeadsCSV();
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");
  EXPECT_TRUE(NewBoxes().empty());

  // The list fails after a folder was chosen, and no file is created in out_.
  Exec("DROP TABLE leads");
  dialogs_.Answer(out_);
  auto failed = backend_->handler.ExportLeadsCSV();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "list leads: list leads: no such table: leads");
  ExpectOneBox(MessageKind::kError, "Export failed", "list leads: no such table: leads");
  EXPECT_EQ(EntryCount(out_), 0u);
}

// ExportToCSV treats an empty answer the same way: success, an empty result, and no message at
// all.
TEST_F(ExportTest, EmptyPathDoesNothing) {
  dialogs_.Answer("");
  auto r = backend_->handler.ExportToCSV();
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, "");
  EXPECT_TRUE(dialogs_.messages().empty());
}

// Answers every list with no rows, so the export needs no database file.
class NoRows : public db::DBTX {
 public:
  // Reports zero affected rows.
  Result<int64_t> Exec(std::string_view, db::Params) override { return 0; }
  // Succeeds without calling the row callback, so every list comes back empty.
  Status Query(std::string_view, db::Params, const db::RowFn&) override { return {}; }
  // Fails with the db::kNoRows text, so every single-row lookup sees no row.
  Status QueryRow(std::string_view, db::Params, const db::RowFn&) override {
    return Fail(std::string(db::kNoRows));
  }
  Status Prepare(std::string_view) override { return {}; }
  // Calls fn directly on this object; there is no real transaction.
  Status InImmediateTx(const std::function<Status(db::DBTX&)>& fn) override { return fn(*this); }
};

// Permission bits do not stop root, so as root the export runs in a child
// process that has given up root.
TEST(ExportUnwritableTest, FolderThatCannotBeWritten) {
  TempDir dir;
  const std::string ro = dir.Path("read-only");
  std::filesystem::create_directory(ro);
  // The parent is 0755 so the child can still reach ro after giving up root; ro at 0555 can be
  // read and searched but not written.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(ro.c_str(), 0555), 0);

  // Runs the whole export on the NoRows stub and folds the result and every box into one
  // "error|title|text" string, which a child process can send back through a pipe.
  auto run = [&ro]() {
    NoRows db;
    FakeDialogs dialogs;
    Backend backend(db, dialogs);
    dialogs.Answer(ro);
    auto r = backend.handler.ExportToCSV();
    std::string report = r ? "ok" : r.error().message;
    for (const auto& m : dialogs.messages()) report += "|" + m.title + "|" + m.text;
    return report;
  };

  std::string report;
  // Without root, permission bits already apply, so the export runs in this process.
  if (::geteuid() != 0) {
    report = run();
  } else {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      int rc = 1;
      // The group is changed before the user, as setgid is no longer permitted once the user id is
      // not root; if either call fails, the child exits 1 without writing anything.
      if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
        std::string out = run();
        // Exit code 0 only if the whole report went out in one write.
        rc = ::write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size()) ? 0 : 1;
      }
      ::_exit(rc);
    }
    ::close(fds[1]);
    // The read reaches EOF only once every write end is closed; the parent closed its own just
    // above, so EOF comes when the child exits.
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child failed: " << report;
  }
  // The export fails at opening the first file, both in the returned error and in the box, and ro
  // stays empty.
  const std::string reason = "open " + ro + "/job_applications.csv: permission denied";
  EXPECT_EQ(report, "write job_applications.csv: " + reason + "|Export failed|" + reason);
  EXPECT_EQ(EntryCount(ro), 0u);
}

TEST_F(ExportTest, BoundOperationJson) {
  bridge::Registry registry;
  // Register binds the handler's operations into the registry; the call below names ExportToCSV
  // with no arguments.
  backend_->handler.Register(registry);
  const std::string call = R"({"name":"korvalo/internal/export.Handler.ExportToCSV","args":[]})";
  dialogs_.Answer(out_);
  auto ok = registry.Handle(call);
  EXPECT_EQ(ok.status, 200);
  // Success is status 200 with the returned path as a JSON string; an empty path gives "".
  EXPECT_EQ(ok.body, "\"" + out_ + "\"");
  dialogs_.Answer("");
  EXPECT_EQ(registry.Handle(call).body, "\"\"");
  dialogs_.Answer(std::nullopt);
  auto cancelled = registry.Handle(call);
  // An error result becomes status 500 with kind RuntimeError and the error message.
  EXPECT_EQ(cancelled.status, 500);
  EXPECT_EQ(cancelled.body,
            R"({"kind":"RuntimeError","message":"open folder picker: cancelled by user"})");
}

}  // namespace
}  // namespace korvalo::csvexport
