import { describe, expect, it } from 'vitest';
import { codeCaption } from '../code-caption.ts';
import { diffCounts, diffCountsLabel, diffLineKind } from './diff-lines.ts';
import { GRAMMARS, grammarFor } from './languages.ts';

describe('grammarFor', () => {
  it.each([
    ['ts', 'typescript'],
    [' TypeScript ', 'typescript'],
    ['golang', 'go'],
    ['node', 'javascript'],
    ['python3', 'python'],
    ['console', 'bash'],
    ['zsh', 'bash'],
    ['yml', 'yaml'],
    ['c#', 'csharp'],
    ['C++', 'cpp'],
    ['dockerfile', 'docker'],
    ['make', 'makefile'],
    ['gql', 'graphql'],
    ['svg', 'xml'],
    ['htm', 'html'],
    ['PostgreSQL', 'sql'],
    ['mysql', 'sql'],
  ])('reads %j as %s', (word, grammar) => {
    expect(grammarFor(word)).toBe(grammar);
  });

  it.each(['', 'text', 'diff', 'mermaid', 'haskell', 'toString', '__proto__', 'constructor'])(
    'leaves %j uncoloured',
    (word) => {
      expect(grammarFor(word)).toBeUndefined();
    },
  );

  it('knows every grammar by its own name', () => {
    expect(GRAMMARS.filter((name) => grammarFor(name) !== name)).toEqual([]);
  });
});

describe('codeCaption', () => {
  it.each([
    ['js', 'JavaScript'],
    [' PY ', 'Python'],
    ['c++', 'C++'],
    ['cs', 'C#'],
    ['zsh', 'Shell'],
    ['bash', 'Bash'],
    ['console', 'Terminal'],
    ['yml', 'YAML'],
    ['docker', 'Dockerfile'],
    ['patch', 'Diff'],
    ['mermaid', 'Diagram'],
    ['chart', 'Chart'],
    ['', 'Code'],
    ['TXT', 'Code'],
    ['plaintext', 'Code'],
    [' Haskell ', 'haskell'],
    ['constructor', 'constructor'],
  ])('captions %j as %j', (word, caption) => {
    expect(codeCaption(word)).toBe(caption);
  });
});

describe('diff lines', () => {
  const patch = [
    'diff --git a/app.ts b/app.ts',
    'index 1a2b3c4..5d6e7f8 100644',
    '--- a/app.ts',
    '+++ b/app.ts',
    '@@ -1,3 +1,4 @@',
    ' keep',
    '-old',
    '+new',
    '+more',
    '---flag removed',
    '+++ counts too',
  ].join('\n');

  it('counts added and removed lines but not the file headers', () => {
    // "---flag" and "+++ counts" differ from headers: the first lacks the space, the second
    // is a header by shape and is not counted.
    expect(diffCounts(patch)).toEqual({ added: 2, removed: 2 });
    expect(diffCountsLabel(diffCounts(patch))).toBe('+2 \u22122');
    expect(diffCounts('')).toEqual({ added: 0, removed: 0 });
  });

  it('gives each line its kind', () => {
    expect(patch.split('\n').map(diffLineKind)).toEqual([
      'header',
      'header',
      'header',
      'header',
      'hunk',
      'context',
      'removed',
      'added',
      'added',
      'removed',
      'header',
    ]);
  });
});
