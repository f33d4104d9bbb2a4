#pragma once

#include <memory>
#include <string>

namespace korvi::service::computers {

/// Someone watching one tab's screen. The computer calls these from its own threads, under its
/// lock: each only queues work on the viewer's connection and never calls back.
class Viewer {
 public:
  virtual ~Viewer() = default;
  Viewer() = default;
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;
  Viewer(Viewer&&) = delete;
  Viewer& operator=(Viewer&&) = delete;

  /// A JPEG image of the tab's screen, replacing the one before.
  virtual void frame(std::shared_ptr<const std::string> jpeg) = 0;
  /// A JSON text message (`tab`, `error`).
  virtual void message(std::shared_ptr<const std::string> text) = 0;
  /// The tab is gone: the viewer says so and ends.
  virtual void closed() = 0;
};

}  // namespace korvi::service::computers
