// The conversation the frame benchmark plays: a long mixed history and a reply in small pieces.

const PARAGRAPH =
  'The numbers for the quarter are in, and most of them moved the way we expected. ' +
  'Two accounts grew faster than planned, one slipped, and the rest held steady.';

const REPLIES = [
  PARAGRAPH,
  `Here is the short version:\n\n- ${PARAGRAPH}\n- Renewals are up.\n- Churn is flat.`,
  `## Summary\n\n${PARAGRAPH}\n\n${PARAGRAPH}`,
  '```ts\nexport function total(rows: number[]): number {\n  return rows.reduce((a, b) => a + b, 0);\n}\n```\n\nThat adds them up.',
  '| Account | Growth |\n| --- | ---: |\n| North | 12% |\n| South | 4% |\n\nNorth leads.',
  `> ${PARAGRAPH}\n\nI would keep an eye on **South** and *West* this month.`,
];

const QUESTIONS = [
  'How did the quarter go?',
  'Can you break that down by region?',
  'What should we look at first tomorrow morning?',
  'Write the function that totals the rows.',
];

/** `count` stored messages, a question and an answer in turn, ending a minute before `now`. */
export function history(count: number, now: number): Record<string, unknown>[] {
  const step = 97_000;
  return Array.from({ length: count }, (_, i) => ({
    id: `h${i}`,
    sender_type: i % 2 === 0 ? 'USER' : 'AGENT',
    content: i % 2 === 0 ? QUESTIONS[(i / 2) % QUESTIONS.length] : REPLIES[(i >> 1) % REPLIES.length],
    created_at: new Date(now - 60_000 - (count - i) * step).toISOString(),
  }));
}

/** The pieces of a reply as a model streams them: a few characters each, with lines and blocks. */
export function replyPieces(count: number): string[] {
  const words = `${PARAGRAPH} ${PARAGRAPH}`.split(' ');
  return Array.from({ length: count }, (_, i) => {
    if (i % 120 === 60) {
      return '\n\n```ts\nconst rows = [1, 2, 3];\n```\n\n';
    }
    if (i % 40 === 39) {
      return '\n\n- ';
    }
    return `${words[i % words.length] ?? 'word'} `;
  });
}
