import { describe, expect, it } from 'vitest';
import { highlightCode } from './highlighter.ts';
import { GRAMMARS } from './languages.ts';

describe('highlightCode', () => {
  // Each grammar loads from its own chunk and colours a line in both themes.
  it('loads every grammar and colours in both themes', { timeout: 60_000 }, async () => {
    const uncoloured: string[] = [];
    for (const grammar of GRAMMARS) {
      const lines = await highlightCode('x = "text" // note\n', grammar);
      const tokens = lines.flat();
      if (!tokens.some((token) => token.light !== undefined && token.dark !== undefined)) {
        uncoloured.push(grammar);
      }
    }
    expect(uncoloured).toEqual([]);
  });

  it('keeps the text, its lines and offsets exactly', async () => {
    const text = 'const a = 1;\n\n  return `x${a}`;';
    const lines = await highlightCode(text, 'typescript');
    expect(lines.map((line) => line.map((token) => token.text).join('')).join('\n')).toBe(text);
    for (const token of lines.flat()) {
      expect(text.slice(token.offset, token.offset + token.text.length)).toBe(token.text);
    }
    const keyword = lines[0]?.find((token) => token.text === 'const');
    expect(keyword?.light).not.toBe(keyword?.dark);
  });
});
