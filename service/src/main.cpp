// korvi-service: the local service the Korvi client signs in to and works against.
#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <exception>
#include <filesystem>
#include <iostream>
#include <thread>
#include <vector>

#include "app/app.hpp"
#include "apps/servers.hpp"
#include "billing/standing.hpp"
#include "chat/hub.hpp"
#include "computers/computers.hpp"
#include "core/config.hpp"
#include "core/crypto.hpp"
#include "demo/bot.hpp"
#include "demo/seed.hpp"
#include "live/broadcaster.hpp"
#include "net/listener.hpp"
#include "routines/clock.hpp"
#include "routines/scheduler.hpp"
#include "web/static_files.hpp"
#include "workspaces/store.hpp"

namespace {

int run(int argc, char** argv) {
  using namespace korvi::service;
  auto config = parse_args(argc, argv);
  if (!config) {
    std::cerr << "korvi-service: " << config.error().message << "\n";
    return 2;
  }
  if (config->help) {
    std::cout << help_text();
    return 0;
  }
  if (!init_crypto()) {
    std::cerr << "korvi-service: libsodium could not start\n";
    return 1;
  }
  const std::filesystem::path data_dir = config->data_dir.empty() ? "data" : config->data_dir;
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  if (ec) {
    std::cerr << "korvi-service: cannot create " << data_dir << ": " << ec.message() << "\n";
    return 1;
  }
  auto database = db::Database::open((data_dir / "korvi.sqlite3").string());
  if (!database) {
    std::cerr << "korvi-service: " << database.error().message << "\n";
    return 1;
  }
  auto dummy = hash_password(new_token(), config->hash_cost);
  if (!dummy) {
    std::cerr << "korvi-service: " << dummy.error().message << "\n";
    return 1;
  }

  boost::asio::io_context ioc;
  boost::system::error_code address_error;
  const auto address = boost::asio::ip::make_address(config->host, address_error);
  if (address_error) {
    std::cerr << "korvi-service: --host " << config->host << " is not an IP address\n";
    return 2;
  }
  // The live layer comes first: every area that publishes gets it as part of the services.
  auto& db = **database;
  live::Broadcaster live(
      [&db](const std::string& org_id) -> korvi::Result<std::vector<std::string>> {
        auto conn = db.connection();
        if (!conn) return conn.error();
        return workspaces::active_member_ids(**conn, org_id);
      });
  const PaymentStanding payment = billing::payment_standing();
  Services services{*config, db, live, payment, {}, *dummy};
  computers::Computers computers(
      ioc.get_executor(), services,
      {config->chromium, data_dir / "computers", config->computer_idle_ms}, config->computers);
  apps::AppServers app_servers({apps::find_servers_bin(), data_dir});
  demo::DemoBot bot(services, &computers, &app_servers);
  chat::Hub hub(ioc.get_executor(), services, bot);
  routines::Clock routine_clock(config->test_clock);
  routines::Scheduler scheduler(ioc.get_executor(), services, bot, routine_clock);
  bot.set_scheduler(&scheduler);
  const std::filesystem::path releases = config->releases_dir.empty()
                                             ? data_dir / "releases"
                                             : std::filesystem::path(config->releases_dir);
  App app(services, hub, scheduler, computers, app_servers, web::find_web_root(config->web_dir),
          releases);
  auto listener = std::make_shared<net::Listener>(ioc, app);
  if (auto opened = listener->open({address, config->port}); !opened) {
    std::cerr << "korvi-service: " << opened.error().message << "\n";
    return 1;
  }
  // Links handed to the browser must be reachable from this machine even when bound to all.
  const std::string link_host = address.is_unspecified() ? "127.0.0.1" : config->host;
  const std::string shown_host = address.is_v6() ? "[" + link_host + "]" : link_host;
  services.base_url = "http://" + shown_host + ":" + std::to_string(listener->port());

  std::cout << "listening on " << services.base_url << std::endl;
  if (config->demo) {
    if (auto seeded = demo::seed(services); !seeded) {
      std::cerr << "korvi-service: demo data: " << seeded.error().message << "\n";
      return 1;
    }
  }
  if (auto planned = scheduler.start(); !planned) {
    std::cerr << "korvi-service: routines: " << planned.error().message << "\n";
    return 1;
  }
  listener->run();

  boost::asio::signal_set signals(ioc, SIGINT, SIGTERM);
  signals.async_wait([&](const boost::system::error_code&, int) { ioc.stop(); });

  // Handlers run to completion on these threads (password hashing, SQLite), so a few more
  // threads than cores keep one slow request from holding up the rest.
  const unsigned threads = config->threads != 0
                               ? config->threads
                               : std::max(4u, 2 * std::thread::hardware_concurrency());
  std::vector<std::jthread> workers;
  for (unsigned i = 1; i < threads; ++i) workers.emplace_back([&ioc] { ioc.run(); });
  ioc.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing is expected to throw out of start-up, but if something does (say, the allocator),
  // the service says so instead of ending without a word.
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "korvi-service: " << error.what() << "\n";
  } catch (...) {
    std::cerr << "korvi-service: stopped by an unknown error\n";
  }
  return 1;
}
