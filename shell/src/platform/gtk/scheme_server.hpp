#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <mutex>

#include "platform/scheme_response.hpp"
#include "platform/shell.hpp"

namespace korvi::platform::gtk {

/// Serves our own files to the web view on the custom secure scheme. The provider may be
/// swapped at any time from any thread (a bundle update does); requests read it under a lock.
class SchemeServer {
 public:
  /// `scheme` is the custom scheme's name; `site` says which of its addresses are ours.
  SchemeServer(std::string scheme, SchemeSite site);

  void set_provider(std::shared_ptr<const AssetProvider> provider);

  /// Registers the scheme on `context` as secure and CORS-enabled, answered by this server,
  /// which must outlive the context.
  void register_on(WebKitWebContext* context);

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  std::shared_ptr<const AssetProvider> provider() const;

  std::string scheme_;
  SchemeSite site_;
  mutable std::mutex mutex_;
  std::shared_ptr<const AssetProvider> provider_;
};

}  // namespace korvi::platform::gtk
