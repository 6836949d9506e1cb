#include "internal/bridge/ahead.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace korvalo::bridge {

AnswersAhead::~AnswersAhead() {
  if (thread_.joinable()) thread_.join();
}

void AnswersAhead::Start(std::vector<std::string> bodies) {
  {
    std::lock_guard lock(mu_);
    pending_ = std::move(bodies);
  }
  thread_ = std::thread(&AnswersAhead::Read, this);
}

void AnswersAhead::Read() {
  for (;;) {
    std::string body;
    {
      std::lock_guard lock(mu_);
      if (pending_.empty()) return;
      body = pending_.front();  // stays pending until its read ends
    }
    std::optional<Response> answer;
    try {
      answer = registry_.Handle(body);
    } catch (...) {
      // Its call reads it again and reports what goes wrong.
    }
    std::lock_guard lock(mu_);
    // Another call may have dropped it meanwhile: then it is not kept.
    if (pending_.empty() || pending_.front() != body) return;
    pending_.erase(pending_.begin());
    if (answer) held_.emplace(std::move(body), std::move(*answer));
    read_.notify_all();
  }
}

Response AnswersAhead::Handle(std::string_view request_body) {
  {
    std::unique_lock lock(mu_);
    read_.wait(lock, [&] { return std::ranges::find(pending_, request_body) == pending_.end(); });
    if (auto it = held_.find(request_body); it != held_.end()) {
      Response answer = std::move(it->second);
      held_.erase(it);
      return answer;
    }
    // Not read ahead (or no longer): whatever it does, what is held may be
    // older than it.
    held_.clear();
    pending_.clear();
    read_.notify_all();
  }
  return registry_.Handle(request_body);
}

}  // namespace korvalo::bridge
