#!/usr/bin/python3
"""Turns the gcov counters of a coverage build into what scripts/coverage
shows: which lines, branches and functions of the game's sources each test
ran, the per-file table, the map from a line to the tests that run it, and
the functions no test runs.

  collect.py test REPO BUILD COUNTERS OUT      what one test ran
  collect.py report REPO BUILD COVERAGE        table, map and lists
  collect.py which COVERAGE FILE:LINE          the tests that run a line

COUNTERS is the folder a test's counters were written under (GCOV_PREFIX,
the build folder's own path stripped), OUT a JSON file. COVERAGE is the
folder scripts/coverage writes: tests.tsv, tests/<index>.json and what
report makes from them.
"""

import json
import os
import subprocess
import sys
import tempfile
from collections import defaultdict


def gcov_files(paths, cwd):
    """Yields gcov's JSON record of every source file that the counter
    files (.gcda, or .gcno alone: nothing ran) name."""
    for start in range(0, len(paths), 200):
        out = subprocess.run(["gcov", "--branch-probabilities", "--json-format", "--stdout"] + paths[start:start + 200], cwd=cwd,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False).stdout
        for line in out.splitlines():
            if line.strip():
                yield from json.loads(line)["files"]


def source_name(repo, path):
    """The path of one of the game's sources relative to the repository, or
    None for anything else (system and library headers, tests)."""
    path = os.path.normpath(path)
    prefix = os.path.join(repo, "src") + os.sep
    return os.path.relpath(path, repo) if path.startswith(prefix) else None


def read_sources(repo, files):
    """Per source of the game: the lines, branches (line, index) and
    functions gcov knows of, the functions with their first and last lines,
    and under "ran" those that ran. Headers seen from several objects are
    merged."""
    sources = defaultdict(lambda: {"lines": set(), "branches": set(), "functions": {},
                                   "ran": {"lines": set(), "branches": set(), "functions": set()}})
    for record in files:
        name = source_name(repo, record["file"])
        if not name:
            continue
        entry = sources[name]
        ran = entry["ran"]
        for line in record["lines"]:
            entry["lines"].add(line["line_number"])
            if line["count"] > 0:
                ran["lines"].add(line["line_number"])
            for index, branch in enumerate(b for b in line["branches"] if not b["throw"]):
                entry["branches"].add((line["line_number"], index))
                if branch["count"] > 0:
                    ran["branches"].add((line["line_number"], index))
        for function in record["functions"]:
            entry["functions"][function["demangled_name"]] = (function["start_line"], function["end_line"])
            if function["execution_count"] > 0:
                ran["functions"].add(function["demangled_name"])
    return sources


def functions_run(known, ran):
    """The functions of a source that ran: called out of line, or with a
    line of their body run where the optimiser put them inline."""
    return {name for name, (start, end) in known["functions"].items()
            if name in ran["functions"] or any(line in ran["lines"] for line in range(start, end + 1))}


def counter_files(root, suffix):
    found = []
    for folder, _, names in os.walk(root):
        found += [os.path.join(folder, n) for n in names if n.endswith(suffix)]
    return sorted(found)


def collect_test(repo, build, counters, out):
    """Writes what one test ran. gcov wants each counter file beside the
    notes file the compiler wrote, so the notes are linked in."""
    data = counter_files(counters, ".gcda")
    for path in data:
        notes = os.path.join(build, os.path.relpath(path, counters))[:-len(".gcda")] + ".gcno"
        link = path[:-len(".gcda")] + ".gcno"
        if os.path.exists(notes) and not os.path.lexists(link):
            os.symlink(notes, link)
    with tempfile.TemporaryDirectory() as scratch:
        sources = read_sources(repo, gcov_files(data, scratch)) if data else {}
    record = {name: {"lines": sorted(e["ran"]["lines"]), "branches": sorted(e["ran"]["branches"]),
                     "functions": sorted(e["ran"]["functions"])} for name, e in sources.items()}
    with open(out, "w") as f:
        json.dump(record, f)


def read_tests(coverage):
    """(index, name, label, ran) of every test that left a record."""
    tests = []
    with open(os.path.join(coverage, "tests.tsv")) as f:
        for row in f:
            index, name, label = row.rstrip("\n").split("\t")
            path = os.path.join(coverage, "tests", index + ".json")
            if os.path.exists(path):
                with open(path) as record:
                    tests.append((int(index), name, label, json.load(record)))
    return tests


def percent(part, whole):
    return "%.1f" % (100.0 * part / whole) if whole else "-"


def report(repo, build, coverage):
    """Writes the per-file table, the line map and the list of functions no
    test runs, and prints the table."""
    with tempfile.TemporaryDirectory() as scratch:
        known = read_sources(repo, gcov_files(counter_files(build, ".gcno"), scratch))
    tests = read_tests(coverage)
    ran = defaultdict(lambda: {"lines": set(), "branches": set(), "functions": set()})
    by_line = defaultdict(list)
    for index, _, _, record in tests:
        for name, entry in record.items():
            ran[name]["lines"].update(entry["lines"])
            ran[name]["branches"].update(tuple(b) for b in entry["branches"])
            ran[name]["functions"].update(entry["functions"])
            for line in entry["lines"]:
                by_line[(name, line)].append(index)

    with open(os.path.join(coverage, "line-tests.tsv"), "w") as f:
        for (name, line), indexes in sorted(by_line.items()):
            f.write("%s\t%d\t%s\n" % (name, line, ",".join(map(str, sorted(indexes)))))

    rows = []
    totals = [0] * 6
    for name in sorted(known):
        k, r = known[name], ran[name]
        figures = [len(r["lines"] & k["lines"]), len(k["lines"]), len(r["branches"] & k["branches"]),
                   len(k["branches"]), len(functions_run(k, r)), len(k["functions"])]
        totals = [a + b for a, b in zip(totals, figures)]
        rows.append((name, figures))
    rows.append(("all", totals))
    lines = ["| file | lines | % | branches | % | functions | % |", "|---|---:|---:|---:|---:|---:|---:|"]
    for name, (l, lt, b, bt, fn, ft) in rows:
        lines.append("| %s | %d/%d | %s | %d/%d | %s | %d/%d | %s |" % (
            name, l, lt, percent(l, lt), b, bt, percent(b, bt), fn, ft, percent(fn, ft)))
    table = "\n".join(lines) + "\n"
    with open(os.path.join(coverage, "table.md"), "w") as f:
        f.write(table)

    unrun = []
    for name in sorted(known):
        run = functions_run(known[name], ran[name])
        for function, (start, _) in sorted(known[name]["functions"].items(), key=lambda item: item[1]):
            if function not in run:
                unrun.append("%s:%d\t%s" % (name, start, function))
    with open(os.path.join(coverage, "unexecuted-functions.txt"), "w") as f:
        f.write("\n".join(unrun) + ("\n" if unrun else ""))
    with open(os.path.join(coverage, "unexecuted-lines.txt"), "w") as f:
        for name in sorted(known):
            for line in sorted(known[name]["lines"] - ran[name]["lines"]):
                f.write("%s:%d\n" % (name, line))
    sys.stdout.write(table)
    print("\n%d tests; %d functions that no test runs, listed in %s" % (
        len(tests), len(unrun), os.path.join(coverage, "unexecuted-functions.txt")))


def which(coverage, place):
    """Prints the tests that run a line, by label."""
    name, _, line = place.rpartition(":")
    names = {}
    with open(os.path.join(coverage, "tests.tsv")) as f:
        for row in f:
            index, test, label = row.rstrip("\n").split("\t")
            names[index] = (label, test)
    with open(os.path.join(coverage, "line-tests.tsv")) as f:
        for row in f:
            source, number, indexes = row.rstrip("\n").split("\t")
            if source == os.path.normpath(name) and number == line:
                for label, test in sorted(names[i] for i in indexes.split(",")):
                    print("%s\t%s" % (label, test))
                return 0
    print("no test runs %s" % place, file=sys.stderr)
    return 1


def main(argv):
    if len(argv) == 6 and argv[1] == "test":
        collect_test(*[os.path.abspath(a) for a in argv[2:]])
        return 0
    if len(argv) == 5 and argv[1] == "report":
        report(*[os.path.abspath(a) for a in argv[2:]])
        return 0
    if len(argv) == 4 and argv[1] == "which":
        return which(os.path.abspath(argv[2]), argv[3])
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
