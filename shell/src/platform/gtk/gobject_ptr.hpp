#pragma once

// Owning handles for GLib and GObject values, so that every reference taken is released
// on every path.

#include <glib-object.h>

#include <memory>
#include <string>

namespace korvi::platform::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr) g_object_unref(object);
  }
};

/// Owns one reference to a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

/// Takes ownership of a reference the caller already holds ("transfer full").
template <typename T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

/// Takes a new reference to an object borrowed from elsewhere ("transfer none").
template <typename T>
GObjectPtr<T> retain(T* object) {
  if (object != nullptr) g_object_ref(object);
  return GObjectPtr<T>(object);
}

struct GBytesUnref {
  void operator()(GBytes* bytes) const {
    if (bytes != nullptr) g_bytes_unref(bytes);
  }
};

/// Owns one reference to a GBytes.
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};

/// Owns a string allocated by GLib.
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

struct GErrorDeleter {
  void operator()(GError* error) const {
    if (error != nullptr) g_error_free(error);
  }
};

/// Owns a GError.
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

/// Collects a GError out-parameter and frees it when it goes out of scope.
class ErrorSlot {
 public:
  GError** out() { return &raw_; }
  explicit operator bool() const { return raw_ != nullptr; }
  std::string message() const { return raw_ != nullptr ? raw_->message : ""; }
  ~ErrorSlot() {
    if (raw_ != nullptr) g_error_free(raw_);
  }
  ErrorSlot() = default;
  ErrorSlot(const ErrorSlot&) = delete;
  ErrorSlot& operator=(const ErrorSlot&) = delete;
  ErrorSlot(ErrorSlot&&) = delete;
  ErrorSlot& operator=(ErrorSlot&&) = delete;

 private:
  GError* raw_ = nullptr;
};

}  // namespace korvi::platform::gtk
