// What a routine's person hears of its runs. Questions, approvals and failures always notify
// (unless the person switched that kind off); a finished run only when the routine asks for it.
#include "routines/notices.hpp"

#include <iostream>

#include "notifications/store.hpp"

namespace korvi::service::routines {
namespace {

constexpr std::size_t kBodyBytes = 280;

// Cuts at a character boundary, so a clipped body stays valid UTF-8.
std::string clip(const std::string& text) {
  if (text.size() <= kBodyBytes) return text;
  std::size_t end = kBodyBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
  return text.substr(0, end) + "…";
}

std::string text_of(const Json& value, const char* field) {
  const auto it = value.find(field);
  return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void create(Services& svc, const Routine& r, const Run& run, const char* kind, std::string title,
            const std::string& body) {
  // A routine a bot set up for nobody in particular has nobody to tell.
  if (r.owner_id.empty()) return;
  notifications::NewNotification n{r.owner_id,
                                   kind,
                                   std::move(title),
                                   clip(body),
                                   r.agent_id,
                                   r.org_id,
                                   {{"screen", "routine"},
                                    {"routine_id", r.id},
                                    {"agent_id", r.agent_id},
                                    {"org_id", r.org_id},
                                    {"turn_id", run.turn_id}},
                                   ""};
  // A notice that cannot be stored must not disturb the run itself.
  if (auto made = notifications::notify(svc, std::move(n)); !made)
    std::cerr << "routines: notice not created: " << made.error().message << "\n";
}

}  // namespace

void notice_request(Services& svc, const Routine& routine, const std::string& bot_name,
                    const Run& run, const Json& request, bool question) {
  std::string title;
  if (question) {
    title = bot_name + " has a question about " + routine.name;
  } else {
    title = bot_name + " needs a yes for " + routine.name;
  }
  auto body = text_of(request, "summary");
  if (body.empty()) body = text_of(request, "title");
  if (body.empty()) body = text_of(request, "name");
  create(svc, routine, run, notifications::kApproval, std::move(title), body);
}

void notice_end(Services& svc, const Routine& routine, const Run& run) {
  const auto summary = run.summary.value_or("");
  if (run.status == "failed") {
    create(svc, routine, run, notifications::kFailure, routine.name + " failed", summary);
  } else if (run.status == "done" && routine.notify_when_done) {
    create(svc, routine, run, notifications::kRoutine, routine.name + " is done", summary);
  }
}

}  // namespace korvi::service::routines
