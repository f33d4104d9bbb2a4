// The voice panel's two menus: the language the person speaks, and the voice the bot speaks in.
import * as Menu from '@radix-ui/react-dropdown-menu';
import Check from 'lucide-react/icons/check';
import ChevronRight from 'lucide-react/icons/chevron-right';
import Languages from 'lucide-react/icons/languages';
import Speech from 'lucide-react/icons/speech';
import { Button } from '../ui/Button.tsx';
import { playRiseOnOpen } from '../ui/Tooltip.tsx';
import { languageMenu, voiceMenu, type VoiceGroup } from './menus.ts';
import type { VoiceChoices } from './use-voice-choices.ts';

/** The language choice's first entry. */
export const AUTO_LANGUAGE = 'Auto (detects Hindi and English)';
const AUTOMATIC = 'automatic';

function Item({ value, label, note }: { value: string; label: string; note?: string }) {
  return (
    <Menu.RadioItem value={value} className="korvi-menu-item korvi-voice-choice">
      <Menu.ItemIndicator className="korvi-voice-check">
        <Check aria-hidden size={14} />
      </Menu.ItemIndicator>
      <span>
        {label}
        {note !== undefined && <small className="korvi-voice-note">{note}</small>}
      </span>
    </Menu.RadioItem>
  );
}

function Groups({ groups }: { groups: readonly VoiceGroup[] }) {
  return groups.map((group) => (
    <Menu.Group key={group.languageName}>
      <Menu.Label className="korvi-voice-menu-label">{group.languageName}</Menu.Label>
      {group.voices.map((voice) => (
        <Item key={voice.id} value={voice.id} label={voice.name} />
      ))}
    </Menu.Group>
  ));
}

/** The menu of the language the person speaks. */
export function LanguageMenu({
  choices,
  onChange,
}: {
  choices: VoiceChoices;
  onChange: (language: string) => void;
}) {
  const { settings, options } = choices;
  const languages = languageMenu(options);
  const shown =
    settings.language === 'auto'
      ? 'Auto'
      : (options.languages.find((l) => l.code === settings.language)?.name ?? settings.language);
  return (
    <Menu.Root onOpenChange={playRiseOnOpen}>
      <Menu.Trigger asChild>
        <Button variant="ghost" aria-label={`The language you speak: ${shown}`}>
          <Languages aria-hidden size={14} />
          {shown}
        </Button>
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content className="korvi-menu korvi-voice-menu" align="start" sideOffset={4}>
          <Menu.Label className="korvi-voice-menu-label">The language you speak</Menu.Label>
          <Menu.RadioGroup
            value={settings.language}
            onValueChange={(language) => {
              choices.setLanguage(language);
              onChange(language);
            }}
          >
            <Item
              value="auto"
              label={AUTO_LANGUAGE}
              note="Picking your language is faster and more accurate."
            />
            {languages.map((language) => (
              <Item key={language.code} value={language.code} label={language.name} />
            ))}
          </Menu.RadioGroup>
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}

/** The menu of the voice a bot speaks in. */
export function VoiceMenu({
  choices,
  agentId,
  botName,
}: {
  choices: VoiceChoices;
  agentId: string;
  botName: string;
}) {
  const { settings, options } = choices;
  const chosen = settings.voices[agentId];
  const { main, more } = voiceMenu(options, settings.language, chosen);
  const shown = options.voices.find((voice) => voice.id === chosen)?.name ?? 'Automatic';
  return (
    <Menu.Root onOpenChange={playRiseOnOpen}>
      <Menu.Trigger asChild>
        <Button variant="ghost" aria-label={`Voice for ${botName}: ${shown}`}>
          <Speech aria-hidden size={14} />
          {shown}
        </Button>
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content className="korvi-menu korvi-voice-menu" align="start" sideOffset={4}>
          <Menu.Label className="korvi-voice-menu-label">{`Voice for ${botName}`}</Menu.Label>
          <Menu.RadioGroup
            value={chosen ?? AUTOMATIC}
            onValueChange={(voice) => {
              choices.setVoice(agentId, voice === AUTOMATIC ? undefined : voice);
            }}
          >
            <Item
              value={AUTOMATIC}
              label="Automatic"
              note={`Follows the language ${botName} answers in.`}
            />
            <Groups groups={main} />
            {more.length > 0 && (
              <Menu.Sub>
                <Menu.SubTrigger className="korvi-menu-item">
                  More voices
                  <ChevronRight aria-hidden size={14} />
                </Menu.SubTrigger>
                <Menu.Portal>
                  <Menu.SubContent className="korvi-menu korvi-voice-menu" sideOffset={4}>
                    <Menu.RadioGroup
                      value={chosen ?? AUTOMATIC}
                      onValueChange={(voice) => {
                        choices.setVoice(agentId, voice);
                      }}
                    >
                      <Groups groups={more} />
                    </Menu.RadioGroup>
                  </Menu.SubContent>
                </Menu.Portal>
              </Menu.Sub>
            )}
          </Menu.RadioGroup>
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}
