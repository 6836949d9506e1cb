/*
 * Checks the picker helpers against the system. Converted filter text goes through PathMatchSpecW,
 * option bits are tested for each mode, and a table of dialog outcomes is fed to PickerAnswer.
 */
#include "internal/shell/win_picker.hpp"

#include <windows.h>
// After windows.h:
#include <shlwapi.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

#include "internal/sys/win_utf16.hpp"

namespace korvalo::shell {
namespace {

TEST(WinPickerTest, FilterSpecMatchesWithoutCase) {
  auto spec = FilterSpecFor({"CSV files", "*.csv"});
  ASSERT_TRUE(spec.has_value());
  EXPECT_EQ(spec->name, L"CSV files");
  EXPECT_EQ(spec->spec, L"*.csv");
  // The dialog matches the type list with the system's own rule.
  for (const wchar_t* name : {L"leads.csv", L"LEADS.CSV", L"Ünïcode lead list.Csv"}) {
    SCOPED_TRACE(sys::WideToUtf8(name));
    // PathMatchSpecW compares without case, so all-caps names and a mixed-case extension after
    // non-ASCII letters still match.
    EXPECT_TRUE(::PathMatchSpecW(name, spec->spec.c_str()));
  }
  // The pattern must match up to the end of the name, so an extra extension fails.
  EXPECT_FALSE(::PathMatchSpecW(L"leads.csv.txt", spec->spec.c_str()));
  // A lone 0xFF byte is never valid UTF-8, so the conversion fails.
  EXPECT_FALSE(FilterSpecFor({"CSV \xff", "*.csv"}).has_value());
}

TEST(WinPickerTest, FolderOrOneExistingFile) {
  // PickerOptions never sets this bit itself, so seeing it in the result shows that base is kept.
  const unsigned long base = FOS_OVERWRITEPROMPT;  // whatever the dialog starts with stays
  unsigned long folder = PickerOptions(base, true);
  unsigned long file = PickerOptions(base, false);
  for (unsigned long options : {folder, file}) {
    EXPECT_EQ(options & (base | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR),
              base | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
  }
  EXPECT_TRUE(folder & FOS_PICKFOLDERS);
  EXPECT_FALSE(folder & FOS_FILEMUSTEXIST);
  EXPECT_TRUE(file & FOS_FILEMUSTEXIST);
  EXPECT_FALSE(file & FOS_PICKFOLDERS);
  // Only one path comes back, so file mode must not allow a multiple selection.
  EXPECT_FALSE(file & FOS_ALLOWMULTISELECT);
}

TEST(WinPickerTest, AnswerForEachOutcome) {
  struct Case {
    const char* name;
    HRESULT hr;
    std::wstring_view path;
    bool chosen;
    std::string want;  // the path, or the failure message
  };
  const Case cases[] = {
      {"chosen file", S_OK, L"C:\\Users\\山田\\leads.csv", true, "C:\\Users\\山田\\leads.csv"},
      {"chosen folder", S_OK, L"Z:\\tmp\\out", true, "Z:\\tmp\\out"},
      {"cancel", HRESULT_FROM_WIN32(ERROR_CANCELLED), L"", false, "cancelled by user"},
      {"dialog failed", E_OUTOFMEMORY, L"", false, "cancelled by user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = PickerAnswer(c.hr, c.path);
    ASSERT_EQ(got.has_value(), c.chosen);
    // chosen decides whether the value or the error message is compared, so cancel and dialog
    // failure both expect the same cancel text.
    EXPECT_EQ(c.chosen ? *got : got.error().message, c.want);
  }
}

}  // namespace
}  // namespace korvalo::shell
