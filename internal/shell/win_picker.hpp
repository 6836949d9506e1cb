#pragma once
// The parts of the Windows file and folder pickers that need no dialog on
// screen: what the dialog is given for a filter, and what its outcome means
// to the caller. The dialogs themselves (win_dialogs.cpp) only add the COM
// calls between the two.

#include <string>
#include <string_view>

#include "internal/error.hpp"
#include "internal/platform/dialogs.hpp"

namespace korvalo::shell {

// One row of the dialog's type list (COMDLG_FILTERSPEC).
struct PickerFilterSpec {
  std::wstring name;  // shown, e.g. L"CSV files"
  std::wstring spec;  // matched, e.g. L"*.csv"; Windows matches without case
};

// The type list row for filter. Fails when its text is not valid UTF-8.
Result<PickerFilterSpec> FilterSpecFor(const platform::FileFilter& filter);

// The dialog's options: base (what the dialog starts with) plus real file
// system paths and no change of the working folder, then either a folder
// (FOS_PICKFOLDERS) or one existing file (FOS_FILEMUSTEXIST).
unsigned long PickerOptions(unsigned long base, bool folder);

// What Show and GetResult said, as the caller's answer: the chosen path in
// UTF-8 when show_hr succeeded; kCancelledByUser for a cancel (the user's
// Cancel, Escape or the window's close button all report ERROR_CANCELLED)
// and for any other failure, which is also logged, since the caller can
// only tell "nothing chosen".
Result<std::string> PickerAnswer(long show_hr, std::wstring_view path);

}  // namespace korvalo::shell
