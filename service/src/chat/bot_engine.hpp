#pragma once

// clang-format off
// Boost 1.74's awaitable.hpp uses std::exchange without including <utility>.
#include <utility>
#include <boost/asio/awaitable.hpp>
// clang-format on
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "http/reply.hpp"

namespace korvi::service::chat {

/// A bot as an engine needs to know it.
struct BotProfile {
  std::string id;
  std::string name;
  std::string title;
  std::string instruction;
};

/// What one turn asks the bot to answer.
struct TurnRequest {
  std::string text;      ///< The person's message, trimmed.
  std::string timezone;  ///< IANA name from the device, or empty.
  bool voice = false;    ///< Spoken in voice chat.
  std::string person_name;
  std::string person_id;  ///< Who wrote the message.
  BotProfile bot;
  std::vector<BotProfile> crew;  ///< Every bot of the workspace, this one included.
  /// In a group chat, the group's bots, this one included; empty elsewhere.
  std::vector<BotProfile> group_bots;
  /// In a group chat, the bot that handed the conversation to this one.
  std::optional<BotProfile> handed_by;
  int hand_offs = 0;  ///< How many hand-offs led to this turn.
};

/// The person's answer to a question form: `answers` and `secrets` objects.
struct InputAnswer {
  Json answers = Json::object();
  Json secrets = Json::object();
};

/// The running turn as an engine sees it. Every method runs on the turn's own strand.
class TurnIo {
 public:
  virtual ~TurnIo() = default;

  /// Sends a frame of this turn (`type` and its own fields; the turn id and the conversation's
  /// addressing field are added) to every connection showing the conversation.
  virtual void send(Json frame) = 0;
  /// Waits `pause`; false when the turn was stopped meanwhile (or before).
  virtual boost::asio::awaitable<bool> pause(std::chrono::milliseconds pause) = 0;
  /// The pause between small pieces of streamed text.
  virtual std::chrono::milliseconds pace() const = 0;
  /// Sends a `permission_request` with `request`'s fields (a call id is added unless given, so a
  /// tool call can keep its own) and waits for the
  /// decision; nothing when the turn was stopped or nobody answered in time.
  virtual boost::asio::awaitable<std::optional<std::string>> ask_permission(Json request) = 0;
  /// Sends an `input_request` and waits; nothing when cancelled, expired or stopped.
  virtual boost::asio::awaitable<std::optional<InputAnswer>> ask_input(Json request) = 0;
  /// Whether the person stopped the turn.
  virtual bool stopped() const = 0;
  /// A fresh call id for tool, talk and card frames.
  virtual std::string new_call_id() = 0;
  /// Stores a file the bot made in the person's chat; its attached-file record for an
  /// `attachment` frame, or nothing when it could not be stored.
  virtual std::optional<Json> attach_file(std::string_view name, std::string_view mime,
                                          std::string_view bytes) = 0;
  /// In a group chat, asks the group's bot `bot_id` (one of `group_bots`) to answer next, once
  /// this reply ends. Elsewhere nobody else can answer, and it does nothing.
  virtual void hand_over(const std::string& bot_id) { static_cast<void>(bot_id); }
};

/// How a turn ended, as the engine reports it.
struct TurnEnd {
  std::optional<std::string> error_code;  ///< Set when the turn failed.
  std::string error_message;              ///< Text for the person when it failed.
};

/// Produces bot replies. The built-in engine is a scripted practice bot; one that calls a model
/// behind an OpenAI-compatible endpoint implements the same interface.
class BotEngine {
 public:
  virtual ~BotEngine() = default;
  /// Streams the reply to `request` through `io`.
  virtual boost::asio::awaitable<TurnEnd> reply(const TurnRequest& request, TurnIo& io) = 0;
};

}  // namespace korvi::service::chat
