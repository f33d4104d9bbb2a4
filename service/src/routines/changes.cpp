/*
 * Publishes routine changes to a workspace's live subscribers under one frame type. A frame
 * carrying `routine` describes a routine as it now is; one with only `routine_id` describes a
 * deleted routine.
 */
#include "routines/changes.hpp"

namespace korvi::service::routines {

void announce(Services& svc, const Routine& routine) {
  svc.live.publish(routine.org_id, {{"type", "routines_changed"},
                                    {"routine_id", routine.id},
                                    {"routine", routine_json(routine)}});
}

void announce_deleted(Services& svc, const std::string& org_id, const std::string& routine_id) {
  svc.live.publish(org_id, {{"type", "routines_changed"}, {"routine_id", routine_id}});
}

}  // namespace korvi::service::routines
