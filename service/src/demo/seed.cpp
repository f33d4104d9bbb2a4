#include "demo/seed.hpp"
namespace korvi::service::demo {
Result<void> seed(Services&) { return {}; }
}
