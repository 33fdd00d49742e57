#!/usr/bin/env python3
"""The floors check: every #include of the game's code points down.

Reads the floors (tools/floors.txt: one floor a line, from the ground up) and
the #include lines of every source under the floors' folders, and prints
`file:line: ...` for each include that reaches a floor above its own, a
neighbour on the same floor, or a folder that is on no floor. The floors as
docs/architecture.md lists them (its ```floors block) must say the same as the
floors file. Exits 1 when it printed any problem, 0 when the code keeps to its
floors.

  check-floors.py [--root DIR] [--floors FILE] [--expect FILE:LINE ...]

--expect turns it round for its own test: it succeeds only when the check
rejects exactly the FILE:LINE places given, no more and no fewer.
"""
import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def read_floors(path):
    """[(folder, floor number)] from the floors file, and a list of problems."""
    folders, problems = [], []
    with open(path, encoding="utf-8") as f:
        level = 0
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            for folder in line.split():
                folder = folder.strip("/")
                if any(folder == known for known, _ in folders):
                    problems.append(f"{path}:{number}: {folder} is on two floors")
                folders.append((folder, level))
            level += 1
    return folders, problems


def floors_lines(path):
    """The floors file's floors, one string a floor, folders as written."""
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if line:
                out.append(" ".join(folder.strip("/") for folder in line))
    return out


def check_docs(docs, floors_file):
    """Problems when the docs' ```floors block differs from the floors file."""
    if not os.path.exists(docs):
        return []
    with open(docs, encoding="utf-8") as f:
        lines = f.read().split("\n")
    try:
        start = lines.index("```floors") + 1
        end = lines.index("```", start)
    except ValueError:
        return [f"{docs}:1: has no ```floors block listing the floors"]
    listed = [" ".join(l.split()) for l in lines[start:end] if l.strip()]
    if listed != floors_lines(floors_file):
        return [f"{docs}:{start}: the floors listed here differ from {floors_file}"]
    return []


def unit_of(path, folders):
    """The listed folder `path` lies in (the longest that holds it), or None."""
    best = None
    for folder, level in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best[0]):
                best = (folder, level)
    return best


def check(root, folders):
    tops = sorted({folder.split("/", 1)[0] for folder, _ in folders})
    problems = []
    for top in tops:
        for here, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(here, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                own = unit_of(rel, folders)
                if own is None:
                    problems.append(f"{rel}:1: {os.path.dirname(rel)} is on no floor "
                                    "(add it to the floors file)")
                    continue
                with open(full, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if target.split("/", 1)[0] not in tops:
                            continue  # a library's header, or one beside the file
                        to = unit_of(target, folders)
                        if to is None:
                            problems.append(f"{rel}:{number}: includes {target}, "
                                            "which is on no floor")
                        elif to[0] == own[0]:
                            continue
                        elif to[1] > own[1]:
                            problems.append(f"{rel}:{number}: includes {target}: {own[0]} may "
                                            f"not reach up to {to[0]}")
                        elif to[1] == own[1]:
                            problems.append(f"{rel}:{number}: includes {target}: {own[0]} and "
                                            f"{to[0]} are neighbours on one floor")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Check that every #include points down the floors.")
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--floors", default=os.path.join(here, "floors.txt"))
    parser.add_argument("--expect", nargs="*", default=None, metavar="FILE:LINE")
    args = parser.parse_args()

    folders, problems = read_floors(args.floors)
    if not problems:
        problems = check(args.root, folders)
        docs = os.path.join(args.root, "docs", "architecture.md")
        problems += [os.path.relpath(docs, args.root) + p[len(docs):]
                     for p in check_docs(docs, args.floors)]
    for p in problems:
        print(p)
    if args.expect is None:
        if problems:
            print(f"{len(problems)} problem(s) with the floors of {os.path.relpath(args.floors, args.root)}")
        return 1 if problems else 0
    found = {":".join(p.split(":", 2)[:2]) for p in problems}
    missing = sorted(set(args.expect) - found)
    extra = sorted(found - set(args.expect))
    for e in missing:
        print(f"expected the check to reject {e}, and it did not")
    for e in extra:
        print(f"the check rejected {e}, which keeps to the floors")
    return 0 if problems and not missing and not extra else 1


if __name__ == "__main__":
    sys.exit(main())
