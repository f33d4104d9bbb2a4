#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "agents/store.hpp"
#include "db/sqlite.hpp"
#include "http/context.hpp"
#include "http/reply.hpp"

namespace korvi::service::crew {

/// A bot the caller may reach, with the caller's role in its workspace.
struct BotAccess {
  agents::Agent bot;
  std::string role;
};

/// 404 AGENT_NOT_FOUND: the bot is gone or belongs to a workspace the caller is not in.
Reply bot_not_found();

/// Loads the bot named by the path parameter "agent" when the caller is an active member of its
/// workspace; otherwise returns the refusal to send, the same for both cases so other
/// workspaces' bots are never revealed.
std::optional<Reply> load_bot(Ctx& ctx, db::Connection& c, BotAccess& out);

/// Loads the caller's role in `org_id`; returns the refusal to send when they are not an active
/// member of it.
std::optional<Reply> load_role(Ctx& ctx, db::Connection& c, std::string_view org_id,
                               std::string& role);

/// The `org_id` query parameter, or "" when it is missing.
std::string org_query(const Ctx& ctx);

/// Sends a change event of `type` to the workspace's live subscribers.
void announce(Ctx& ctx, const std::string& org_id, std::string_view type);

/// Trimmed text whose UTF-16 length lies in 1..max, or nothing.
std::optional<std::string> bounded_text(std::string_view text, std::size_t max);

}  // namespace korvi::service::crew
