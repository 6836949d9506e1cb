/*
 * A test double for platform::Dialogs. Each folder or file pick takes the next queued answer and
 * records its title, and PickFile also records its filter, while ShowMessage only records. Tests
 * fill the queue with Answer before the code under test runs, and the accessors return copies. One
 * mutex guards all four containers, so other threads may call in while a test reads.
 */
#pragma once
// A Dialogs fake for unit tests: pickers answer from a queue (cancel when
// empty), message boxes are recorded.

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "internal/platform/dialogs.hpp"

namespace korvalo::testing {

class FakeDialogs : public platform::Dialogs {
 public:
  // One recorded ShowMessage call, holding its own copies of the passed string views.
  struct Message {
    platform::MessageKind kind;
    std::string title;
    std::string text;
  };

  // nullopt answers as a cancel.
  void Answer(std::optional<std::string> path) {
    std::lock_guard lock(mu_);
    answers_.push_back(std::move(path));
  }
  std::vector<Message> messages() {
    std::lock_guard lock(mu_);
    return messages_;
  }
  std::vector<std::string> titles() {
    std::lock_guard lock(mu_);
    return titles_;
  }
  std::vector<platform::FileFilter> filters() {
    std::lock_guard lock(mu_);
    return filters_;
  }

  Result<std::string> PickFolder(std::string_view title) override { return Next(title); }
  Result<std::string> PickFile(std::string_view title, const platform::FileFilter& f) override {
    {
      std::lock_guard lock(mu_);
      filters_.push_back(f);
    }
    return Next(title);
  }
  void ShowMessage(platform::MessageKind kind, std::string_view title,
                   std::string_view text) override {
    std::lock_guard lock(mu_);
    messages_.push_back({kind, std::string(title), std::string(text)});
  }

 private:
  Result<std::string> Next(std::string_view title) {
    std::lock_guard lock(mu_);
    titles_.emplace_back(title);
    // An empty queue and a queued nullopt both answer with kCancelledByUser, but only the nullopt
    // is consumed. For example, answers {nullopt, "a.csv"} give a cancel, then "a.csv".
    if (answers_.empty() || !answers_.front()) {
      if (!answers_.empty()) answers_.pop_front();
      return Fail(std::string(platform::kCancelledByUser));
    }
    std::string p = *answers_.front();
    answers_.pop_front();
    return p;
  }

  std::mutex mu_;
  std::deque<std::optional<std::string>> answers_;
  std::vector<Message> messages_;
  std::vector<std::string> titles_;
  std::vector<platform::FileFilter> filters_;
};

}  // namespace korvalo::testing
