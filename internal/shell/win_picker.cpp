/*
 * Small helpers around the Windows file dialog that need no window: a filter becomes wide
 * type-list text, the dialog gets its option bits, and the dialog's HRESULT plus path becomes the
 * caller's UTF-8 answer.
 */
#include "internal/shell/win_picker.hpp"

#include <windows.h>
// After windows.h:
#include <shobjidl.h>

#include "internal/sys/log.hpp"
#include "internal/sys/win_utf16.hpp"

namespace korvalo::shell {

Result<PickerFilterSpec> FilterSpecFor(const platform::FileFilter& filter) {
  auto name = sys::Utf8ToWide(filter.display_name);
  if (!name) return std::unexpected(name.error());
  auto spec = sys::Utf8ToWide(filter.pattern);
  if (!spec) return std::unexpected(spec.error());
  return PickerFilterSpec{std::move(*name), std::move(*spec)};
}

unsigned long PickerOptions(unsigned long base, bool folder) {
  unsigned long options = base | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST;
  return options | (folder ? FOS_PICKFOLDERS : FOS_FILEMUSTEXIST);
}

Result<std::string> PickerAnswer(long show_hr, std::wstring_view path) {
  // This check comes before FAILED because a cancel is itself a failing HRESULT; in the other
  // order every cancel would be logged as a dialog error.
  if (show_hr == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
    return Fail(std::string(platform::kCancelledByUser));
  }
  if (FAILED(show_hr)) {
    sys::LogLine(sys::WinError("file dialog", "", static_cast<unsigned long>(show_hr)).message);
    return Fail(std::string(platform::kCancelledByUser));
  }
  return sys::WideToUtf8(path);
}

}  // namespace korvalo::shell
