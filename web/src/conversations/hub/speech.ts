// Speech markup in spoken replies: recognising it and stripping it for display.

const TAGS = [
  'voice',
  'speak',
  'break',
  'prosody',
  'say-as',
  'sub',
  'lang',
  'phoneme',
  'emphasis',
  'p',
  's',
  'w',
  'mark',
];
const TAG_NAME = `(?:${TAGS.join('|')}|amazon:[\\w:-]*)`;
const TAG = new RegExp(`</?${TAG_NAME}(?=[\\s/>])[^>]*>`, 'gi');
const UNFINISHED = new RegExp(`</?(?:${TAG_NAME}[^>]*)?$|</?[a-z:-]*$`, 'i');

/** Whether a text starts like speech markup (a voice tag, or a beginning of one). */
export function looksLikeSpeech(text: string): boolean {
  const head = text.trimStart().slice(0, 6).toLowerCase();
  return head !== '' && (head.startsWith('<voice') || '<voice'.startsWith(head));
}

/** The text to display for speech markup: tags removed, spacing tidied. */
export function stripSpeech(text: string): string {
  return text
    .replace(TAG, '')
    .replace(UNFINISHED, '')
    .replace(/[ \t]+/g, ' ')
    .replace(/ +(?=[,.?!।])/g, '')
    .trimStart();
}
