// The label over a code block, from its fence word.

const CAPTIONS: Readonly<Record<string, string>> = {
  js: 'JavaScript',
  javascript: 'JavaScript',
  jsx: 'JSX',
  ts: 'TypeScript',
  typescript: 'TypeScript',
  tsx: 'TSX',
  py: 'Python',
  python: 'Python',
  go: 'Go',
  golang: 'Go',
  rs: 'Rust',
  rust: 'Rust',
  java: 'Java',
  kt: 'Kotlin',
  kotlin: 'Kotlin',
  swift: 'Swift',
  dart: 'Dart',
  rb: 'Ruby',
  ruby: 'Ruby',
  php: 'PHP',
  c: 'C',
  cpp: 'C++',
  'c++': 'C++',
  cs: 'C#',
  csharp: 'C#',
  sh: 'Shell',
  zsh: 'Shell',
  shell: 'Shell',
  bash: 'Bash',
  console: 'Terminal',
  sql: 'SQL',
  json: 'JSON',
  yaml: 'YAML',
  yml: 'YAML',
  toml: 'TOML',
  html: 'HTML',
  css: 'CSS',
  scss: 'SCSS',
  xml: 'XML',
  md: 'Markdown',
  markdown: 'Markdown',
  dockerfile: 'Dockerfile',
  docker: 'Dockerfile',
  graphql: 'GraphQL',
  lua: 'Lua',
  makefile: 'Makefile',
  diff: 'Diff',
  patch: 'Diff',
  mermaid: 'Diagram',
  chart: 'Chart',
  '': 'Code',
  text: 'Code',
  plaintext: 'Code',
  txt: 'Code',
};

/** The fence word as it is compared: trimmed and lower-cased. */
export function fenceWord(language: string): string {
  return language.trim().toLowerCase();
}

/** The caption of a code block; unknown words are shown as written, lower-cased. */
export function codeCaption(language: string): string {
  const word = fenceWord(language);
  return Object.hasOwn(CAPTIONS, word) ? (CAPTIONS[word] ?? word) : word;
}
