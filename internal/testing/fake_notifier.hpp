#pragma once
// A Notifier that records every notification instead of showing it (unit
// tests and korvalo-devserver).

#include <mutex>
#include <string>
#include <vector>

#include "internal/platform/notifier.hpp"

namespace korvalo::testing {

class RecordingNotifier : public platform::Notifier {
 public:
  struct Shown {
    std::string title;
    std::string body;
  };

  void Notify(std::string_view title, std::string_view body) override {
    std::lock_guard lock(mu_);
    shown_.push_back({std::string(title), std::string(body)});
  }
  std::vector<Shown> shown() {
    std::lock_guard lock(mu_);
    return shown_;
  }
  void Clear() {
    std::lock_guard lock(mu_);
    shown_.clear();
  }

 private:
  std::mutex mu_;
  std::vector<Shown> shown_;
};

}  // namespace korvalo::testing
