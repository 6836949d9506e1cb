#include "internal/reminder/handler.hpp"

#include <array>

#include "internal/bridge/bind.hpp"
#include "internal/sys/clock.hpp"
#include "internal/sys/file.hpp"

namespace korvalo::reminder {

static auto Fields(DailyReminder& in) {
  return std::to_array<bridge::Field>({
      {"Title", &in.Title},
      {"Body", &in.Body},
  });
}

Result<bool> Handler::ShowDailyReminder(const DailyReminder& r) {
  std::lock_guard<std::mutex> lock(mu_);
  if (r.Title.empty()) return false;
  const std::string today = sys::Today();
  // A missing or unreadable file means no day recorded yet.
  if (auto shown = sys::ReadFile(day_file_); shown && shown->starts_with(today)) return false;
  if (auto s = sys::ReplaceFile(day_file_, today + "\n"); !s) return std::unexpected(s.error());
  notifier_->Notify(r.Title, r.Body);
  return true;
}

void Handler::Register(bridge::Registry& r) {
  bridge::Binder b(r, "korvalo/internal/reminder.Handler.", this);
  b.Bind("ShowDailyReminder", &Handler::ShowDailyReminder,
         [](bridge::JsonWriter& w, bool shown) { w.Bool(shown); });
}

}  // namespace korvalo::reminder
