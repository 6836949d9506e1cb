#pragma once
// Native dialogs used from within bound calls: an interface below the
// entities. Implementations: GTK (the app), scripted (korvalo-devserver's
// /__test/dialogs) and a fake for unit tests.

#include <string>
#include <string_view>

#include "internal/error.hpp"

namespace korvalo::platform {

// The failure message of a picker the user closed without choosing.
inline constexpr std::string_view kCancelledByUser = "cancelled by user";

enum class MessageKind { kInfo, kError };

struct FileFilter {
  std::string display_name;  // e.g. "CSV files"
  std::string pattern;       // e.g. "*.csv"
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Asks for one folder (new folders allowed). Returns its path; an empty path
  // means nothing was chosen. A cancel fails with kCancelledByUser.
  // Blocks the calling worker thread until the dialog closes; thread-safe.
  virtual Result<std::string> PickFolder(std::string_view title) = 0;

  // Asks for one existing file matching filter. A cancel fails with kCancelledByUser.
  virtual Result<std::string> PickFile(std::string_view title, const FileFilter& filter) = 0;

  // Shows a message box with one OK button; returns when the user closes it.
  virtual void ShowMessage(MessageKind kind, std::string_view title, std::string_view text) = 0;
};

}  // namespace korvalo::platform
