#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);  // NOLINT: argv is C's array
  const int code = korvi::app::run(args);
  std::fflush(nullptr);
  // Worker threads (downloads, link openers) may still be running; nothing is saved at exit,
  // so the process ends here instead of unwinding under them.
  std::_Exit(code);
}
