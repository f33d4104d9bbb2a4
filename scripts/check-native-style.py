#!/usr/bin/env python3
"""Checks the native code's format and lint: clang-format on every C++ file of ours and
clang-tidy on every translation unit the build compiles from our folders.

clang-tidy is slow, so a unit that was clean before is skipped while nothing it depends on has
changed: its compile command, its own text, every project header it includes, the .clang-tidy
files of its folder and those above it, .clang-format and the clang-tidy version. Clean results are remembered in
${XDG_CACHE_HOME:-~/.cache}/korvi/tidy/; an empty or removed cache means a full run.

Usage: scripts/check-native-style.py [--build DIR] [--jobs N] [--no-cache]
                                     [--only format|tidy] [FOLDER ...]
FOLDERs default to every native folder (common shell service tools, and fuzz for the format).
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FORMAT_FOLDERS = ["common", "shell", "service", "tools", "fuzz", "bench"]
TIDY_FOLDERS = ["common", "shell", "service", "tools"]
CXX_SUFFIXES = {".cpp", ".cc", ".cxx", ".hpp", ".hh", ".h"}
UNIT_SUFFIXES = {".cpp", ".cc", ".cxx"}
# Cache entries unused this long are removed, so the folder does not grow without end.
CACHE_DAYS = 30


def cache_dir():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return Path(base) / "korvi" / "tidy"


def our_files(folders):
    """Tracked and new (not ignored) C++ files below the folders; build output is ignored."""
    listed = subprocess.run(
        ["git", "ls-files", "--cached", "--others", "--exclude-standard", "-z", "--", *folders],
        cwd=ROOT, check=True, capture_output=True).stdout.decode()
    files = []
    for name in listed.split("\0"):
        path = ROOT / name
        if name and path.suffix in CXX_SUFFIXES and path.is_file():
            if not any(part.startswith("build") or part == "node_modules"
                       for part in Path(name).parts):
                files.append(name)
    return sorted(files)


def check_format(folders):
    files = our_files(folders)
    started = time.monotonic()
    result = subprocess.run(["clang-format", "--dry-run", "--Werror", *files], cwd=ROOT,
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.stdout.write(result.stdout + result.stderr)
        bad = sorted({line.split(":", 1)[0] for line in result.stderr.splitlines()
                      if ": error:" in line})
        print(f"clang-format: {len(bad)} of {len(files)} files need formatting "
              "(clang-format -i FILE)")
        return False
    print(f"clang-format: {len(files)} files clean ({time.monotonic() - started:.1f} s)")
    return True


def compile_units(build, folders):
    """The build's compile commands for units in `folders`, one per source file."""
    entries = json.loads((build / "compile_commands.json").read_text())
    wanted = [ROOT / folder for folder in folders]
    units = {}
    for entry in entries:
        source = Path(entry["directory"], entry["file"]).resolve()
        if source.suffix not in UNIT_SUFFIXES or source in units:
            continue
        if any(source.is_relative_to(folder) for folder in wanted):
            units[source] = entry
    return units


def object_of(entry):
    args = entry.get("arguments") or shlex.split(entry["command"])
    return args[args.index("-o") + 1] if "-o" in args else None


def ninja_dependencies(build):
    """What ninja recorded the compiler reading for each object it built, when still valid."""
    if not (build / ".ninja_deps").exists():
        return {}
    output = subprocess.run(["ninja", "-C", str(build), "-t", "deps"], capture_output=True,
                            text=True).stdout
    found = {}
    current = None
    for line in output.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            target, _, status = line.partition(":")
            current = [] if status.rstrip().endswith("(VALID)") else None
            if current is not None:
                found[target] = current
        elif current is not None:
            current.append(line.strip())
    return found


def compiler_dependencies(entry):
    """Asks the compiler which headers a unit reads, for units ninja has no valid record of."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    kept = []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif arg not in ("-c", "-MD", "-MMD"):
            kept.append(arg)
    result = subprocess.run([*kept, "-MM", "-MG"], cwd=entry["directory"], capture_output=True,
                            text=True)
    if result.returncode != 0:
        return None
    text = result.stdout.replace("\\\n", " ")
    return shlex.split(text.partition(":")[2])


def file_digest(path, memo):
    if path not in memo:
        try:
            memo[path] = hashlib.sha256(path.read_bytes()).hexdigest()
        except OSError:
            memo[path] = "missing"
    return memo[path]


def unit_key(source, entry, dependencies, common_key, memo):
    """A hash of everything a unit's clean result depends on, or None when unknown."""
    if dependencies is None:
        return None
    digest = hashlib.sha256(common_key.encode())
    # Paths are taken relative to the checkout, so a fresh clone in another folder (as CI makes)
    # still finds the results of this one.
    root = str(ROOT)
    digest.update(entry["directory"].replace(root, "<root>").encode())
    command = json.dumps(entry.get("arguments")) + entry.get("command", "")
    digest.update(command.replace(root, "<root>").encode())
    digest.update(file_digest(source, memo).encode())
    # A folder may refine the checks with a .clang-tidy of its own.
    for folder in source.parents:
        if not folder.is_relative_to(ROOT):
            break
        if (folder / ".clang-tidy").exists():
            digest.update(file_digest(folder / ".clang-tidy", memo).encode())
    project = set()
    for name in dependencies:
        path = Path(entry["directory"], name).resolve()
        if path.is_relative_to(ROOT):
            project.add(path)
    for path in sorted(project):
        digest.update(str(path.relative_to(ROOT)).encode())
        digest.update(file_digest(path, memo).encode())
    return digest.hexdigest()


def run_tidy(build, source):
    result = subprocess.run(
        ["clang-tidy", "--quiet", f"-p={build}", "--warnings-as-errors=*", str(source)],
        cwd=ROOT, capture_output=True, text=True)
    # clang-tidy reports how many warnings it hid from other people's headers on stderr even
    # when our code is clean; only diagnostics count.
    findings = [line for line in (result.stdout + result.stderr).splitlines()
                if not re.match(r"^\d+ (warnings?|errors?) generated\.$", line)
                and not line.startswith("Suppressed ")
                and not line.startswith("Use -header-filter")]
    return result.returncode == 0, "\n".join(findings)


def prune_cache(folder):
    limit = time.time() - CACHE_DAYS * 86400
    for entry in folder.iterdir():
        try:
            if entry.stat().st_mtime < limit:
                entry.unlink()
        except OSError:
            pass


def check_tidy(build, folders, jobs, use_cache):
    if not (build / "compile_commands.json").exists():
        print(f"clang-tidy: {build}/compile_commands.json is missing; configure the build first")
        return False
    started = time.monotonic()
    units = compile_units(build, folders)
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True,
                             text=True).stdout
    common_key = version + (ROOT / ".clang-format").read_text()
    cache = cache_dir()
    cache.mkdir(parents=True, exist_ok=True)

    recorded = ninja_dependencies(build) if use_cache else {}
    memo = {}
    to_check = []
    cached = 0
    keys = {}
    for source, entry in sorted(units.items()):
        key = None
        if use_cache:
            dependencies = recorded.get(object_of(entry))
            if dependencies is None:
                dependencies = compiler_dependencies(entry)
            key = unit_key(source, entry, dependencies, common_key, memo)
        if key is not None and (cache / key).exists():
            (cache / key).touch()
            cached += 1
            continue
        keys[source] = key
        to_check.append(source)

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = pool.map(lambda source: (source, run_tidy(build, source)), to_check)
        for source, (clean, output) in results:
            if clean:
                if keys[source] is not None:
                    (cache / keys[source]).touch()
            else:
                failed.append(source)
                print(output)
    prune_cache(cache)
    elapsed = time.monotonic() - started
    print(f"clang-tidy: {len(units)} units, {len(to_check)} checked, {cached} clean from the "
          f"cache, {len(failed)} with findings ({elapsed:.1f} s)")
    for source in failed:
        print(f"  {source.relative_to(ROOT)}")
    return not failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build"),
                        help="build folder with compile_commands.json (default: build/)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--no-cache", action="store_true", help="check every unit again")
    parser.add_argument("--only", choices=["format", "tidy"])
    parser.add_argument("folders", nargs="*")
    options = parser.parse_args()
    build = Path(options.build).resolve()

    ok = True
    if options.only in (None, "format"):
        ok = check_format(options.folders or FORMAT_FOLDERS) and ok
    if options.only in (None, "tidy"):
        folders = options.folders or TIDY_FOLDERS
        ok = check_tidy(build, folders, options.jobs, not options.no_cache) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
