#include "internal/shell/asset_path.hpp"

#include <gtest/gtest.h>

namespace korvalo::shell {
namespace {

// Sorted by path, as the packed table is.
const embed::File kFiles[] = {
    {"assets/app.css", "css"}, {"assets/index-abc.js", "js"}, {"favicon.svg", "svg"},
    {"index.html", "html"},    {"theme.js", "theme"},
};

TEST(ResolveAssetTest, MapsRequestPathsToPackedFiles) {
  struct Case {
    const char* name;
    std::string_view path;
    const char* want;  // packed path, or nullptr for refused
  } cases[] = {
      {"root is index.html", "/", "index.html"},
      {"plain file", "/theme.js", "theme.js"},
      {"nested file", "/assets/index-abc.js", "assets/index-abc.js"},
      {"escaped letter", "/assets/app%2Ecss", "assets/app.css"},
      {"index by name", "/index.html", "index.html"},
      {"not packed", "/missing.js", nullptr},
      {"folder name", "/assets", nullptr},
      {"folder with slash", "/assets/", nullptr},
      {"empty", "", nullptr},
      {"no leading slash", "theme.js", nullptr},
      {"dot dot", "/../theme.js", nullptr},
      {"dot dot inside", "/assets/../theme.js", nullptr},
      {"dot segment", "/./theme.js", nullptr},
      {"encoded dots", "/%2e%2e/theme.js", nullptr},
      {"encoded dots upper", "/assets/%2E%2E/theme.js", nullptr},
      {"mixed encoded dot", "/assets/.%2e/theme.js", nullptr},
      {"encoded slash then dots", "/assets%2f..%2ftheme.js", nullptr},
      {"double slash", "//theme.js", nullptr},
      {"backslash", "/assets\\..\\theme.js", nullptr},
      {"encoded backslash", "/assets%5c..%5ctheme.js", nullptr},
      {"encoded NUL", "/theme.js%00", nullptr},
      {"truncated escape", "/theme.js%2", nullptr},
      {"bad escape", "/theme.js%zz", nullptr},
      {"absolute file path", "//etc/passwd", nullptr},
      {"double encoded dots", "/%252e%252e/theme.js", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const embed::File* got = ResolveAsset(kFiles, c.path);
    if (c.want == nullptr) {
      EXPECT_EQ(got, nullptr) << got->path;
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->path, c.want);
    }
  }
}

TEST(ContentTypeForTest, ChoosesByExtensionInAnyCase) {
  struct Case {
    std::string_view path;
    std::string_view want;
  } cases[] = {
      {"index.html", "text/html"},
      {"assets/index-abc.js", "text/javascript"},
      {"assets/app.css", "text/css"},
      {"favicon.SVG", "image/svg+xml"},
      {"assets/font.woff2", "font/woff2"},
      {"assets/logo.png", "image/png"},
      {"data.json", "application/json"},
      {"blob.bin", "application/octet-stream"},
      {"no-extension", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ContentTypeFor(c.path), c.want);
  }
}

}  // namespace
}  // namespace korvalo::shell
