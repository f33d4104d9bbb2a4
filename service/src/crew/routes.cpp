/*
 * Joins every crew route list, including the model catalogue's, into one vector, in the order
 * bots, memory, tools, proactive, departments, pins, models.
 */
#include "crew/routes.hpp"

#include "crew/models.hpp"

namespace korvi::service::crew {

std::vector<Route> routes() {
  std::vector<Route> all;
  for (auto part : {bot_routes(), memory_routes(), tool_routes(), proactive_routes(),
                    department_routes(), pin_routes(), model_routes()}) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

}  // namespace korvi::service::crew
