#pragma once
// A shell::Dialogs for unit tests: pickers answer from a queue (cancelled when
// it is empty) and every picker call and message box is recorded.

#include <deque>
#include <string>
#include <vector>

#include "internal/shell/dialogs.hpp"

namespace korvalo::testing {

class FakeDialogs : public shell::Dialogs {
 public:
  struct Picker {
    bool folder;
    std::string title;
    shell::FileFilter filter;  // empty for a folder picker
  };
  struct Message {
    shell::MessageKind kind;
    std::string title;
    std::string text;
  };

  // The next picker yields path ("" counts as nothing chosen).
  void AnswerPath(std::string path) { answers_.push_back(std::move(path)); }
  // The next picker is cancelled.
  void AnswerCancel() { answers_.push_back(Fail(std::string(shell::kCancelledByUser), ErrorCode::kCancelled)); }

  Result<std::string> PickFolder(std::string_view title) override {
    pickers.push_back({true, std::string(title), {}});
    return Next();
  }
  Result<std::string> PickFile(std::string_view title, const shell::FileFilter& filter) override {
    pickers.push_back({false, std::string(title), filter});
    return Next();
  }
  void ShowMessage(shell::MessageKind kind, std::string_view title, std::string_view text) override {
    messages.push_back({kind, std::string(title), std::string(text)});
  }

  std::vector<Picker> pickers;
  std::vector<Message> messages;

 private:
  Result<std::string> Next() {
    if (answers_.empty()) return Fail(std::string(shell::kCancelledByUser), ErrorCode::kCancelled);
    Result<std::string> a = std::move(answers_.front());
    answers_.pop_front();
    return a;
  }

  std::deque<Result<std::string>> answers_;
};

}  // namespace korvalo::testing
