#pragma once

#include "platform/shell.hpp"

namespace korvi::ota {

/// The interface-bundle update manager. Bundle updates are not built into this version of
/// the program yet, so it behaves as on a machine where they are switched off: nothing is
/// ever fetched, staged or activated, and the compiled-in interface always serves.
class Ota {
 public:
  /// `enabled`, `active`, `staged`, in that order.
  platform::Json status() const;
  /// The version staged by this fetch, or null when there is nothing new.
  platform::Json fetch();
  /// Whether a staged bundle went live.
  bool apply();
  /// Ends the probation of the running bundle, if any.
  void confirm();
};

/// Adds `ota_status`, `ota_fetch`, `ota_apply` and `ota_confirm` to the shell.
void register_ota_commands(platform::Shell& shell, Ota& ota);

}  // namespace korvi::ota
