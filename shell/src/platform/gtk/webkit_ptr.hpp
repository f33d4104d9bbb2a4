#pragma once

// Owning handles for WebKit's boxed (non-GObject) values.

#include <webkit2/webkit2.h>

#include <memory>

namespace korvi::platform::gtk {

struct UserScriptUnref {
  void operator()(WebKitUserScript* script) const {
    if (script != nullptr) webkit_user_script_unref(script);
  }
};

/// Owns one reference to a user script.
using UserScriptPtr = std::unique_ptr<WebKitUserScript, UserScriptUnref>;

struct ApplicationInfoUnref {
  void operator()(WebKitApplicationInfo* info) const {
    if (info != nullptr) webkit_application_info_unref(info);
  }
};

/// Owns one reference to the application information shown to automation clients.
using ApplicationInfoPtr = std::unique_ptr<WebKitApplicationInfo, ApplicationInfoUnref>;

struct ScriptMessageReplyUnref {
  void operator()(WebKitScriptMessageReply* reply) const {
    if (reply != nullptr) webkit_script_message_reply_unref(reply);
  }
};

/// Owns one reference to a reply the page waits for.
using ScriptMessageReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ScriptMessageReplyUnref>;

}  // namespace korvi::platform::gtk
