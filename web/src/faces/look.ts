// Look codes: which character a bot is drawn as and in which colour.

/** A drawable character. */
export interface Character {
  readonly key: string;
  readonly label: string;
  /** Its own colour, used when no palette colour is chosen. */
  readonly color: string;
  /** Rotation in degrees, about `tiltAbout` (the canvas centre when absent). */
  readonly tilt: number;
  readonly tiltAbout?: readonly [number, number];
  /** Stroke width in the body colour that rounds the outline's corners; 0 for none. */
  readonly rounding: number;
  /** Where the eyes and mouth are centred. */
  readonly face: readonly [number, number];
}

const c = (
  key: string,
  label: string,
  color: string,
  tilt: number,
  rounding: number,
  face: readonly [number, number],
  tiltAbout?: readonly [number, number],
): Character => ({
  key,
  label,
  color,
  tilt,
  rounding,
  face,
  ...(tiltAbout === undefined ? {} : { tiltAbout }),
});

/** Every character, in the order the picker offers them. */
export const CHARACTERS: readonly Character[] = [
  c('chief', 'Note', '#F5F2EC', -12, 0, [31.5, 29], [33, 31]),
  c('expense', 'Circle', '#F5B638', 0, 0, [33.5, 31]),
  c('talent', 'Triangle', '#12A594', -4, 10, [32.5, 36]),
  c('account', 'Clover', '#8E4EC6', 0, 0, [32.5, 32]),
  c('research', 'Drop', '#46A758', 6, 3, [32.5, 36], [32, 34]),
  c('inbox', 'Capsule', '#3E63DD', -4, 0, [34, 32]),
  c('dataops', 'Cloud', '#E54666', 0, 0, [32.5, 32]),
  c('sales', 'Star', '#F26B3A', -12, 9, [32.5, 32.5]),
  c('heart', 'Heart', '#EC4899', -6, 2, [32, 31]),
  c('diamond', 'Diamond', '#22D3EE', 0, 8, [32, 32]),
  c('hexagon', 'Hexagon', '#F59E0B', -4, 6, [32, 33]),
  c('ghost', 'Ghost', '#C4B5FD', -5, 2, [32, 30]),
  c('flower', 'Flower', '#F472B6', 8, 0, [32, 32]),
  c('shield', 'Shield', '#6366F1', 0, 3, [32, 31]),
  c('egg', 'Egg', '#FDE68A', -8, 0, [32, 36]),
  c('bean', 'Bean', '#84CC16', 6, 0, [33, 33]),
  c('mushroom', 'Mushroom', '#EF4444', -4, 2, [32, 25]),
  c('cat', 'Cat', '#FB923C', 0, 3, [32, 33]),
  c('bear', 'Bear', '#A16207', 0, 0, [32, 35]),
  c('square', 'Square', '#38BDF8', 5, 0, [32, 32]),
  c('pentagon', 'Pentagon', '#14B8A6', -6, 6, [32, 35]),
  c('leaf', 'Leaf', '#22C55E', 0, 2, [33, 31]),
  c('gem', 'Gem', '#A855F7', 0, 4, [32, 28]),
  c('blob', 'Blob', '#F43F5E', 0, 0, [32, 32]),
];

/** A palette colour a bot can be tinted with. */
export interface PaletteColor {
  readonly id: string;
  readonly label: string;
  readonly hex: string;
}

const p = (id: string, label: string, hex: string): PaletteColor => ({ id, label, hex });

/** The palette, in the order the picker offers it. */
export const PALETTE: readonly PaletteColor[] = [
  p('coral', 'Coral', '#FF6B6B'),
  p('tangerine', 'Tangerine', '#F26B3A'),
  p('peach', 'Peach', '#FDBA74'),
  p('amber', 'Amber', '#FFB224'),
  p('lemon', 'Lemon', '#FDE047'),
  p('lime', 'Lime', '#A3E635'),
  p('moss', 'Moss', '#46A758'),
  p('mint', 'Mint', '#3DD68C'),
  p('teal', 'Teal', '#12A594'),
  p('cyan', 'Cyan', '#22D3EE'),
  p('sky', 'Sky', '#38BDF8'),
  p('cobalt', 'Cobalt', '#3E63DD'),
  p('indigo', 'Indigo', '#6366F1'),
  p('violet', 'Violet', '#8B5CF6'),
  p('plum', 'Plum', '#8E4EC6'),
  p('orchid', 'Orchid', '#D946EF'),
  p('pink', 'Pink', '#EC4899'),
  p('rose', 'Rose', '#E54666'),
  p('cherry', 'Cherry', '#DC2626'),
  p('sand', 'Sand', '#D6C7A1'),
  p('cocoa', 'Cocoa', '#8B5E3C'),
  p('slate', 'Slate', '#64748B'),
  p('silver', 'Silver', '#CBD5E1'),
  p('chalk', 'Chalk', '#F5F2EC'),
];

const BY_KEY = new Map(CHARACTERS.map((ch) => [ch.key, ch]));
const BY_COLOR = new Map(PALETTE.map((col) => [col.id, col]));

/** The character every unreadable look falls back to. */
export const FALLBACK_CHARACTER: Character =
  CHARACTERS.find((ch) => ch.key === 'chief') ??
  c('chief', 'Note', '#F5F2EC', -12, 0, [31.5, 29], [33, 31]);

/** A character by key. */
export function characterOf(key: string): Character | undefined {
  return BY_KEY.get(key);
}

/** A palette colour by id. */
export function paletteColorOf(id: string): PaletteColor | undefined {
  return BY_COLOR.get(id);
}

/** A parsed look: the character and, when chosen, the palette colour. */
export interface Look {
  readonly character: Character;
  readonly color: PaletteColor | undefined;
}

/** Reads a look code; an unknown character gives the fallback in its own colour. */
export function parseLook(code: string | undefined): Look {
  const text = code ?? '';
  const colon = text.indexOf(':');
  const key = colon < 0 ? text : text.slice(0, colon);
  const character = BY_KEY.get(key);
  if (character === undefined) {
    return { character: FALLBACK_CHARACTER, color: undefined };
  }
  return { character, color: colon < 0 ? undefined : BY_COLOR.get(text.slice(colon + 1)) };
}

/** Writes a look code. */
export function writeLook(characterKey: string, colorId: string | undefined): string {
  return colorId === undefined ? characterKey : `${characterKey}:${colorId}`;
}

// The eight role characters carry a style-sheet variable for dots and glows.
const CREW_VARIABLES: Readonly<Record<string, string>> = {
  chief: '--korvi-crew-ink-face',
  sales: '--korvi-crew-tangerine',
  inbox: '--korvi-crew-cobalt',
  account: '--korvi-crew-plum',
  talent: '--korvi-crew-teal',
  expense: '--korvi-crew-saffron',
  research: '--korvi-crew-moss',
  dataops: '--korvi-crew-rose',
};
const VARIABLE_CHARACTERS = new Map<string, string>([
  ...Object.entries(CREW_VARIABLES).map(([key, name]) => [`var(${name})`, key] as const),
  ['var(--korvi-crew-ink)', 'chief'] as const,
]);

/** A bot's colour reference: its look code when tinted, else its character's variable or colour. */
export function colorReference(icon: string | undefined): string {
  const look = parseLook(icon);
  if (look.color !== undefined) {
    return writeLook(look.character.key, look.color.id);
  }
  const variable = CREW_VARIABLES[look.character.key];
  return variable === undefined ? look.character.color : `var(${variable})`;
}

/** Maps any colour reference back to a look: a look code, a crew variable or a default colour. */
export function lookOfReference(ref: string): Look {
  const fromVariable = VARIABLE_CHARACTERS.get(ref);
  if (fromVariable !== undefined) {
    return parseLook(fromVariable);
  }
  const byColor = CHARACTERS.find((ch) => ch.color.toLowerCase() === ref.toLowerCase());
  return byColor === undefined ? parseLook(ref) : { character: byColor, color: undefined };
}

/** The colour a look's body is painted in. */
export function bodyColor(look: Look): string {
  return look.color?.hex ?? look.character.color;
}

/** Relative luminance of a #RRGGBB colour (sRGB). */
export function luminance(hex: string): number {
  const channel = (i: number): number => {
    const v = parseInt(hex.slice(1 + i * 2, 3 + i * 2), 16) / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(0) + 0.7152 * channel(1) + 0.0722 * channel(2);
}

/** Eye and mouth ink for a body colour: light on dark bodies, dark otherwise. */
export function inkFor(body: string): string {
  return luminance(body) < 0.16 ? '#F7F4EE' : '#141312';
}

/** The label of a look: "Cat" or "Cat, teal". */
export function lookLabel(look: Look): string {
  return look.color === undefined
    ? look.character.label
    : `${look.character.label}, ${look.color.label.toLowerCase()}`;
}

/** "Surprise me": another character, and with chance 0.8 another palette colour. */
export function surpriseLook(current: Look, random: () => number = Math.random): Look {
  const others = CHARACTERS.filter((ch) => ch.key !== current.character.key);
  const character = others[Math.floor(random() * others.length)] ?? FALLBACK_CHARACTER;
  if (random() < 0.2) {
    return { character, color: undefined };
  }
  const colors = PALETTE.filter((col) => col.id !== current.color?.id);
  return { character, color: colors[Math.floor(random() * colors.length)] };
}
