/*
 * Turns a bot's turn events into stored notifications for the person. on_request picks its title
 * by request kind, and on_failure and on_unseen_reply pass along their message text. All three go
 * through create, which clips the body, attaches a link to the chat turn and stores the
 * notification with notify. A storage failure is only logged.
 */
#include "notifications/bot_events.hpp"

#include <iostream>

#include "notifications/store.hpp"

namespace korvi::service::notifications {
namespace {

constexpr std::size_t kBodyBytes = 280;

// Cuts at a character boundary, so a clipped body stays valid UTF-8.
std::string clip(const std::string& text) {
  if (text.size() <= kBodyBytes) return text;
  std::size_t end = kBodyBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "…";
}

std::string text_of(const Json& value, const char* field) {
  const auto it = value.find(field);
  // A missing or non-string field gives an empty string, so on_request falls through to its next
  // choice.
  return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void create(Services& svc, const TurnPlace& at, const char* kind, std::string title,
            const std::string& body) {
  NewNotification n{at.user_id,
                    kind,
                    std::move(title),
                    clip(body),
                    at.agent_id,
                    at.org_id,
                    {{"screen", "chat"},
                     {"agent_id", at.agent_id},
                     {"org_id", at.org_id},
                     {"turn_id", at.turn_id}},
                    ""};
  // A notification that cannot be stored must not disturb the conversation itself.
  if (auto made = notify(svc, std::move(n)); !made)
    std::cerr << "notifications: not created: " << made.error().message << "\n";
}

}  // namespace

void on_request(Services& svc, const TurnPlace& at, const Json& request, bool question) {
  std::string title;
  // A question takes precedence over a payment, and any other request gets the generic title.
  if (question) {
    title = at.bot_name + " has a question";
  } else if (request.contains("payment")) {
    title = at.bot_name + " wants to make a payment";
  } else {
    title = at.bot_name + " needs a yes";
  }
  auto body = text_of(request, "summary");
  // The body falls back from summary to title to name, and it stays empty if none of these is a
  // string.
  if (body.empty()) body = text_of(request, "title");
  if (body.empty()) body = text_of(request, "name");
  create(svc, at, kApproval, std::move(title), body);
}

void on_failure(Services& svc, const TurnPlace& at, const std::string& message) {
  create(svc, at, kFailure, at.bot_name + " got stuck", message);
}

void on_unseen_reply(Services& svc, const TurnPlace& at, const std::string& text) {
  create(svc, at, kReply, at.bot_name + " replied", text);
}

}  // namespace korvi::service::notifications
