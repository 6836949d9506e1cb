// The file calls on Windows: UTF-8 paths with any characters, paths past the
// 260-character limit, a target held open by another program, and the
// system's own wording of errors.
#include <gtest/gtest.h>
#include <windows.h>
// <windows.h> names these as macros for its own A/W calls; ours are meant.
#undef CopyFile
#undef ReplaceFile

#include <filesystem>
#include <string>

#include "internal/sys/file.hpp"
#include "internal/sys/win_utf16.hpp"
#include "internal/testing/db_test.hpp"

namespace korvalo::sys {
namespace {

using testing::TempDir;

// The entries of dir, through the wide calls (std::filesystem stops at the
// 260-character limit here).
size_t EntryCount(const std::string& dir) {
  WIN32_FIND_DATAW found;
  HANDLE h = ::FindFirstFileW(WidePath(dir + "\\*").value().c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return 0;
  size_t n = 0;
  do {
    std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") ++n;
  } while (::FindNextFileW(h, &found));
  ::FindClose(h);
  return n;
}

// Every file call on one folder: made, written, replaced, read, copied, found.
void RoundTrip(const std::string& dir) {
  ASSERT_TRUE(MakeDirs(dir, 0755)) << dir;
  const std::string file = JoinPath(dir, "job_applications.csv");
  ASSERT_TRUE(ReplaceFile(file, "first\r\n"));
  auto replaced = ReplaceFile(file, "Company,Role\r\nAcme,\"Dev, Sr\"\r\n");
  ASSERT_TRUE(replaced) << replaced.error().message;
  EXPECT_EQ(ReadFile(file).value(), "Company,Role\r\nAcme,\"Dev, Sr\"\r\n");
  ASSERT_TRUE(CopyFile(file, file + ".bak"));
  EXPECT_EQ(ReadFile(file + ".bak").value(), "Company,Role\r\nAcme,\"Dev, Sr\"\r\n");
  EXPECT_TRUE(PathExists(file).value());
  EXPECT_FALSE(PathExists(file + ".nope").value());
  EXPECT_EQ(EntryCount(dir), 2u);  // no temporary file left behind
}

TEST(WinFileTest, NonAsciiFolders) {
  TempDir tmp;
  for (const char* user : {"J\u00fcrgen", "\u5c71\u7530", "Zo\u00eb \U0001F600"}) {
    SCOPED_TRACE(user);
    const std::string dir = tmp.Path(std::string(user) + "/AppData/Roaming/korvalo");
    RoundTrip(dir);
    // The name on disk is the UTF-16 form of the UTF-8 name, not an ANSI guess.
    std::wstring wide = Utf8ToWide(tmp.Path(user)).value();
    for (wchar_t& c : wide) c = c == L'/' ? L'\\' : c;
    DWORD attrs = ::GetFileAttributesW(wide.c_str());
    ASSERT_NE(attrs, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attrs & FILE_ATTRIBUTE_DIRECTORY);
  }
}

TEST(WinFileTest, PathsPastTheLengthLimit) {
  TempDir tmp;
  std::string dir = tmp.Path();
  while (dir.size() < 300) dir += "\\a-rather-long-folder-name-for-the-limit";
  RoundTrip(dir);
  EXPECT_GT(JoinPath(dir, "job_applications.csv.bak").size(), 300u);
}

TEST(WinFileTest, ReplaceFailsWhileTheTargetIsHeldOpen) {
  TempDir tmp;
  const std::string file = tmp.Path("interview_rounds.csv");
  ASSERT_TRUE(ReplaceFile(file, "earlier\r\n"));
  // Held the way an editor or a spreadsheet holds a file it has open: others
  // may read it but not delete or rename over it. Sharing rules apply per
  // handle, so a handle of this process stands for another program's.
  std::wstring wide = Utf8ToWide(file).value();
  HANDLE held = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  auto r = ReplaceFile(file, "later\r\n");
  ::CloseHandle(held);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.error().message.starts_with("rename " + file + ": ")) << r.error().message;
  EXPECT_GT(r.error().message.size(), ("rename " + file + ": ").size());
  EXPECT_EQ(ReadFile(file).value(), "earlier\r\n");
  EXPECT_EQ(EntryCount(tmp.Path()), 1u);
  // Once the other program lets go, the same call goes through.
  ASSERT_TRUE(ReplaceFile(file, "later\r\n"));
  EXPECT_EQ(ReadFile(file).value(), "later\r\n");
}

TEST(WinFileTest, ErrorsCarryTheSystemsMessage) {
  TempDir tmp;
  const std::string missing = tmp.Path("nope.csv");
  auto r = ReadFile(missing);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message, WinError("open", missing, ERROR_FILE_NOT_FOUND).message);
  EXPECT_NE(r.error().message.find(": "), std::string::npos);
  EXPECT_NE(r.error().message.back(), '\n');

  auto folder = ReadFile(tmp.Path());
  ASSERT_FALSE(folder);
  EXPECT_TRUE(folder.error().message.starts_with("read " + tmp.Path() + ": "))
      << folder.error().message;

  auto no_dir = ReplaceFile(tmp.Path("missing/out.csv"), "x");
  ASSERT_FALSE(no_dir);
  EXPECT_EQ(no_dir.error().message,
            WinError("open", tmp.Path("missing/out.csv"), ERROR_PATH_NOT_FOUND).message);

  ASSERT_TRUE(ReplaceFile(tmp.Path("file"), "x"));
  auto blocked = MakeDirs(tmp.Path("file/sub"), 0755);
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().message, "mkdir " + tmp.Path("file") + ": not a directory");

  // Invalid UTF-8 is refused, never turned into some other name.
  auto bad = ReadFile(tmp.Path("bad\xff.csv"));
  ASSERT_FALSE(bad);
  EXPECT_TRUE(bad.error().message.starts_with("open ")) << bad.error().message;
}

TEST(WinFileTest, PathsSplitAndJoinOnBothSeparators) {
  struct Case {
    const char* path;
    const char* dir;
  };
  const Case cases[] = {
      {"C:\\Users\\a\\korvalo.db", "C:\\Users\\a"},
      {"C:/Users/a/korvalo.db", "C:/Users/a"},
      {"C:\\korvalo.db", "C:\\"},
      {"C:korvalo.db", "C:"},
      {"\\\\server\\share\\korvalo.db", "\\\\server\\share\\"},
      {"korvalo.db", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DirOf(c.path), c.dir);
  }
  EXPECT_EQ(JoinPath("C:\\out", "a.csv"), "C:\\out\\a.csv");
  EXPECT_EQ(JoinPath("C:\\out\\", "a.csv"), "C:\\out\\a.csv");
  EXPECT_EQ(JoinPath("C:/out/", "a.csv"), "C:/out/a.csv");
}

TEST(WinFileTest, DirLockIsTakenAgainAfterRelease) {
  TempDir tmp;
  {
    auto lock = LockDir(tmp.Path());
    ASSERT_TRUE(lock) << lock.error().message;
  }
  auto again = LockDir(tmp.Path() + "\\");  // the same folder, spelt otherwise
  ASSERT_TRUE(again) << again.error().message;
}

}  // namespace
}  // namespace korvalo::sys
