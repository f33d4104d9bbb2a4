#!/usr/bin/env python3
"""Checks that the top folders of a C++ source tree depend on each other one way only.

Every `#include "folder/..."` line of a file under SRC_ROOT is an edge from the file's top folder
to the included file's top folder (files at the root count as their own name without suffix).
Includes that name no folder of the tree (system and other libraries' headers) are ignored.
Exits 1 and prints each loop when the folder graph has one; with --dot, prints the graph in
Graphviz DOT instead of checking.
"""
import argparse
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".ipp"}


def unit_of(relative: Path) -> str:
    """The node a file belongs to: its top folder, or its own stem at the root."""
    return relative.parts[0] if len(relative.parts) > 1 else relative.stem


def folder_graph(root: Path) -> dict[str, dict[str, list[str]]]:
    """Maps each node to the nodes it includes, each with the files whose lines say so."""
    folders = {p.name for p in root.iterdir() if p.is_dir()}
    graph: dict[str, dict[str, list[str]]] = {}
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(root)
        source = unit_of(relative)
        edges = graph.setdefault(source, {})
        for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1).split("/")[0]
            if "/" not in match.group(1) or target not in folders or target == source:
                continue
            edges.setdefault(target, []).append(str(relative))
    return graph


def find_cycles(graph: dict[str, dict[str, list[str]]]) -> list[list[str]]:
    """One cycle per strongly connected group of nodes, found by depth-first search."""
    cycles: list[list[str]] = []
    state: dict[str, int] = {}  # 1: on the current path, 2: finished
    path: list[str] = []

    def visit(node: str) -> None:
        state[node] = 1
        path.append(node)
        for target in sorted(graph.get(node, {})):
            if state.get(target) == 1:
                cycles.append(path[path.index(target):] + [target])
            elif target not in state:
                visit(target)
        path.pop()
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node)
    return cycles


def to_dot(graph: dict[str, dict[str, list[str]]], name: str) -> str:
    lines = [f'digraph "{name}" {{', "  rankdir=TB;", "  node [shape=box];"]
    for node in sorted(graph):
        lines.append(f'  "{node}";')
        for target in sorted(graph[node]):
            lines.append(f'  "{node}" -> "{target}";')
    lines.append("}")
    return "\n".join(lines) + "\n"


def main(argv: list[str]) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src_root", type=Path, help="source tree whose top folders are checked")
    parser.add_argument("--dot", action="store_true", help="print the folder graph as DOT")
    args = parser.parse_args(argv)
    root: Path = args.src_root
    if not root.is_dir():
        print(f"check_deps: {root} is not a folder", file=sys.stderr)
        return 2
    graph = folder_graph(root)
    if args.dot:
        sys.stdout.write(to_dot(graph, root.resolve().parent.name))
        return 0
    cycles = find_cycles(graph)
    if not cycles:
        print(f"check_deps: {root}: {len(graph)} folders, no dependency loop")
        return 0
    print(f"check_deps: {root}: folders depend on each other in a loop:", file=sys.stderr)
    for cycle in cycles:
        print("  " + " -> ".join(cycle), file=sys.stderr)
        for source, target in zip(cycle, cycle[1:]):
            for file in graph[source][target][:3]:
                print(f"      {source} -> {target}: {file}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
