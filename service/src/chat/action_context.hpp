#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chat/hub.hpp"
#include "chat/socket_session.hpp"
#include "db/sqlite.hpp"

namespace korvi::service::chat {

/// What an action handler works with: the frame, the checked person and the connection.
struct ActionCtx {
  SocketSession& socket;
  Hub& hub;
  const Json& frame;
  const std::string& user_id;
  db::Connection& conn;

  /// Sends an `error` frame carrying the frame's conversation addressing when it had one.
  void refuse(std::string_view code, std::string_view message) const;
  /// A text field of the frame; nothing when absent or not text.
  std::optional<std::string> text(std::string_view name) const;
};

/// The conversation a frame addresses: the bot of its `agent_id`, when the person may talk to it.
struct Addressed {
  std::string agent_id;
  std::string org_id;
};

/// Reads the addressing field; refuses (and returns nothing) when it is missing, doubled, of a
/// kind this service does not hold, or names a bot outside the person's workspaces. With
/// `optional`, a frame without any addressing field yields an empty agent id.
std::optional<Addressed> address_of(const ActionCtx& ctx, bool optional = false);

/// Whether the person may act in the workspace `org_id` holds: they are an active member and its
/// plan is paid. Refuses (and answers false) otherwise: NOT_FOUND with `not_theirs` when there is
/// no workspace (nothing was found) or it is not theirs, so outsiders learn no more; PLAN_REQUIRED
/// when it waits for a plan.
bool may_act_in(const ActionCtx& ctx, const std::optional<std::string>& org_id,
                std::string_view not_theirs);

void open_conversation(ActionCtx& ctx);
void send_message(ActionCtx& ctx);
void answer_permission(ActionCtx& ctx);
void answer_input(ActionCtx& ctx);
void stop_turn(ActionCtx& ctx);

}  // namespace korvi::service::chat
