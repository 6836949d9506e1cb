/*
 * Answers file and folder pickers by popping the next queued answer, records message boxes, and
 * records addresses instead of opening them; the test endpoints queue answers and read or clear
 * these lists. One mutex guards all three containers, and each reader returns a copy taken under
 * it.
 */
#include "tools/devserver/scripted_dialogs.hpp"

#include <chrono>
#include <thread>

namespace korvalo::devserver {

// The lock is released before the delay, so a slow answer never holds up Queue or the message
// calls. An empty queue and a cancel flag both yield kCancelledByUser. Example: a queued {path
// "/tmp/x", delay_ms 200} returns "/tmp/x" after 200 ms.
Result<std::string> ScriptedDialogs::Next() {
  DialogAnswer a;
  {
    std::lock_guard lock(mu_);
    if (answers_.empty()) return Fail(std::string(platform::kCancelledByUser));
    a = std::move(answers_.front());
    answers_.pop_front();
  }
  // Answer after a delay, as a person would; the calling worker waits.
  if (a.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.delay_ms));
  if (a.cancel) return Fail(std::string(platform::kCancelledByUser));
  return a.path;
}

// Both pickers ignore title and filter and draw from the same queue.
Result<std::string> ScriptedDialogs::PickFolder(std::string_view) { return Next(); }

Result<std::string> ScriptedDialogs::PickFile(std::string_view, const platform::FileFilter&) {
  return Next();
}

void ScriptedDialogs::ShowMessage(platform::MessageKind kind, std::string_view title,
                                  std::string_view text) {
  std::lock_guard lock(mu_);
  messages_.push_back(ShownMessage{kind, std::string(title), std::string(text)});
}

void ScriptedDialogs::Queue(std::vector<DialogAnswer> answers) {
  std::lock_guard lock(mu_);
  for (auto& a : answers) answers_.push_back(std::move(a));
}

std::vector<ShownMessage> ScriptedDialogs::Messages() {
  std::lock_guard lock(mu_);
  return messages_;
}

void ScriptedDialogs::ClearMessages() {
  std::lock_guard lock(mu_);
  messages_.clear();
}

Status ScriptedDialogs::OpenExternal(std::string_view url) {
  std::lock_guard lock(mu_);
  opened_.emplace_back(url);
  return {};
}

std::vector<std::string> ScriptedDialogs::Opened() {
  std::lock_guard lock(mu_);
  return opened_;
}

}  // namespace korvalo::devserver
