#!/usr/bin/env python3
"""Checks that the sources of a unity build tree compile however CMake batches them.

  scripts/check-sources.py together BUILD_DIR
      Compiles all the batches of each target as one translation unit (-fsyntax-only, with the
      target's flags and precompiled header). A file-local name (anonymous namespace, `static`,
      a using-declaration or alias at namespace scope) that repeats another file's in the same
      target, or a name that a file's using-directive drags into the files after it, fails here,
      whichever batches the two files fall in today. A target whose files already share one batch
      is left out: the build itself compiled it so. Targets whose sources and headers did not
      change since the last pass are skipped.

  scripts/check-sources.py alone BUILD_DIR [BASE]
      Compiles each source and header changed since BASE on its own (-fsyntax-only, without the
      precompiled header or a batch), so that none leans on what another file of its batch or the
      precompiled header included. BASE defaults to where this branch left main, or on main
      itself (a clean clone in CI) to the last commit; changes not yet committed count too.

BUILD_DIR is a tree configured by scripts/configure.sh (unity builds on) and built, since the
precompiled headers must exist. Together, the two make every batching compile: names are unique
in each target, and no file needs its neighbours.
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
from pathlib import Path

UNITY_SOURCE = re.compile(r"/CMakeFiles/([^/]+)\.dir/Unity/unity_(\d+)_cxx\.cxx$")
INCLUDED = re.compile(r'^#include "(.+)"$', re.MULTILINE)
# A function declared at namespace scope, as .clang-format lays it out: its return type, then its
# name and "(" on the same line.
FUNCTION = re.compile(r"^(?:(?:static|inline|constexpr|\[\[\w+\]\])\s+)*[A-Za-z_][\w:<>,\s*&\[\]]*?[\s*&>]([A-Za-z_]\w*)\s*\(")
NOT_NAMES = {"return", "if", "while", "for", "switch", "operator", "sizeof", "decltype", "static_assert", "new", "delete"}


def code_braces(line, state):
    """The braces of a line's code, outside comments, texts and raw texts; `state` carries an open
    block comment or raw text over to the next line."""
    braces, i = [], 0
    while i < len(line):
        if state.get("raw"):
            end = line.find(state["raw"], i)
            if end < 0:
                return braces
            i, state["raw"] = end + len(state["raw"]), None
        elif state.get("comment"):
            end = line.find("*/", i)
            if end < 0:
                return braces
            i, state["comment"] = end + 2, False
        elif line.startswith("//", i):
            return braces
        elif line.startswith("/*", i):
            state["comment"], i = True, i + 2
        elif line[i] == 'R' and line.startswith('R"', i) and (i == 0 or not line[i - 1].isalnum()):
            opening = line.find("(", i)
            state["raw"], i = ")" + line[i + 2:opening] + '"', opening + 1
        elif line[i] in "\"'":
            quote, i = line[i], i + 1
            while i < len(line) and line[i] != quote:
                i += 2 if line[i] == "\\" else 1
            i += 1
        else:
            if line[i] in "{}":
                braces.append(line[i])
            i += 1
    return braces


def file_local_functions(path):
    """(namespace, name, line) of each function at the scope of one of the file's anonymous
    namespaces, and of each `static` one at namespace scope."""
    found, namespaces, depth, state = [], [], 0, {}
    with open(path, errors="replace") as source:
        for number, line in enumerate(source, 1):
            at_namespace_scope = depth == (namespaces[-1][1] if namespaces else 0)
            if at_namespace_scope and ("" in [n for n, _ in namespaces] or line.startswith("static ")):
                function = FUNCTION.match(line)
                if function and function.group(1) not in NOT_NAMES \
                        and not line[:function.start(1)].rstrip().endswith("::"):
                    found.append(("::".join(n for n, _ in namespaces if n), function.group(1), number))
            opened = re.match(r"\s*(?:inline\s+)?namespace\s*([\w:]*)\s*\{", line) if at_namespace_scope else None
            for brace in code_braces(line, state):
                depth += 1 if brace == "{" else -1
                if brace == "{" and opened and not (namespaces and namespaces[-1][1] == depth):
                    namespaces.append((opened.group(1), depth))
                    opened = None
                while namespaces and depth < namespaces[-1][1]:
                    namespaces.pop()
    return found


def repeated_functions(tree):
    """File-local functions of one name in two files of a target: the compiler takes them for
    overloads, and a batch that holds both may call one file's for the other's without a word."""
    clashes = []
    for target, batches in tree.targets().items():
        seen = {}
        for path in sorted(set(batches)):
            for namespace, name, line in file_local_functions(path):
                first = seen.setdefault((namespace, name), (path, line))
                if first[0] != path:
                    clashes.append(f"{path}:{line}: file-local function '{name}' of namespace '{namespace or '::'}' "
                                   f"repeats {first[0]}:{first[1]} in target {target}")
    return sorted(set(clashes))


def arguments_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def without_output(args):
    """The command without its -o and -c operands: what is shared by every file of a target."""
    kept, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-c"):
            skip = True
        else:
            kept.append(arg)
    return kept


def without_pch(args):
    """The command without the precompiled header (gcc's -include, clang's -include-pch), and
    without the warning that only batches need off (a file alone is its own main file)."""
    kept, i = [], 0
    while i < len(args):
        arg = args[i]
        if arg in ("-Winvalid-pch", "-Wno-subobject-linkage"):
            i += 1
        elif arg == "-include" and i + 1 < len(args) and args[i + 1].endswith("cmake_pch.hxx"):
            i += 2
        elif arg == "-Xclang" and i + 3 < len(args) and args[i + 1] in ("-include-pch", "-include") \
                and "cmake_pch" in args[i + 3]:
            i += 4
        else:
            kept.append(arg)
            i += 1
    return kept


class Tree:
    def __init__(self, build):
        self.build = Path(build).resolve()
        database = self.build / "compile_commands.json"
        if not database.exists():
            sys.exit(f"check-sources: {database} is missing; configure the tree with scripts/configure.sh first")
        self.batches = {}  # (target, flags) -> {batch number: [sources]}
        self.alone = {}  # source -> [flags without the precompiled header], one per distinct command
        for entry in json.loads(database.read_text()):
            args = arguments_of(entry)
            directory = Path(entry["directory"])
            source = str((directory / entry["file"]).resolve())
            flags = without_output(args)
            flags = [a for a in flags if a != entry["file"] and a != source]
            unity = UNITY_SOURCE.search(source)
            if unity:
                target, number = unity.group(1), int(unity.group(2))
                included = INCLUDED.findall(Path(source).read_text())
                self.batches.setdefault((target, tuple(flags)), {})[number] = included
                for path in included:
                    self._add_alone(path, flags)
            elif not source.endswith("cmake_pch.hxx.cxx"):
                self._add_alone(source, flags)
        self.directory = str(self.build)
        cache = (self.build / "CMakeCache.txt").read_text()
        self.root = Path(re.search(r"^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$", cache, re.MULTILINE).group(1))

    def targets(self):
        """Each target's batched sources."""
        sources = {}
        for (target, _), batches in self.batches.items():
            sources.setdefault(target, []).extend(path for paths in batches.values() for path in paths)
        return sources

    def _add_alone(self, source, flags):
        commands = self.alone.setdefault(source, [])
        plain = without_pch(flags)
        if plain not in commands:
            commands.append(plain)


def workers_for(jobs):
    """One compiler per core, but no more than the free memory holds (a whole target's unit may take
    2 GB), so the check does not push a busy machine into swapping or the out-of-memory killer."""
    available = 0
    try:
        for line in open("/proc/meminfo"):
            if line.startswith("MemAvailable:"):
                available = int(line.split()[1]) // (1024 * 1024)
    except OSError:
        pass
    by_memory = max(1, available // 2) if available else os.cpu_count() or 2
    return max(1, min(len(jobs), os.cpu_count() or 2, by_memory))


def run(command, cwd):
    result = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def up_to_date(stamp, depfile, key):
    """Whether the last passing run had this command and nothing it read changed since."""
    if not stamp.exists() or not depfile.exists() or stamp.read_text() != key:
        return False
    made = stamp.stat().st_mtime
    text = depfile.read_text().replace("\\\n", " ")
    paths = text.split(":", 1)[1].split() if ":" in text else []
    for path in paths:
        try:
            if os.stat(path).st_mtime > made:
                return False
        except FileNotFoundError:
            return False
    return True


def together(tree):
    repeated = repeated_functions(tree)
    for clash in repeated:
        print(clash)
    work = tree.build / "check-sources" / "together"
    work.mkdir(parents=True, exist_ok=True)
    jobs = []
    for (target, flags), batches in sorted(tree.batches.items()):
        if len(batches) < 2:
            continue
        sources = [path for number in sorted(batches) for path in batches[number]]
        name = target if sum(1 for t, _ in tree.batches if t == target) == 1 \
            else f"{target}-{hashlib.sha1(repr(flags).encode()).hexdigest()[:8]}"
        unit = work / f"{name}.cxx"
        text = "".join(f'#include "{path}"\n' for path in sources)
        if not unit.exists() or unit.read_text() != text:
            unit.write_text(text)
        jobs.append((target, len(sources), list(flags), unit))

    def check(job):
        target, count, flags, unit = job
        stamp, depfile = unit.with_suffix(".ok"), unit.with_suffix(".d")
        command = flags + ["-fsyntax-only", "-MD", "-MF", str(depfile), "-MT", "unit", str(unit)]
        key = " ".join(command)
        if up_to_date(stamp, depfile, key):
            return target, count, 0, "", True
        stamp.unlink(missing_ok=True)
        status, output = run(command, tree.directory)
        if status == 0:
            stamp.write_text(key)
        return target, count, status, output, False

    failed = []
    with concurrent.futures.ThreadPoolExecutor(workers_for(jobs)) as pool:
        for target, count, status, output, skipped in pool.map(check, jobs):
            if status != 0:
                failed.append(target)
                print(output, end="")
    if repeated:
        print("check-sources: give each file-local function above a name of its own in its target "
              "(docs/ARCHITECTURE.md, \"Unity batches\").", file=sys.stderr)
    if failed:
        print(f"check-sources: the sources of {', '.join(failed)} do not compile as one translation unit, so some "
              "batching of them breaks the build. A file-local name repeats another file's in the same target (or a "
              "file's using-directive reaches the files after it): give it a name of its own (docs/ARCHITECTURE.md, "
              "\"Unity batches\").", file=sys.stderr)
    if failed or repeated:
        return 1
    print(f"check-sources: {len(jobs)} targets of several batches each compile as one translation unit")
    return 0


def changed_files(root, base):
    def git(*args):
        return subprocess.run(["git", "-C", str(root), *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True)

    if git("rev-parse", "--git-dir").returncode != 0:
        return None, []
    if not base:
        head = git("rev-parse", "HEAD").stdout.strip()
        fork = git("merge-base", "HEAD", "main").stdout.strip()
        if fork and fork != head:
            base = fork
        elif git("rev-parse", "-q", "--verify", "HEAD~1").returncode == 0:
            base = "HEAD~1"
        else:
            return None, []
    names = git("diff", "--name-only", "--diff-filter=d", base).stdout.split()
    names += git("ls-files", "--others", "--exclude-standard").stdout.split()
    return base, sorted({str((root / name).resolve()) for name in names if name.endswith((".cpp", ".h"))})


def header_flags(tree, header):
    """The flags of a source beside the header: its own .cpp first, else any in the folder."""
    folder, stem = os.path.dirname(header), os.path.splitext(header)[0]
    if stem + ".cpp" in tree.alone:
        return tree.alone[stem + ".cpp"][0]
    for source in sorted(tree.alone):
        if os.path.dirname(source) == folder:
            return tree.alone[source][0]
    return None


def alone(tree, base):
    root = tree.root
    base, files = changed_files(root, base)
    if base is None:
        print("check-sources: no earlier commit to compare with; nothing checked alone")
        return 0
    work = tree.build / "check-sources" / "alone"
    work.mkdir(parents=True, exist_ok=True)
    jobs = []
    for path in files:
        if path.endswith(".cpp"):
            for flags in tree.alone.get(path, []):
                jobs.append((path, flags + ["-fsyntax-only", path]))
        else:
            flags = header_flags(tree, path)
            if flags is None:
                continue
            unit = work / (hashlib.sha1(path.encode()).hexdigest()[:12] + ".cpp")
            unit.write_text(f'#include "{path}"\n')
            jobs.append((path, flags + ["-fsyntax-only", str(unit)]))

    def check(job):
        path, command = job
        status, output = run(command, tree.directory)
        return path, status, output

    failed = []
    with concurrent.futures.ThreadPoolExecutor(workers_for(jobs)) as pool:
        for path, status, output in pool.map(check, jobs):
            if status != 0:
                failed.append(os.path.relpath(path, root))
                print(output, end="")
    if failed:
        print(f"check-sources: {', '.join(sorted(set(failed)))} do(es) not compile on its own: include what it "
              "uses rather than leaning on its batch or the precompiled header.", file=sys.stderr)
        return 1
    print(f"check-sources: the {len(jobs)} sources and headers changed since {base} each compile on their own")
    return 0


def main(argv):
    if len(argv) < 3 or argv[1] not in ("together", "alone") or (argv[1] == "together" and len(argv) != 3):
        sys.exit(__doc__)
    tree = Tree(argv[2])
    if argv[1] == "together":
        return together(tree)
    return alone(tree, argv[3] if len(argv) > 3 else None)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
