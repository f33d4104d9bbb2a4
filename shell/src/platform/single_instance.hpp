#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvi/common/result.hpp"

namespace korvi::platform {

/// The channel through which later launches hand their command line to the running one.
class SingleInstance {
 public:
  virtual ~SingleInstance() = default;
  /// Starts answering later launches; `on_handover` runs on a background thread with each
  /// launch's arguments (without the program name). Destroying the object ends that thread
  /// and waits for it, so `on_handover` is never called afterwards.
  virtual void serve(std::function<void(std::vector<std::string>)> on_handover) = 0;
};

/// Either this process is now the only instance (`primary` set), or the running one took
/// over `args` and this process should end (`primary` empty).
struct InstanceClaim {
  std::unique_ptr<SingleInstance> primary;
};

/// Claims the single instance for `key` (one per user and data folder), or hands `args`
/// to the process that holds it. Works without any session bus.
Result<InstanceClaim> claim_single_instance(const std::string& key,
                                            const std::vector<std::string>& args);

}  // namespace korvi::platform
