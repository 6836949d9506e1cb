/*
 * Tests the POSIX file helpers on real files in a temporary folder: error texts, whole-file reads
 * of binary, empty, missing, folder and special paths, and replacement by rename, counting folder
 * entries to show no temporary file stays behind.
 */
#include "internal/sys/file.hpp"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "internal/testing/db_test.hpp"

namespace korvalo::sys {
namespace {

using namespace std::string_literals;
using testing::TempDir;

// Binary mode keeps bytes such as \r\n, \0 and \xff unchanged; the temporary ofstream is flushed
// and closed at the end of the statement, before the path is returned.
std::string Write(const TempDir& dir, const std::string& name, const std::string& content) {
  std::string path = dir.Path(name);
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

size_t EntryCount(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(FileTest, SysErrorLowerCasesTheReason) {
  EXPECT_EQ(SysError("open", "/a/b.csv", ENOENT).message,
            "open /a/b.csv: no such file or directory");
  EXPECT_EQ(SysError("write", "/x", EACCES).message, "write /x: permission denied");
}

TEST(FileTest, ReadFile) {
  TempDir dir;
  // The s suffix keeps the \0 inside the string, which a plain literal would end at.
  const std::string bytes = "a,b\r\n\0\xff"s + std::string(100000, 'x');
  EXPECT_EQ(ReadFile(Write(dir, "f.csv", bytes)).value(), bytes);
  EXPECT_EQ(ReadFile(Write(dir, "empty.csv", "")).value(), "");

  auto missing = ReadFile(dir.Path("nope.csv"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message,
            "open " + dir.Path("nope.csv") + ": no such file or directory");
  // A folder opens with O_RDONLY and passes the S_ISDIR check, so it fails only at read(2), with
  // EISDIR.
  auto folder = ReadFile(dir.Path());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().message, "read " + dir.Path() + ": is a directory");

  // Neither waits for a writer nor reads for ever.
  ASSERT_EQ(mkfifo(dir.Path("fifo.csv").c_str(), 0600), 0);
  // Without O_NONBLOCK the FIFO's open would block for a writer, and /dev/zero never reaches end
  // of file; both are refused after fstat.
  for (const std::string& path : {dir.Path("fifo.csv"), "/dev/zero"s}) {
    SCOPED_TRACE(path);
    auto special = ReadFile(path);
    ASSERT_FALSE(special);
    EXPECT_EQ(special.error().message, "read " + path + ": not a regular file");
  }
}

TEST(FileTest, ReplaceFileCreatesAndReplacesLeavingNothingElse) {
  TempDir dir;
  // A fixed umask of 022 makes the new file's mode exactly 0644; the old mask is put back at the
  // end.
  const mode_t old_mask = ::umask(022);
  const std::string path = dir.Path("out.csv");
  ASSERT_TRUE(ReplaceFile(path, "first\n"));
  EXPECT_EQ(testing::ReadFile(path), "first\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);

  ASSERT_TRUE(ReplaceFile(path, "second, shorter\n"));
  ASSERT_TRUE(ReplaceFile(path, ""));
  EXPECT_EQ(testing::ReadFile(path), "");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);  // no temporary file left behind
  ::umask(old_mask);
}

TEST(FileTest, ReplaceFileFailuresKeepTheOldFile) {
  TempDir dir;
  // The missing parent makes the open of the temporary name fail with ENOENT, reported under the
  // target path.
  auto no_dir = ReplaceFile(dir.Path("missing/out.csv"), "x");
  ASSERT_FALSE(no_dir);
  EXPECT_EQ(no_dir.error().message,
            "open " + dir.Path("missing/out.csv") + ": no such file or directory");

  // A folder in the way of the rename: the temporary file is removed again.
  std::filesystem::create_directory(dir.Path("taken.csv"));
  std::filesystem::create_directory(dir.Path("taken.csv/inside"));
  // rename(2) of a file onto a folder fails with EISDIR; the fail lambda then unlinks the
  // temporary file, leaving taken.csv as the only entry.
  auto taken = ReplaceFile(dir.Path("taken.csv"), "x");
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().message, "rename " + dir.Path("taken.csv") + ": is a directory");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(FileTest, JoinPath) {
  EXPECT_EQ(JoinPath("/a/b", "f.csv"), "/a/b/f.csv");
  EXPECT_EQ(JoinPath("/a/b/", "f.csv"), "/a/b/f.csv");
  EXPECT_EQ(JoinPath("/", "f.csv"), "/f.csv");
}

}  // namespace
}  // namespace korvalo::sys
