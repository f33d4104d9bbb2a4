#pragma once

#include <string>

#include "chat/bot_engine.hpp"

namespace korvi::service::demo {

/// The practice bot's answer to a message spoken in voice chat, as speech markup: one `voice`
/// element with the reply's language, a sentence per `s` element and a short `break` after the
/// greeting. Hindi (Devanagari) messages are answered in Hindi, everything else in English.
std::string spoken_reply(const chat::TurnRequest& request);

/// Streams the spoken reply in small pieces, each `delta` marked as speech markup, so a tag may
/// arrive split across pieces as it does from a model.
boost::asio::awaitable<chat::TurnEnd> voice_reply(const chat::TurnRequest& request,
                                                  chat::TurnIo& io);

}  // namespace korvi::service::demo
