#pragma once
// Dialogs answered from a script queued over /__test/dialogs; message boxes are
// recorded for /__test/messages, addresses handed to the browser for
// /__test/opened (nothing is opened). With nothing queued a picker is cancelled.
// Thread-safe.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "internal/platform/browser.hpp"
#include "internal/platform/dialogs.hpp"

namespace korvalo::devserver {

struct DialogAnswer {
  bool cancel = false;
  std::string path;
  int64_t delay_ms = 0;
};

struct ShownMessage {
  platform::MessageKind kind;
  std::string title;
  std::string text;
};

class ScriptedDialogs : public platform::Dialogs, public platform::Browser {
 public:
  Result<std::string> PickFolder(std::string_view title) override;
  Result<std::string> PickFile(std::string_view title, const platform::FileFilter& filter) override;
  void ShowMessage(platform::MessageKind kind, std::string_view title,
                   std::string_view text) override;

  Status OpenExternal(std::string_view url) override;

  void Queue(std::vector<DialogAnswer> answers);
  std::vector<ShownMessage> Messages();
  void ClearMessages();
  std::vector<std::string> Opened();

 private:
  Result<std::string> Next();

  std::mutex mu_;
  std::deque<DialogAnswer> answers_;    // guarded by mu_
  std::vector<ShownMessage> messages_;  // guarded by mu_
  std::vector<std::string> opened_;     // guarded by mu_
};

}  // namespace korvalo::devserver
