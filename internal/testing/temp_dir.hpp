#pragma once
// Test helpers: a temporary folder removed (with its contents) at the end of
// the test, and a fixture with a database opened in it through the real Open
// (so the real migrations run).

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "internal/db/open.hpp"

namespace korvalo::testing {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "korvalo-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~TempDir() {
    if (path_.empty()) return;
    std::error_code ec;
    // Folders a test made read-only must be writable again to be removed.
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
      if (e.is_directory(ec)) {
        std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
      }
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
  // The folder itself for an empty rel.
  std::string Path(std::string_view rel = "") const { return rel.empty() ? path_ : File(rel); }

  // Writes a file in the folder and returns its path.
  std::string Write(std::string_view name, std::string_view content) const {
    std::string p = File(name);
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }

 private:
  std::string path_;
};

// The whole content of a file, or "<missing>".
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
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
