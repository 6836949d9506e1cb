#pragma once
// Answers read ahead of their calls. At start-up the lists the page asks for
// first are read on a thread of their own while the window and the page
// load; the first call with the same request body takes that answer instead
// of reading again. Any other call first drops every answer held or being
// read, so no answer older than a change is ever handed out.

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "internal/bridge/registry.hpp"

namespace korvalo::bridge {

class AnswersAhead {
 public:
  explicit AnswersAhead(const Registry& registry) : registry_(registry) {}
  AnswersAhead(const AnswersAhead&) = delete;
  AnswersAhead& operator=(const AnswersAhead&) = delete;
  // Waits for the reading thread.
  ~AnswersAhead();

  // Starts reading the answers to `bodies`, in order, on a thread of its
  // own. Call once, before the first Handle.
  void Start(std::vector<std::string> bodies);

  // The answer to `request_body`: the one read ahead, once, waiting for it
  // while it is being read; else the registry's. Thread-safe.
  Response Handle(std::string_view request_body);

 private:
  void Read();

  const Registry& registry_;
  std::mutex mu_;
  std::condition_variable read_;
  std::vector<std::string> pending_;  // still to read, or being read
  std::map<std::string, Response, std::less<>> held_;
  std::thread thread_;
};

}  // namespace korvalo::bridge
