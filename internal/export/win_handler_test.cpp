// The export on Windows: a folder under a non-ASCII user name, the files'
// bytes as on every system, and a file held open by another program while
// the export replaces it.
#include <gtest/gtest.h>
#include <windows.h>
// <windows.h> names these as macros for its own A/W calls; ours are meant.
#undef CopyFile
#undef ReplaceFile

#include <memory>
#include <string>

#include "internal/export/handler.hpp"
#include "internal/export/test_backend.hpp"
#include "internal/sys/file.hpp"
#include "internal/sys/win_utf16.hpp"
#include "internal/testing/db_test.hpp"
#include "internal/testing/fake_dialogs.hpp"

namespace korvalo::csvexport {
namespace {

using platform::MessageKind;

using Backend = TestBackend;

class WinExportTest : public testing::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    backend_ = std::make_unique<Backend>(*pool_, dialogs_);
    out_ = dir_.Path("\u5c71\u7530\\Documents\\J\u00fcrgen's exports");
    ASSERT_TRUE(sys::MakeDirs(out_, 0755));
    jobapplication::CreateInput in;
    in.CompanyName = "Acme, \"Global\"";
    in.Position = "Dev";
    in.Status = "Applied";
    in.AppliedDate = "2026-03-01";
    in.Notes = "line one\nline two";
    auto a = backend_->job_service.Create(in);
    ASSERT_TRUE(a) << a.error().message;
    app_id_ = a->ID;
  }

  testing::FakeDialogs dialogs_;
  std::unique_ptr<Backend> backend_;
  std::string out_;
  int64_t app_id_ = 0;
};

TEST_F(WinExportTest, WritesIntoANonAsciiFolderWithTheFormatsLineEnds) {
  dialogs_.Answer(out_);
  auto r = backend_->handler.ExportToCSV();
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(*r, out_);
  auto apps = sys::ReadFile(out_ + "\\job_applications.csv");
  ASSERT_TRUE(apps) << apps.error().message;
  // Quoted fields and line ends exactly as on Linux: no "\r" is added.
  const std::string row = std::to_string(app_id_) + ",\"Acme, \"\"Global\"\"\",Dev,";
  EXPECT_NE(apps->find("\n" + row), std::string::npos) << *apps;
  EXPECT_NE(apps->find("\"line one\nline two\""), std::string::npos) << *apps;
  EXPECT_EQ(apps->find('\r'), std::string::npos);
  EXPECT_EQ(sys::ReadFile(out_ + "\\interview_rounds.csv").value(),
            "id,job_application_id,round_type,round_date,result,notes,created_at\n");
}

TEST_F(WinExportTest, FileHeldOpenFailsClearlyAndStaysIntact) {
  dialogs_.Answer(out_);
  ASSERT_TRUE(backend_->handler.ExportToCSV());
  const std::string rounds = out_ + "\\interview_rounds.csv";
  const std::string earlier = sys::ReadFile(rounds).value();

  // Open as a spreadsheet holds it: readable by others, not replaceable.
  // Sharing rules apply per handle, so this process's handle stands for
  // another program's.
  HANDLE held =
      ::CreateFileW(sys::Utf8ToWide(rounds).value().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  interviewround::CreateInput round;
  round.RoundType = "HR";
  ASSERT_TRUE(backend_->round_service.Create(app_id_, round));
  dialogs_.Answer(out_);
  auto r = backend_->handler.ExportToCSV();
  ::CloseHandle(held);

  ASSERT_FALSE(r);
  const std::string prefix = "write interview_rounds.csv: rename " + rounds + ": ";
  EXPECT_TRUE(r.error().message.starts_with(prefix)) << r.error().message;
  EXPECT_GT(r.error().message.size(), prefix.size());
  auto boxes = dialogs_.messages();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].kind, MessageKind::kError);
  EXPECT_EQ(boxes[1].title, "Export failed");
  EXPECT_EQ("write interview_rounds.csv: " + boxes[1].text, r.error().message);
  EXPECT_EQ(sys::ReadFile(rounds).value(), earlier);
}

}  // namespace
}  // namespace korvalo::csvexport
