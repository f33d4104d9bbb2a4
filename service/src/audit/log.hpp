#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.hpp"
#include "http/reply.hpp"

namespace korvi::service {
struct Services;
}

namespace korvi::service::audit {

/// Whose chat and which turn an event belongs to.
struct TurnScope {
  std::string org_id, user_id, agent_id, turn_id;
};

/// What a bot stopped to ask for.
enum class Ask { kPermission, kInput };

/// Records a request waiting for the person: a `permission_request` or `input_request` frame.
void asked(Services& svc, const TurnScope& scope, const Json& request, Ask kind);

/// Records the person's answer to request `call_id`: "allow_once", "always" or "deny" for a
/// permission, "answer" or "cancel" for a question. The person of the chat is the one who answered.
void answered(Services& svc, const TurnScope& scope, std::string_view call_id,
              std::string_view decision);

/// Records that request `call_id` ended without an answer (timed out, or the turn stopped).
void unanswered(Services& svc, const TurnScope& scope, std::string_view call_id, bool stopped);

/// Records a `tool_start` or `tool_end` frame; other frames are ignored.
void tool_frame(Services& svc, const TurnScope& scope, const Json& frame);

/// A request of one of the person's turns that still waits for an answer, as the log holds it.
struct Waiting {
  std::string turn_id, org_id, kind;  ///< `kind` is "permission" or "input".
  Json request;                       ///< The request frame as it went out.
  std::int64_t asked_at = 0;
  std::string agent_id;
};

/// The person's requests still waiting for an answer, newest first.
Result<std::vector<Waiting>> waiting_for(db::Connection& c, std::string_view user_id);

}  // namespace korvi::service::audit
