#include "workspaces/routes.hpp"
namespace korvi::service::workspaces {
std::vector<Route> routes() { return {}; }
}
