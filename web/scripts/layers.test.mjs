// The two guards of the interface's layers: the lint rule that refuses an import going up a layer,
// and the import-graph script that refuses two areas reaching each other. Both run on small
// source trees written to a temporary folder, so the cases do not depend on today's files.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { ESLint } from 'eslint';
import tseslint from 'typescript-eslint';
import { layerBoundaries } from '../eslint.config.js';
import { areaGraph, loops, mutualPairs } from './import-graph.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const folders = [];

/** Writes files (path to text) under a fresh temporary folder and answers the folder. */
function tree(files) {
  const root = mkdtempSync(join(tmpdir(), 'korvi-layers-'));
  folders.push(root);
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(root, path)), { recursive: true });
    writeFileSync(join(root, path), text);
  }
  return root;
}

after(() => {
  for (const folder of folders) {
    rmSync(folder, { recursive: true, force: true });
  }
});

describe('layer boundaries rule', () => {
  const root = tree(
    Object.fromEntries(
      [
        'src/App.tsx',
        'src/workspace/Screen.tsx',
        'src/notifications/Bell.tsx',
        'src/conversations/summary.ts',
        'src/ui/Button.tsx',
        'src/ui/sounds/engine.ts',
        'src/state/cache.ts',
        'src/shell-bridge/invoke.ts',
        'src/lib/base64.ts',
        'outside.ts',
      ].map((path) => [path, 'export const value = 1;\n']),
    ),
  );
  const eslint = new ESLint({
    cwd: root,
    overrideConfigFile: true,
    overrideConfig: [
      { files: ['**/*.{ts,tsx}'], languageOptions: { parser: tseslint.parser } },
      layerBoundaries,
      // The rule reads element paths from the process's folder unless told the project's root.
      { settings: { 'boundaries/root-path': root } },
    ],
  });
  const refused = (from, to) =>
    `The ${from} area may not import ${to}: an area imports only the areas below it in areaLayers.`;

  const cases = [
    [
      'src/lib/x.ts',
      "import { value } from '../conversations/summary.ts';",
      refused('lib', 'the conversations area'),
    ],
    [
      'src/lib/api/x.ts',
      "import type { value } from '../../App.tsx';",
      refused('lib', 'the app area'),
    ],
    [
      'src/ui/x.ts',
      "export { value } from '../notifications/Bell.tsx';",
      refused('ui', 'the notifications area'),
    ],
    [
      'src/state/x.ts',
      "export const later = import('../ui/Button.tsx');",
      refused('state', 'the ui area'),
    ],
    [
      'src/lib/x.ts',
      "import '../shell-bridge/invoke.ts';",
      refused('lib', 'the shell-bridge area'),
    ],
    ['src/lib/x.ts', "import '../../outside.ts';", refused('lib', 'files outside the areas')],
    ['src/x.ts', "import '../src/workspace/Screen.tsx';", undefined],
    ['src/notifications/x.ts', "import { value } from '../ui/sounds/engine.ts';", undefined],
    ['src/ui/sounds/x.ts', "import { value } from '../Button.tsx';", undefined],
    ['src/ui/x.ts', "import { value } from '../state/cache.ts';", undefined],
    ['src/lib/x.ts', "import { useState } from 'react';", undefined],
  ];
  for (const [file, code, message] of cases) {
    it(`${file}: ${code}`, async () => {
      const [result] = await eslint.lintText(`${code}\n`, { filePath: join(root, file) });
      assert.deepEqual(
        result.messages.map((m) => m.message),
        message === undefined ? [] : [message],
      );
    });
  }
});

describe('import graph', () => {
  // a -> b -> c -> a is a loop through three areas, which no pair of mutual imports shows;
  // d reaches a only through a test's module mock, and the commented import is not one.
  const loopTree = tree({
    'src/a/one.ts': "import { b } from '../b/two.ts';\n",
    'src/b/two.ts': "export { c } from '../c/three.ts';\n",
    'src/c/three.ts': "// import '../d/four.ts';\nconst a = await import('../a/one.ts');\n",
    'src/d/four.test.ts': "vi.mock('../a/one.ts', () => ({}));\nimport './five.ts';\n",
    'src/main.tsx': "import '../src/d/four.test.ts';\nimport 'react';\n",
  });

  it('reads areas from every kind of import and finds a loop through three of them', () => {
    const graph = areaGraph(join(loopTree, 'src'));
    const edges = Object.fromEntries(
      [...graph].map(([area, targets]) => [area, [...targets.keys()].sort()]),
    );
    assert.deepEqual(edges, { a: ['b'], b: ['c'], c: ['a'], d: ['a'], app: ['d'] });
    assert.deepEqual(loops(graph), [['a', 'b', 'c']]);
    assert.deepEqual(mutualPairs(graph), []);
  });

  const script = join(here, 'import-graph.mjs');
  const cases = [
    ['a loop', loopTree, 1],
    ['one-way imports', tree({ 'src/a/x.ts': "import '../b/y.ts';\n", 'src/b/y.ts': '' }), 0],
  ];
  for (const [name, root, status] of cases) {
    it(`exits with ${status} on ${name}`, () => {
      const run = spawnSync(process.execPath, [script, join(root, 'src')], { encoding: 'utf8' });
      assert.equal(run.status, status, run.stderr);
      assert.equal(run.stderr.includes('loop: a, b, c'), status === 1);
    });
  }
});
