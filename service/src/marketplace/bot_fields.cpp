/*
 * Enriches a bot's JSON with marketplace data in three lookups: its hire record, the template that
 * hire points to, and the template the bot was itself published as.
 */
#include "marketplace/bot_fields.hpp"

#include "marketplace/store.hpp"

namespace korvi::service::marketplace {

Result<void> add_bot_fields(db::Connection& c, Json& bot) {
  const std::string id = bot.value("id", "");
  auto hire = find_hire(c, id);
  if (!hire) return hire.error();
  // Defaults first, so a bot never hired from a template still answers false and version 0.
  bot["upgrade_available"] = false;
  bot["source_version"] = 0;
  if (*hire) {
    bot["source_template_id"] = (*hire)->template_id;
    bot["source_version"] = (*hire)->version;
    auto source = find_template(c, (*hire)->template_id);
    if (!source) return source.error();
    // A deleted template leaves its bots as they are, with nothing newer to offer.
    if (*source) {
      // For example, a bot hired at version 2 of a template now at version 3 is offered an
      // upgrade.
      bot["upgrade_available"] = (*source)->latest.version > (*hire)->version;
      if (const auto& category = (*source)->category) {
        bot["category"] = {{"key", category->key}, {"name", category->name}};
      }
    }
  }
  auto published = published_as(c, id);
  if (!published) return published.error();
  if (*published) bot["published_template_id"] = **published;
  return {};
}

}  // namespace korvi::service::marketplace
