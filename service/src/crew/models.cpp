#include "crew/models.hpp"

#include <algorithm>
#include <array>

#include "http/reply.hpp"

namespace korvi::service::crew {
namespace {

struct Model {
  std::string_view key;
  std::string_view name;
  std::string_view provider;
};

// The local service answers every model with its practice bot; the catalogue only has to be
// stable so choices survive restarts.
constexpr std::array kModels{
    Model{"korvi-swift", "Korvi Swift", "Korvi"},
    Model{"korvi-deep", "Korvi Deep", "Korvi"},
    Model{"open-large", "Open Large", "Open Models"},
    Model{"open-small", "Open Small", "Open Models"},
};

Reply list(Ctx&) {
  Json models = Json::array();
  for (const auto& m : kModels) {
    models.push_back({{"key", m.key}, {"name", m.name}, {"provider", m.provider}});
  }
  return ok(
      {{"models", models}, {"auto_model", {{"key", "korvi-swift"}, {"name", "Korvi Swift"}}}});
}

}  // namespace

bool known_model(std::string_view key) {
  return key == "auto" ||
         std::ranges::any_of(kModels, [key](const Model& m) { return m.key == key; });
}

std::vector<Route> model_routes() {
  return {{Method::kGet, "/api/v1/ai/models", Access::kUser, list}};
}

}  // namespace korvi::service::crew
