#pragma once
// The user's own web browser, reached from within bound calls: an interface
// below the entities. Implementations: GTK (GIO's default handler), the
// devserver's recorder (/__test/opened) and fakes in unit tests.

#include <string_view>

#include "internal/error.hpp"

namespace korvalo::platform {

class Browser {
 public:
  virtual ~Browser() = default;

  // Hands url to the system's default handler for its scheme; the program's
  // own window never navigates. Fails with the system's message when no
  // handler could be started. Thread-safe.
  // REQUIRES: url passed CheckExternalUrl (callers check; this does not).
  virtual Status OpenExternal(std::string_view url) = 0;
};

}  // namespace korvalo::platform
