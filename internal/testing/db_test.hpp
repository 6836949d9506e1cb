#pragma once
// Test helpers: a temporary folder removed at the end of the test, and a
// database opened in it through the real Open (so the real migrations run).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "internal/db/open.hpp"

namespace korvalo::testing {

// A UTF-8 path as a filesystem path (a std::string would be read in the
// ANSI code page on Windows).
inline std::filesystem::path FsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

class TempDir {
 public:
  TempDir() {
    std::random_device random;
    for (;;) {
      char name[32];
      std::snprintf(name, sizeof name, "korvalo-test-%08x", random());
      std::filesystem::path p = std::filesystem::temp_directory_path() / name;
      if (std::filesystem::create_directory(p)) {
        std::u8string u8 = p.u8string();
        path_.assign(u8.begin(), u8.end());
        break;
      }
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(FsPath(path_), ec);
  }
  std::string Path(std::string_view rel = "") const {
    return rel.empty() ? path_ : path_ + "/" + std::string(rel);
  }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A fixture with a fresh, fully migrated database.
class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto p = db::Open(dir_.Path("korvalo/korvalo.db"));
    ASSERT_TRUE(p) << p.error().message;
    pool_ = std::move(*p);
  }
  // Runs a statement and returns the first column of the first row as text.
  std::string Scalar(std::string_view sql) {
    std::string out;
    auto s = pool_->QueryRow(sql, {}, [&](const db::Row& r) -> Status {
      out = r.IsNull(0) ? "<null>" : std::string(r.Text(0));
      return {};
    });
    EXPECT_TRUE(s) << s.error().message;
    return out;
  }

  TempDir dir_;
  std::unique_ptr<db::Pool> pool_;
};

}  // namespace korvalo::testing
