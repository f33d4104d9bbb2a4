// The release server: feeds and archives from the releases folder under /desktop/, nothing else.
#include <gtest/gtest.h>

#include <fstream>

#include "support/client.hpp"
#include "support/service_process.hpp"

namespace korvi::service::testing {
namespace {

// Builds a temporary releases folder holding a top-level feed and, under ota/<id>, a feed and an
// archive. Next to the folder it places a file whose body is "secret", then starts the service on
// that folder. Files inside are served with their exact bodies, while unknown ids and names, raw
// or percent-encoded ".." segments and an encoded NUL each get 404. No answer's body may contain
// "secret", so the file outside the folder is reached by none of these paths.
TEST(ReleasesTest, ServesFeedsAndArchivesAndNothingOutsideTheFolder) {
  const auto releases = make_temp_dir();
  std::filesystem::create_directories(releases / "ota" / "0123456789abcdef");
  std::ofstream(releases / "latest.json") << R"({"version":"0.13.0"})";
  std::ofstream(releases / "ota" / "0123456789abcdef" / "latest.json") << R"({"version":"0.12.1"})";
  std::ofstream(releases / "ota" / "0123456789abcdef" / "korvi-0.12.1.tar.gz") << "archive";
  std::ofstream(releases.parent_path() / "outside.json") << "secret";

  ServiceProcess service{{"--releases-dir", releases.string()}};
  Client client{service.port()};

  struct Case {
    const char* path;
    unsigned status;
    std::string body;
  };
  const Case cases[] = {
      {"/desktop/latest.json", 200, R"({"version":"0.13.0"})"},
      {"/desktop/ota/0123456789abcdef/latest.json", 200, R"({"version":"0.12.1"})"},
      {"/desktop/ota/0123456789abcdef/korvi-0.12.1.tar.gz", 200, "archive"},
      {"/desktop/ota/ffffffffffffffff/latest.json", 404, ""},
      {"/desktop/ota/0123456789abcdef/missing", 404, ""},
      {"/desktop/../outside.json", 404, ""},
      {"/desktop/%2e%2e/outside.json", 404, ""},
      {"/desktop/ota/%00", 404, ""},
  };
  for (const auto& c : cases) {
    const auto answer = client.get(c.path);
    EXPECT_EQ(answer.status, c.status) << c.path;
    if (c.status == 200) {
      EXPECT_EQ(answer.body, c.body) << c.path;
    }
    EXPECT_EQ(answer.body.find("secret"), std::string::npos) << c.path;
  }
}

}  // namespace
}  // namespace korvi::service::testing
