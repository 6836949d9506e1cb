#include "internal/shell/single_instance.hpp"

#include <chrono>

#include "internal/shell/paths.hpp"
#include "internal/sys/log.hpp"

namespace korvalo::shell {
namespace {

// How long a later launch keeps trying to reach the running instance.
constexpr auto kHandOverPatience = std::chrono::seconds(3);

}  // namespace

Result<Launched> ClaimInstance(const std::string& app_id, const Launch& me,
                               InstanceLock::LaunchHandler on_second_launch,
                               std::unique_ptr<InstanceLock>* lock) {
  auto dir = InstanceDir(app_id);
  if (!dir) return FailWrapped("single instance", dir.error());
  auto deadline = std::chrono::steady_clock::now() + kHandOverPatience;
  while (true) {
    auto got = InstanceLock::Acquire(*dir, on_second_launch);
    if (!got) return FailWrapped("single instance", got.error());
    if (*got) {
      *lock = std::move(*got);
      return Launched::kFirstInstance;
    }
    // The holder may be quitting; then the lock frees up and this process
    // becomes the first instance on the next round.
    auto sent = HandOver(*dir, me, std::chrono::milliseconds(300));
    if (sent) return Launched::kHandedOver;
    if (std::chrono::steady_clock::now() >= deadline) {
      sys::LogLine("second instance: cannot reach the running instance: " + sent.error().message);
      return Launched::kHandedOver;
    }
  }
}

}  // namespace korvalo::shell
