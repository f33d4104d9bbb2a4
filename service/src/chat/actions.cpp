/*
 * Runs one client socket frame: it parses the frame, finds its action, resolves its token to a
 * person and binds the socket to that person. handle_action then either passes the frame to a
 * handler the hub picks for it or runs the built-in action from kActions. address_of and
 * may_act_in are the shared checks actions use to find the workspace a frame concerns and to
 * refuse when the person is no active member or the plan is unpaid. Most refusals go through
 * refuse_frame, which copies the frame's conversation addressing onto the error.
 */
#include "chat/actions.hpp"

#include <array>

#include "agents/store.hpp"
#include "auth/sessions.hpp"
#include "chat/action_context.hpp"
#include "core/services.hpp"
#include "workspaces/store.hpp"

namespace korvi::service::chat {
namespace {

// A refused subscription names its workspace rather than a conversation, so the client does not
// take it for the failure of a message.
void refuse_subscription(ActionCtx& ctx, const std::string& org_id, std::string_view code,
                         std::string_view message) {
  ctx.socket.reply({{"type", "error"}, {"code", code}, {"message", message}, {"org_id", org_id}});
}

void subscribe(ActionCtx& ctx) {
  const auto org_id = ctx.text("org_id");
  // A missing, non-text or empty org_id is refused before any lookup.
  if (!org_id || org_id->empty()) return ctx.refuse("INVALID_REQUEST", "org_id is required.");
  auto standing =
      workspaces::standing_in(ctx.conn, ctx.hub.services().payment, ctx.user_id, *org_id);
  if (!standing) {
    return refuse_subscription(ctx, *org_id, "INTERNAL_ERROR",
                               "Something went wrong on our side. Try again.");
  }
  // Without a role the person is no member, so the answer reveals nothing about whether the
  // workspace exists.
  if (!standing->role) {
    return refuse_subscription(ctx, *org_id, "NOT_FOUND", "That workspace isn't one of yours.");
  }
  if (standing->unpaid) {
    return refuse_subscription(ctx, *org_id, "PLAN_REQUIRED",
                               "Choose a plan for this workspace first.");
  }
  // Hands the live registry a shared pointer to this session rather than a plain reference.
  ctx.hub.services().live.subscribe(*org_id, ctx.user_id, ctx.socket.shared_from_this());
  ctx.socket.reply({{"type", "subscribed"}, {"org_id", *org_id}});
}

struct Action {
  std::string_view name;
  void (*run)(ActionCtx&);
};

// Matched by exact name in a linear scan that keeps the last match, so each name must appear once.
constexpr auto kActions = std::to_array<Action>({
    {"open", open_conversation},
    {"message", send_message},
    {"permission", answer_permission},
    {"input", answer_input},
    {"stop", stop_turn},
    {"subscribe", subscribe},
});

// Copies the frame's conversation addressing onto an answer, so the client shows it there.
void copy_addressing(const Json& frame, Json& out) {
  // A non-object or null frame has no addressing, so the error carries only type, code and
  // message.
  if (!frame.is_object()) return;
  for (const char* field : {"agent_id", "routine_id", "group_id"}) {
    auto it = frame.find(field);
    // Only string-valued addressing is copied; an id of another JSON type is left off the answer.
    if (it != frame.end() && it->is_string()) out[field] = *it;
  }
}

void refuse_frame(SocketSession& socket, std::string_view code, std::string_view message,
                  const Json& frame = Json()) {
  Json out = {{"type", "error"}, {"code", code}, {"message", message}};
  copy_addressing(frame, out);
  socket.reply(out);
}

}  // namespace

void ActionCtx::refuse(std::string_view code, std::string_view message) const {
  refuse_frame(socket, code, message, frame);
}

std::optional<std::string> ActionCtx::text(std::string_view name) const {
  auto it = frame.find(name);
  if (it == frame.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<Addressed> address_of(const ActionCtx& ctx, bool optional) {
  // Counts keys present whatever their type, so a non-text agent_id still counts and is refused
  // further down.
  int fields = 0;
  for (const char* field : {"agent_id", "routine_id", "group_id"})
    fields += ctx.frame.contains(field);
  // With optional set, a frame naming no conversation yields empty agent and org ids rather than a
  // refusal.
  if (fields == 0 && optional) return Addressed{};
  // Example: a frame with both agent_id and group_id counts 2 and is refused as INVALID_REQUEST.
  if (fields != 1) {
    ctx.refuse("INVALID_REQUEST",
               "Say which conversation this is for, with one of agent_id, "
               "routine_id or group_id.");
    return std::nullopt;
  }
  // Routines and group chats have no records on this service yet, so no id can name one of the
  // person's; the answer says which kind was asked for.
  if (ctx.frame.contains("routine_id")) {
    ctx.refuse("NOT_FOUND", "That routine isn't in any of your workspaces.");
    return std::nullopt;
  }
  if (ctx.frame.contains("group_id")) {
    ctx.refuse("NOT_FOUND", "That group chat isn't in any of your workspaces.");
    return std::nullopt;
  }
  const auto agent_id = ctx.text("agent_id");
  if (!agent_id || agent_id->empty()) {
    ctx.refuse("INVALID_REQUEST", "agent_id must be a bot's id.");
    return std::nullopt;
  }
  // A failed lookup and an unknown bot both leave org_id empty, so both answer NOT_FOUND with the
  // same text.
  auto bot = agents::find_agent(ctx.conn, *agent_id);
  std::optional<std::string> org_id;
  if (bot && *bot) org_id = (*bot)->org_id;
  if (!may_act_in(ctx, org_id, "That bot isn't in any of your workspaces.")) return std::nullopt;
  // may_act_in answers true only when org_id held a value, so *org_id is set here.
  return Addressed{*agent_id, *org_id};
}

bool may_act_in(const ActionCtx& ctx, const std::optional<std::string>& org_id,
                std::string_view not_theirs) {
  std::optional<workspaces::Standing> standing;
  if (org_id) {
    auto found =
        workspaces::standing_in(ctx.conn, ctx.hub.services().payment, ctx.user_id, *org_id);
    // A failed standing lookup is treated like no membership: NOT_FOUND rather than
    // INTERNAL_ERROR.
    if (found) standing = std::move(*found);
  }
  if (!standing || !standing->role) {
    ctx.refuse("NOT_FOUND", not_theirs);
    return false;
  }
  if (standing->unpaid) {
    ctx.refuse("PLAN_REQUIRED", "Choose a plan for this workspace first.");
    return false;
  }
  return true;
}

void handle_action(SocketSession& socket, Hub& hub, std::string_view text) {
  // Parsing with exceptions off yields a discarded value for invalid JSON, which is not an object
  // and is refused as INVALID_FRAME.
  const Json frame = Json::parse(text, nullptr, false);
  if (!frame.is_object()) {
    return refuse_frame(socket, "INVALID_FRAME", "That frame isn't a JSON object.");
  }
  // A missing or non-text action becomes an empty name, which matches no entry and answers
  // UNKNOWN_ACTION.
  const auto name = frame.value("action", Json()).is_string() ? frame["action"].get<std::string>()
                                                              : std::string();
  const Action* action = nullptr;
  for (const auto& a : kActions) {
    if (a.name == name) action = &a;
  }
  if (action == nullptr)
    return refuse_frame(socket, "UNKNOWN_ACTION", "That action isn't known.", frame);
  auto conn = hub.services().db.connection();
  if (!conn) {
    return refuse_frame(socket, "INTERNAL_ERROR", "Something went wrong on our side. Try again.",
                        frame);
  }
  // Every action carries its own token: a socket outlives the access token it started with.
  const auto token =
      frame.value("token", Json()).is_string() ? frame["token"].get<std::string>() : std::string();
  std::optional<Caller> caller;
  if (!token.empty()) {
    auto found = auth::caller_for(**conn, token);
    if (!found) {
      // This refusal omits the frame, so it carries no conversation addressing.
      return refuse_frame(socket, "INTERNAL_ERROR", "Something went wrong on our side. Try again.");
    }
    caller = std::move(*found);
  }
  const std::string user_id = caller ? caller->user_id : std::string();
  // Built before the caller check so the UNAUTHORIZED refusal carries the frame's addressing;
  // user_id is then empty.
  ActionCtx ctx{socket, hub, frame, user_id, **conn};
  if (!caller) return ctx.refuse("UNAUTHORIZED", "You're signed out.");
  // A socket speaks for one person; a token of anyone else is refused rather than switching.
  if (socket.owner() && *socket.owner() != user_id) {
    return ctx.refuse("FORBIDDEN", "This connection belongs to someone else.");
  }
  // Only the first accepted frame binds the owner and attaches the socket to live updates; later
  // frames from the same person skip this.
  if (!socket.owner()) {
    socket.bind_owner(user_id);
    hub.services().live.attach(user_id, socket.shared_from_this());
  }
  // subscribe always runs here; any other action goes to the hub's handler for the frame when
  // there is one, which receives the action name.
  if (action->name != "subscribe") {
    if (const auto* handler = hub.handler_for(frame)) return (*handler)(ctx, action->name);
  }
  action->run(ctx);
}

}  // namespace korvi::service::chat
