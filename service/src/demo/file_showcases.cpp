// The practice bot's files showcase: "/demo files" hands over a sample of every kind a chat can
// preview, and "/demo files docx" (or pptx, xlsx, pdf, csv, png, wav, md, py, txt) one of them.
#include "core/text.hpp"
#include "demo/bot.hpp"
#include "demo/file_samples.hpp"

namespace korvi::service::demo {

namespace asio = boost::asio;

asio::awaitable<TurnEnd> demo_files(const TurnRequest& request, TurnIo& io) {
  // The word after "files", if any, picks one kind.
  const auto words = trim(std::string_view(request.text).substr(std::string_view("/demo").size()));
  const auto space = words.find(' ');
  const auto kind =
      space == std::string::npos ? std::string() : ascii_lower(trim(words.substr(space + 1)));
  auto samples = kind.empty() ? file_samples() : file_samples(kind);
  if (samples.empty()) {
    co_await stream_text(io,
                         "I have samples of docx, pptx, xlsx, pdf, csv, png, wav, md, py and txt "
                         "files. Ask for one with /demo files <kind>, or all with /demo files.");
    co_return TurnEnd{};
  }
  const std::string_view intro = samples.size() == 1 ? "Here's the file you asked for. "
                                                     : "Here's one file of each kind I can make. ";
  if (const bool more = co_await stream_text(io, intro); !more) co_return TurnEnd{};
  for (const auto& sample : samples) {
    auto file = io.attach_file(sample.name, sample.mime, sample.bytes);
    if (!file) co_return TurnEnd{"FILE_ERROR", "The bot couldn't save the file. Try again."};
    io.send({{"type", "attachment"}, {"file", std::move(*file)}});
  }
  co_return TurnEnd{};
}

}  // namespace korvi::service::demo
