#pragma once
// The single-instance policy: the first launch holds the instance lock; a
// later one hands its working folder and arguments over and exits.

#include <memory>
#include <string>

#include "internal/error.hpp"
#include "internal/shell/instance.hpp"

namespace korvalo::shell {

enum class Launched { kFirstInstance, kHandedOver };

// Takes the instance lock of app_id into *lock (kFirstInstance), or hands me
// over to the instance holding it (kHandedOver). While the holder may be
// quitting, keeps trying for a few seconds, so that this process becomes the
// first instance once the lock frees up; an unreachable holder is logged and
// still counts as handed over. Fails when the instance folder or lock cannot
// be set up ("single instance: ...").
Result<Launched> ClaimInstance(const std::string& app_id, const Launch& me,
                               InstanceLock::LaunchHandler on_second_launch,
                               std::unique_ptr<InstanceLock>* lock);

}  // namespace korvalo::shell
