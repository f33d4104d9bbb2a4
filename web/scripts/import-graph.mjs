#!/usr/bin/env node
// Prints which areas of the interface import which, and fails when two areas reach each other.
// An area is the first folder under src/; the files at the top of src/ form the `app` area.
// Usage: node scripts/import-graph.mjs [--dot] [--files] [src-folder]
//   --dot    writes the graph in Graphviz's language instead of the plain list
//   --files  lists, for every edge inside a loop, the files that make it
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const sourceExtensions = /\.(ts|tsx|mts|js|jsx|mjs)$/;

// Static imports and re-exports, bare side-effect imports, dynamic imports and the module paths
// tests hand to the mocker all tie one file to another.
const specifierPatterns = [
  /\b(?:import|export)\s[^'"`;]*?\bfrom\s*['"]([^'"]+)['"]/g,
  /\bimport\s*['"]([^'"]+)['"]/g,
  /\bimport\s*\(\s*['"]([^'"]+)['"]\s*\)/g,
  /\bvi\.(?:mock|doMock|importActual)\s*(?:<[^>]*>)?\s*\(\s*['"]([^'"]+)['"]/g,
];

/** Every source file below `folder`, as absolute paths. */
export function sourceFiles(folder) {
  const found = [];
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) {
      found.push(...sourceFiles(path));
    } else if (sourceExtensions.test(entry.name)) {
      found.push(path);
    }
  }
  return found;
}

/** The module paths a source text names, in the order they appear. */
export function importSpecifiers(text) {
  const withoutComments = text.replace(/\/\*[\s\S]*?\*\//g, '').replace(/^\s*\/\/.*$/gm, '');
  const specifiers = [];
  for (const pattern of specifierPatterns) {
    for (const match of withoutComments.matchAll(pattern)) {
      specifiers.push(match[1]);
    }
  }
  return specifiers;
}

/** The area of a path relative to src/, or undefined for a path outside it. */
export function areaOf(pathInSrc) {
  const parts = pathInSrc.split(sep).join('/').split('/');
  if (parts[0] === '..' || parts[0] === '') {
    return undefined;
  }
  return parts.length === 1 ? 'app' : parts[0];
}

/**
 * The area graph of the files below `srcFolder`: a map from each area to the areas it imports,
 * each with the files that make the edge. Imports inside an area and of packages are left out.
 */
export function areaGraph(srcFolder, files = sourceFiles(srcFolder)) {
  const graph = new Map();
  for (const file of files) {
    const from = areaOf(relative(srcFolder, file));
    if (from === undefined) {
      continue;
    }
    if (!graph.has(from)) {
      graph.set(from, new Map());
    }
    for (const specifier of importSpecifiers(readFileSync(file, 'utf8'))) {
      if (!specifier.startsWith('.')) {
        continue;
      }
      const to = areaOf(relative(srcFolder, resolve(dirname(file), specifier)));
      if (to === undefined || to === from) {
        continue;
      }
      const edges = graph.get(from);
      if (!edges.has(to)) {
        edges.set(to, new Set());
      }
      edges.get(to).add(relative(srcFolder, file).split(sep).join('/'));
    }
  }
  return graph;
}

/**
 * The loops of the graph: its strongly connected parts with more than one area, each sorted,
 * found with Tarjan's algorithm so that a loop through three areas is reported as well as a pair.
 */
export function loops(graph) {
  let counter = 0;
  const index = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const found = [];
  const visit = (area) => {
    index.set(area, counter);
    low.set(area, counter);
    counter += 1;
    stack.push(area);
    onStack.add(area);
    for (const next of graph.get(area)?.keys() ?? []) {
      if (!index.has(next)) {
        visit(next);
        low.set(area, Math.min(low.get(area), low.get(next)));
      } else if (onStack.has(next)) {
        low.set(area, Math.min(low.get(area), index.get(next)));
      }
    }
    if (low.get(area) === index.get(area)) {
      const part = [];
      let member;
      do {
        member = stack.pop();
        onStack.delete(member);
        part.push(member);
      } while (member !== area);
      if (part.length > 1) {
        found.push(part.sort());
      }
    }
  };
  for (const area of [...graph.keys()].sort()) {
    if (!index.has(area)) {
      visit(area);
    }
  }
  return found.sort((a, b) => a[0].localeCompare(b[0]));
}

/** Pairs of areas that import each other directly, as `a<->b` with a before b. */
export function mutualPairs(graph) {
  const pairs = [];
  for (const [from, edges] of graph) {
    for (const to of edges.keys()) {
      if (from < to && graph.get(to)?.has(from)) {
        pairs.push(`${from}<->${to}`);
      }
    }
  }
  return pairs.sort();
}

/** The graph in Graphviz's language, with the edges inside a loop drawn in red. */
export function toDot(graph) {
  const looped = new Set(loops(graph).flat());
  const lines = ['digraph web {', '  rankdir=TB;', '  node [shape=box, fontname="sans-serif"];'];
  for (const area of [...graph.keys()].sort()) {
    lines.push(`  "${area}";`);
  }
  for (const [from, edges] of [...graph].sort(([a], [b]) => a.localeCompare(b))) {
    for (const to of [...edges.keys()].sort()) {
      const colour = looped.has(from) && looped.has(to) ? ' [color=red]' : '';
      lines.push(`  "${from}" -> "${to}"${colour};`);
    }
  }
  lines.push('}');
  return lines.join('\n');
}

function main(args) {
  const dot = args.includes('--dot');
  const withFiles = args.includes('--files');
  const folderArg = args.find((arg) => !arg.startsWith('--'));
  const here = dirname(fileURLToPath(import.meta.url));
  const srcFolder = resolve(folderArg ?? join(here, '..', 'src'));
  const graph = areaGraph(srcFolder);
  const found = loops(graph);
  if (dot) {
    console.log(toDot(graph));
  } else {
    for (const area of [...graph.keys()].sort()) {
      const targets = [...graph.get(area).keys()].sort();
      console.log(`${area} -> ${targets.length === 0 ? '(nothing)' : targets.join(', ')}`);
    }
  }
  if (found.length === 0) {
    return 0;
  }
  console.error('Areas that import each other:');
  for (const part of found) {
    console.error(`  loop: ${part.join(', ')}`);
  }
  for (const pair of mutualPairs(graph)) {
    console.error(`  pair: ${pair}`);
    if (withFiles) {
      const [a, b] = pair.split('<->');
      for (const [from, to] of [
        [a, b],
        [b, a],
      ]) {
        for (const file of [...graph.get(from).get(to)].sort()) {
          console.error(`    ${file} -> ${to}`);
        }
      }
    }
  }
  return 1;
}

if (process.argv[1] !== undefined && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  process.exitCode = main(process.argv.slice(2));
}
