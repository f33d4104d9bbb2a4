// The syntax highlighter itself. This module is loaded on demand, with the grammars it needs.
import { createHighlighterCore, type HighlighterCore, type LanguageRegistration } from 'shiki/core';
import { createJavaScriptRawEngine } from 'shiki/engine/javascript';
import type { CodeToken } from './colouring.ts';
import type { Grammar } from './languages.ts';

type GrammarModule = Promise<{ default: LanguageRegistration[] }>;

// One loader per grammar so that each lands in its own chunk and is fetched on first use.
const GRAMMAR_LOADERS: Readonly<Record<Grammar, () => GrammarModule>> = {
  bash: () => import('@shikijs/langs-precompiled/shellscript'),
  c: () => import('@shikijs/langs-precompiled/c'),
  cpp: () => import('@shikijs/langs-precompiled/cpp'),
  csharp: () => import('@shikijs/langs-precompiled/csharp'),
  css: () => import('@shikijs/langs-precompiled/css'),
  dart: () => import('@shikijs/langs-precompiled/dart'),
  docker: () => import('@shikijs/langs-precompiled/docker'),
  go: () => import('@shikijs/langs-precompiled/go'),
  graphql: () => import('@shikijs/langs-precompiled/graphql'),
  html: () => import('@shikijs/langs-precompiled/html'),
  java: () => import('@shikijs/langs-precompiled/java'),
  javascript: () => import('@shikijs/langs-precompiled/javascript'),
  json: () => import('@shikijs/langs-precompiled/json'),
  jsx: () => import('@shikijs/langs-precompiled/jsx'),
  kotlin: () => import('@shikijs/langs-precompiled/kotlin'),
  lua: () => import('@shikijs/langs-precompiled/lua'),
  makefile: () => import('@shikijs/langs-precompiled/make'),
  markdown: () => import('@shikijs/langs-precompiled/markdown'),
  php: () => import('@shikijs/langs-precompiled/php'),
  python: () => import('@shikijs/langs-precompiled/python'),
  ruby: () => import('@shikijs/langs-precompiled/ruby'),
  rust: () => import('@shikijs/langs-precompiled/rust'),
  scss: () => import('@shikijs/langs-precompiled/scss'),
  sql: () => import('@shikijs/langs-precompiled/sql'),
  swift: () => import('@shikijs/langs-precompiled/swift'),
  toml: () => import('@shikijs/langs-precompiled/toml'),
  tsx: () => import('@shikijs/langs-precompiled/tsx'),
  typescript: () => import('@shikijs/langs-precompiled/typescript'),
  xml: () => import('@shikijs/langs-precompiled/xml'),
  yaml: () => import('@shikijs/langs-precompiled/yaml'),
};

const LIGHT = 'github-light-default';
const DARK = 'github-dark-default';

let core: Promise<HighlighterCore> | undefined;
// The name each loaded grammar registered under, which is not always our own name for it.
const loaded = new Map<Grammar, Promise<string>>();

function highlighter(): Promise<HighlighterCore> {
  core ??= createHighlighterCore({
    themes: [
      import('shiki/themes/github-light-default.mjs'),
      import('shiki/themes/github-dark-default.mjs'),
    ],
    langs: [],
    // Grammars run on the page's own regular expressions, translated ahead of time: translating
    // a grammar's patterns in the page took up to a tenth of a second at its first use, long
    // enough to stall a reply that is still streaming.
    engine: createJavaScriptRawEngine(),
  });
  // A failed start is not kept, so a later block may try again.
  core.catch(() => {
    core = undefined;
  });
  return core;
}

function grammarName(shiki: HighlighterCore, grammar: Grammar): Promise<string> {
  let name = loaded.get(grammar);
  if (name === undefined) {
    name = GRAMMAR_LOADERS[grammar]().then(async (module) => {
      await shiki.loadLanguage(...module.default);
      const main = module.default.at(-1);
      if (main === undefined) {
        throw new Error(`empty grammar ${grammar}`);
      }
      return main.name;
    });
    name.catch(() => loaded.delete(grammar));
    loaded.set(grammar, name);
  }
  return name;
}

const ITALIC = 1;
const BOLD = 2;
const UNDERLINE = 4;

// Hands the main thread back to the page for a moment. Starting the highlighter, loading a grammar
// and the first colouring with it each take tens of milliseconds; run back to back they would
// hold up a frame of a reply that is still streaming.
const nextTask = (): Promise<void> =>
  new Promise((resolve) => {
    setTimeout(resolve, 0);
  });

/** Colours a block's text in both themes; one token list per line. */
export async function highlightCode(text: string, grammar: Grammar): Promise<CodeToken[][]> {
  await nextTask();
  const shiki = await highlighter();
  await nextTask();
  const lang = await grammarName(shiki, grammar);
  await nextTask();
  // A grammar builds its patterns on first use; a first line coloured on its own spreads that
  // work over one more task.
  shiki.codeToTokensBase(text.slice(0, text.indexOf('\n') >>> 0), { lang, theme: LIGHT });
  await nextTask();
  const lines = shiki.codeToTokensWithThemes(text, { lang, themes: { light: LIGHT, dark: DARK } });
  return lines.map((line) =>
    line.map((token): CodeToken => {
      const light = token.variants.light;
      const dark = token.variants.dark;
      const style = light?.fontStyle ?? 0;
      return {
        text: token.content,
        offset: token.offset,
        ...(light?.color === undefined ? {} : { light: light.color }),
        ...(dark?.color === undefined ? {} : { dark: dark.color }),
        ...(style & ITALIC ? { italic: true } : {}),
        ...(style & BOLD ? { bold: true } : {}),
        ...(style & UNDERLINE ? { underline: true } : {}),
      };
    }),
  );
}
