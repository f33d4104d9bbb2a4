/*
 * Reads and writes each person's voice settings as a single row of voice_settings, storing the
 * bot-to-voice map as JSON text. A person with no row gets the defaults, so callers never have to
 * handle missing settings.
 */
#include "voice/store.hpp"

#include <nlohmann/json.hpp>

#include "db/query.hpp"

namespace korvi::service::voice {

Result<Settings> settings_of(db::Connection& c, std::string_view user_id) {
  auto row = db::one(
      c, "SELECT language, voices FROM voice_settings WHERE user_id = ?1",
      [](const db::Statement& s) {
        Settings out{s.text(0), {}};
        // The column holds only what save_settings wrote: an object of strings.
        auto voices = nlohmann::json::parse(s.text(1), nullptr, false);
        if (voices.is_object()) {
          for (const auto& [bot, voice] : voices.items()) {
            // Entries whose value is not a string are skipped.
            if (voice.is_string()) out.voices[bot] = voice.get<std::string>();
          }
        }
        return out;
      },
      user_id);
  if (!row) return row.error();
  // No row yields default settings, with language "auto" and no voices.
  return row->value_or(Settings{});
}

Result<void> save_settings(db::Connection& c, std::string_view user_id, const Settings& s) {
  const nlohmann::json voices(s.voices);
  // Inserts or overwrites the whole row; the update reuses the same ?2 and ?3 parameters as the
  // insert.
  auto saved = db::run(c,
                       "INSERT INTO voice_settings (user_id, language, voices) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (user_id) DO UPDATE SET language = ?2, voices = ?3",
                       user_id, s.language, voices.dump());
  if (!saved) return saved.error();
  return {};
}

}  // namespace korvi::service::voice
