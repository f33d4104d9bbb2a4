// The "Voice" settings page: the language the person speaks in voice chats with every bot.
import { languageMenu } from '../../voice/menus.ts';
import { useVoiceChoices, type VoiceChoiceCalls } from '../../voice/use-voice-choices.ts';
import { AUTO_LANGUAGE } from '../../voice/VoiceMenus.tsx';

/** Props of {@link VoiceSettingsPage}. */
export interface VoiceSettingsPageProps {
  readonly userId: string;
  /** Replaces the service's voice calls (tests). */
  readonly calls?: VoiceChoiceCalls;
}

/** The person's voice language; each bot's voice is picked in its voice panel. */
export default function VoiceSettingsPage({ userId, calls }: VoiceSettingsPageProps) {
  const choices = useVoiceChoices(userId, calls);
  const { settings, options } = choices;
  const languages = languageMenu(options);
  // A saved language the service no longer offers stays choosable, so the field never lies.
  const unknown =
    settings.language !== 'auto' && !languages.some((l) => l.code === settings.language);
  return (
    <div className="korvi-admin-page">
      <h1>Voice</h1>
      <p>How you talk with your bots in voice chat.</p>
      <section aria-label="Voice chat">
        <label htmlFor="voice-language">Language you speak</label>
        <select
          id="voice-language"
          value={settings.language}
          onChange={(event) => {
            choices.setLanguage(event.currentTarget.value);
          }}
        >
          <option value="auto">{AUTO_LANGUAGE}</option>
          {languages.map((language) => (
            <option key={language.code} value={language.code}>
              {language.name}
            </option>
          ))}
          {unknown && <option value={settings.language}>{settings.language}</option>}
        </select>
        <p className="korvi-muted">Picking your language is faster and more accurate.</p>
        <p className="korvi-muted">
          Each bot&rsquo;s voice is picked in its voice panel, from the voice button under its chat.
        </p>
      </section>
    </div>
  );
}
