#pragma once
// Handler: the bound operation ShowDailyReminder, the once-a-day desktop
// notification of what needs attention. The page decides what is due (the
// same rule as its dashboard's list) and sends the text; the backend keeps
// the once-a-day rule, with the day last shown kept in a small file.

#include <mutex>
#include <string>

#include "internal/bridge/registry.hpp"
#include "internal/error.hpp"
#include "internal/platform/notifier.hpp"

namespace korvalo::reminder {

inline constexpr std::string_view kShownDayFile = "reminder-shown-day";

// The notification's text. An empty Title means nothing is due.
struct DailyReminder {
  std::string Title;
  std::string Body;
};

class Handler {
 public:
  // REQUIRES: notifier outlives the Handler. day_file keeps the local date
  // (YYYY-MM-DD) of the last notification shown.
  Handler(platform::Notifier& notifier, std::string day_file)
      : notifier_(&notifier), day_file_(std::move(day_file)) {}

  // Shows the reminder unless one was shown already on today's local date
  // (sys::Today()) or its Title is empty, and then records today. Returns
  // whether it was shown. Fails with "write PATH: ..." (and the like) when
  // today cannot be recorded; the notification is then not shown, so that
  // it cannot repeat all day. Calls are serialised.
  Result<bool> ShowDailyReminder(const DailyReminder& r);

  // Binds the operation as "korvalo/internal/reminder.Handler.ShowDailyReminder".
  void Register(bridge::Registry& r);

 private:
  platform::Notifier* notifier_;
  std::string day_file_;
  std::mutex mu_;
};

}  // namespace korvalo::reminder
