#include "billing/routes.hpp"
namespace korvi::service::billing {
std::vector<Route> routes() { return {}; }
std::vector<Route> page_routes() { return {}; }
}
