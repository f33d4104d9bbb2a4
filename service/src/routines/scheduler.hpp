#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "chat/bot_engine.hpp"
#include "core/services.hpp"
#include "routines/clock.hpp"
#include "routines/store.hpp"

namespace korvi::service::chat {
struct ActionCtx;
}

namespace korvi::service::routines {

class RoutineTurn;

/// Runs routines when they are due. The next run of every switched-on routine waits in a queue
/// ordered by time, and one timer sleeps until the earliest, so nothing is polled. A change to a
/// routine plans it again; entries it left behind are dropped when they come up.
class Scheduler {
 public:
  Scheduler(const boost::asio::any_io_executor& executor, Services& svc, chat::BotEngine& engine,
            Clock& clock);

  /// Ends runs a previous process left active and plans every switched-on routine.
  Result<void> start();

  Clock& clock() { return clock_; }

  /// The routine's next run is now `at` (nothing: it has none).
  void plan(const std::string& routine_id, std::optional<std::int64_t> at);
  /// The test clock moved: runs that came due run now.
  void clock_moved();

  /// Starts a run that was just stored as queued.
  void launch(const Routine& routine, const Run& run);
  /// Asks the routine's active run to stop; false when it has none here.
  bool stop(const std::string& routine_id);
  /// A person wrote to the routine's bot in its conversation: the bot replies there, outside any
  /// run. Refused while a run or another reply is going.
  void converse(chat::ActionCtx& ctx, const Routine& routine);
  /// The routine's running turn, if it has one.
  std::shared_ptr<RoutineTurn> active_turn(const std::string& routine_id);
  /// The routine whose running turn has this id; empty when no routine runs it.
  std::string routine_of_turn(const std::string& turn_id);

  /// The sentence of a run the service could not finish.
  static constexpr std::string_view kAbandoned = "The service stopped during this run.";

 private:
  struct Entry {
    std::int64_t at;
    std::string routine_id;
    bool operator>(const Entry& other) const { return at > other.at; }
  };

  void arm();
  /// A due run as stored: the routine with its next run planned, and the run when it starts.
  struct Fired {
    Routine routine;
    std::optional<Run> run;
  };
  /// How many due runs one write stores at most.
  static constexpr std::size_t kRunsPerWrite = 200;

  void fire();
  void fire_batch(const std::vector<Entry>& batch);
  void fire_one(const std::string& routine_id, std::int64_t at);
  Result<std::optional<Fired>> store_due(db::Connection& c, const std::string& routine_id,
                                         std::int64_t at);
  void started(const Fired& fired);
  boost::asio::awaitable<void> execute(std::shared_ptr<RoutineTurn> turn, Routine routine, Run run);
  boost::asio::awaitable<void> reply(std::shared_ptr<RoutineTurn> turn, Routine routine,
                                     chat::TurnRequest request);
  void end_turn(const std::shared_ptr<RoutineTurn>& turn, const Routine& routine,
                const chat::TurnEnd& end);
  void finish(const Routine& routine, Run run, const chat::TurnEnd& end, const std::string& text,
              bool stopped);
  void announce_current(const std::string& routine_id);
  void asked(const std::string& routine_id, const std::string& run_id, const Json& request,
             bool question);
  void resumed(const std::string& routine_id, const std::string& run_id, const std::string& call_id,
               bool answered);

  boost::asio::any_io_executor executor_;
  Services& svc_;
  chat::BotEngine& engine_;
  Clock& clock_;
  boost::asio::strand<boost::asio::any_io_executor> strand_;
  boost::asio::steady_timer timer_;
  std::mutex mutex_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue_;
  std::unordered_map<std::string, std::int64_t> planned_;
  std::unordered_map<std::string, std::shared_ptr<RoutineTurn>> active_;
};

/// When the routine runs next after `now`, in its own time zone; nothing while it is off.
std::optional<std::int64_t> next_run_ms(const Routine& routine, std::int64_t now);

}  // namespace korvi::service::routines
