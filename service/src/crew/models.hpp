#pragma once

#include <string_view>
#include <vector>

#include "http/router.hpp"

namespace korvi::service::crew {

/// Whether `key` names a model of the catalogue, or "auto".
bool known_model(std::string_view key);

/// GET /api/v1/ai/models: the models a bot can answer with.
std::vector<Route> model_routes();

}  // namespace korvi::service::crew
