// The syntax highlighter itself. This module is loaded on demand, with the grammars it needs.
import { createHighlighterCore, type HighlighterCore, type LanguageRegistration } from 'shiki/core';
import { createJavaScriptRegexEngine } from 'shiki/engine/javascript';
import type { CodeToken } from './colouring.ts';
import type { Grammar } from './languages.ts';

type GrammarModule = Promise<{ default: LanguageRegistration[] }>;

// One loader per grammar so that each lands in its own chunk and is fetched on first use.
const GRAMMAR_LOADERS: Readonly<Record<Grammar, () => GrammarModule>> = {
  bash: () => import('shiki/langs/shellscript.mjs'),
  c: () => import('shiki/langs/c.mjs'),
  cpp: () => import('shiki/langs/cpp.mjs'),
  csharp: () => import('shiki/langs/csharp.mjs'),
  css: () => import('shiki/langs/css.mjs'),
  dart: () => import('shiki/langs/dart.mjs'),
  docker: () => import('shiki/langs/docker.mjs'),
  go: () => import('shiki/langs/go.mjs'),
  graphql: () => import('shiki/langs/graphql.mjs'),
  html: () => import('shiki/langs/html.mjs'),
  java: () => import('shiki/langs/java.mjs'),
  javascript: () => import('shiki/langs/javascript.mjs'),
  json: () => import('shiki/langs/json.mjs'),
  jsx: () => import('shiki/langs/jsx.mjs'),
  kotlin: () => import('shiki/langs/kotlin.mjs'),
  lua: () => import('shiki/langs/lua.mjs'),
  makefile: () => import('shiki/langs/make.mjs'),
  markdown: () => import('shiki/langs/markdown.mjs'),
  php: () => import('shiki/langs/php.mjs'),
  python: () => import('shiki/langs/python.mjs'),
  ruby: () => import('shiki/langs/ruby.mjs'),
  rust: () => import('shiki/langs/rust.mjs'),
  scss: () => import('shiki/langs/scss.mjs'),
  sql: () => import('shiki/langs/sql.mjs'),
  swift: () => import('shiki/langs/swift.mjs'),
  toml: () => import('shiki/langs/toml.mjs'),
  tsx: () => import('shiki/langs/tsx.mjs'),
  typescript: () => import('shiki/langs/typescript.mjs'),
  xml: () => import('shiki/langs/xml.mjs'),
  yaml: () => import('shiki/langs/yaml.mjs'),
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
    // Grammars run on the page's own regular expressions; patterns it cannot express are skipped
    // instead of failing the whole grammar.
    engine: createJavaScriptRegexEngine({ forgiving: true }),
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

/** Colours a block's text in both themes; one token list per line. */
export async function highlightCode(text: string, grammar: Grammar): Promise<CodeToken[][]> {
  const shiki = await highlighter();
  const lang = await grammarName(shiki, grammar);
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
