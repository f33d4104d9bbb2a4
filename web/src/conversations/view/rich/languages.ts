// Which highlighting grammar a code block's fence word selects.
import { fenceWord } from '../code-caption.ts';

/** The grammars the highlighter may load. */
export const GRAMMARS = [
  'bash',
  'c',
  'cpp',
  'csharp',
  'css',
  'dart',
  'docker',
  'go',
  'graphql',
  'html',
  'java',
  'javascript',
  'json',
  'jsx',
  'kotlin',
  'lua',
  'makefile',
  'markdown',
  'php',
  'python',
  'ruby',
  'rust',
  'scss',
  'sql',
  'swift',
  'toml',
  'tsx',
  'typescript',
  'xml',
  'yaml',
] as const;

/** A grammar the highlighter may load. */
export type Grammar = (typeof GRAMMARS)[number];

const ALIASES: Readonly<Record<string, Grammar>> = {
  golang: 'go',
  js: 'javascript',
  mjs: 'javascript',
  cjs: 'javascript',
  node: 'javascript',
  ts: 'typescript',
  py: 'python',
  python3: 'python',
  sh: 'bash',
  shell: 'bash',
  zsh: 'bash',
  console: 'bash',
  shellscript: 'bash',
  yml: 'yaml',
  rs: 'rust',
  kt: 'kotlin',
  rb: 'ruby',
  cs: 'csharp',
  'c#': 'csharp',
  'c++': 'cpp',
  md: 'markdown',
  dockerfile: 'docker',
  make: 'makefile',
  gql: 'graphql',
  svg: 'xml',
  htm: 'html',
  postgres: 'sql',
  postgresql: 'sql',
  mysql: 'sql',
};

const KNOWN: ReadonlySet<string> = new Set(GRAMMARS);

function isGrammar(word: string): word is Grammar {
  return KNOWN.has(word);
}

/** The grammar for a fence word, or undefined when the block stays uncoloured. */
export function grammarFor(language: string): Grammar | undefined {
  const word = fenceWord(language);
  if (isGrammar(word)) {
    return word;
  }
  return Object.hasOwn(ALIASES, word) ? ALIASES[word] : undefined;
}
