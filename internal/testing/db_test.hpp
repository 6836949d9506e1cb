#pragma once
// Test helpers: a temporary folder removed at the end of the test, and a
// database opened in it through the real Open (so the real migrations run).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "internal/db/open.hpp"

namespace korvalo::testing {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvalo-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Path(std::string_view rel = "") const {
    return rel.empty() ? path_ : path_ + "/" + std::string(rel);
  }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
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
