#pragma once
// Desktop notifications: an interface below the bound operations.
// Implementations: GTK (GNotification, the app), a recorder for
// korvalo-devserver and unit tests.

#include <string_view>

namespace korvalo::platform {

class Notifier {
 public:
  virtual ~Notifier() = default;
  // Shows one notification; activating it brings the window to the front on
  // the jobs dashboard. Returns at once; nothing is reported back.
  // Thread-safe.
  virtual void Notify(std::string_view title, std::string_view body) = 0;
};

}  // namespace korvalo::platform
