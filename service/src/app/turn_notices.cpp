#include "app/turn_notices.hpp"

#include "notifications/bot_events.hpp"

namespace korvi::service {
namespace {

notifications::TurnPlace place_of(const chat::TurnPlace& p) {
  return {p.user_id, p.org_id, p.agent_id, p.bot_name, p.turn_id};
}

}  // namespace

void notify_on_turns(Services& svc, chat::TurnEvents& events) {
  // A group's notices would need a link to the group; its people see its turns in the group.
  events.asked.subscribe([&svc](const chat::TurnAsked& e) {
    if (!e.place.group_id.empty()) return;
    notifications::on_request(svc, place_of(e.place), e.request, e.question);
  });
  events.finished.subscribe([&svc](const chat::TurnFinished& e) {
    if (!e.place.group_id.empty()) return;
    if (e.failure) {
      notifications::on_failure(svc, place_of(e.place), *e.failure);
    } else if (e.message_id && !e.watched) {
      notifications::on_unseen_reply(svc, place_of(e.place), e.text);
    }
  });
}

}  // namespace korvi::service
