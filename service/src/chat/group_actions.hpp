#pragma once

#include <string_view>

#include "chat/action_context.hpp"

namespace korvi::service::chat {

/// Answers an action addressed to a group's conversation by `group_id`. Every action checks
/// afresh that the person belongs to the group and to its workspace.
void group_action(ActionCtx& ctx, std::string_view action);

}  // namespace korvi::service::chat
