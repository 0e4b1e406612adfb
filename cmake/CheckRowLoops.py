#!/usr/bin/python3
# Every loop over a query's rows in the program goes through forEachRow (core/BoundQuery.h), or is one
# of the few readers below that read the error themselves. next() says false both after the last row
# and when the rows stopped on an error; a loop of its own takes a failed read for a shorter list.
#
# The check reads the compiled objects, not the sources, so no layout of the text passes it: a call
# of QSqlQuery::next() is in a loop when a jump of its function goes back over it. Each call is named
# by the source line the compiler's line tables give it (inlined code keeps its own line).
#
#     CheckRowLoops.py --source-dir DIR (--objects-file FILE | OBJECT ...) [--function NAME]
#
# --function keeps only the faults of functions whose name holds NAME (the fixture's table of cases).
import argparse
import os
import re
import subprocess
import sys

NEXT = "_ZN9QSqlQuery4nextEv"

# Readers that loop over next() and read the error themselves: (source, function, why).
READERS = [
    ("core/BoundQuery.h", "forEachRow<", "forEachRow itself"),
    ("platform/report/ReportTable.cpp", "ReportTable::fromQuery",
     "the report engine's own reader, below core: it returns the query's error"),
]

FUNCTION = re.compile(r"^[0-9a-f]+ <(.*)>:$")
LINE = re.compile(r"^(/.*?):(\d+)(?: \(discriminator \d+\))?$")
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(\S+)\s*(.*)$")
TARGET = re.compile(r"^([0-9a-f]+) <")
RELOCATION = re.compile(r"^\s*([0-9a-f]+): R_\w+\s+(.*)$")
ENDS = ("jmp", "ret", "ud2", "hlt")


def loops_of(function, instructions, relocated, calls, found):
    """Adds to `found` each call of next() from which the function's jumps lead back to it."""
    addresses = [i[0] for i in instructions]
    following = {a: b for a, b in zip(addresses, addresses[1:])}
    successors = {}
    for address, mnemonic, operands in instructions:
        out = []
        if not mnemonic.startswith(ENDS) and address in following:
            out.append(following[address])
        m = TARGET.match(operands)
        # A jump whose target is relocated leaves this section (a cold part, another function).
        if mnemonic.startswith(("j", "loop")) and m and address not in relocated:
            out.append(int(m.group(1), 16))
        successors[address] = out
    for call, where in calls:
        seen, todo = set(), list(successors.get(call, []))
        while todo:
            a = todo.pop()
            if a == call:
                found.append((function,) + where)
                break
            if a not in seen:
                seen.add(a)
                todo.extend(successors.get(a, []))


def calls_in_loops(obj):
    """(function, source, line) of each call of next() that its function's jumps come back to."""
    out = subprocess.run(["objdump", "-d", "-r", "-l", "-C", "--no-show-raw-insn", obj],
                         capture_output=True, text=True, check=True).stdout
    found = []
    function, source, line = None, None, 0
    instructions, relocated, calls = [], set(), []
    for text in out.splitlines():
        m = FUNCTION.match(text)
        if m:
            loops_of(function, instructions, relocated, calls, found)
            function, source, line = m.group(1), None, 0
            instructions, relocated, calls = [], set(), []
            continue
        m = LINE.match(text)
        if m:
            source, line = m.group(1), int(m.group(2))
            continue
        m = RELOCATION.match(text)
        if m:
            # The relocation patches the instruction before it.
            if instructions:
                at = instructions[-1][0]
                relocated.add(at)
                if m.group(2).startswith("QSqlQuery::next()"):
                    calls.append((at, (source, line)))
            continue
        m = INSTRUCTION.match(text)
        if m and function is not None:
            instructions.append((int(m.group(1), 16), m.group(2), m.group(3)))
    loops_of(function, instructions, relocated, calls, found)
    return found


def relative(source, root):
    """The source's path in the tree; objects from a shared compiler cache may name another tree."""
    # The line tables sometimes name a batch's generated file for the first function of its object:
    # no line of a source then, and the function's name decides.
    if not source or "/Unity/unity_" in source:
        return None
    parts = os.path.normpath(source).split(os.sep)
    for i in range(1, len(parts)):
        candidate = os.path.join(*parts[i:])
        if os.path.exists(os.path.join(root, candidate)):
            return candidate
    return source


def is_reader(function, source):
    # By the call's own line where the objects have line tables (a loop of a row's call inlined into
    # forEachRow is not forEachRow's), else by the function.
    for reader_source, reader_function, _ in READERS:
        if (source == reader_source) if source else (reader_function in function):
            return True
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--objects-file")
    parser.add_argument("--function")
    parser.add_argument("objects", nargs="*")
    args = parser.parse_args()
    root = args.source_dir.rstrip("/")
    # Lists of objects come joined by ";", as CMake writes them.
    objects = [o for a in args.objects for o in a.split(";") if o.strip()]
    if args.objects_file:
        with open(args.objects_file) as f:
            objects += [o for o in f.read().split(";") if o.strip()]
    if not objects:
        sys.exit("CheckRowLoops.py: no objects to check")
    missing = [o for o in objects if not os.path.exists(o)]
    if missing:
        sys.exit("CheckRowLoops.py: build the tree first; objects missing:\n  " + "\n  ".join(missing[:10]))
    # Only the objects that call next() at all are read in full.
    listed = subprocess.run(["nm", "-A", "-u", "--"] + objects, capture_output=True, text=True).stdout
    callers = sorted({l.split(":", 1)[0] for l in listed.splitlines() if l.endswith(" " + NEXT)})
    faults = []
    for obj in callers:
        for function, source, line in calls_in_loops(obj):
            source = relative(source, root)
            if args.function and args.function not in function:
                continue
            if is_reader(function, source):
                continue
            where = f"{source}:{line}" if source else obj
            faults.append(f"  {where}: {function}")
    if faults:
        print("Loops over rows of their own (read them with forEachRow, which fails when the rows stopped "
              "on an error):")
        print("\n".join(sorted(set(faults))))
        sys.exit(1)
    print(f"Every loop over rows goes through forEachRow ({len(objects)} objects, {len(callers)} call next())")


if __name__ == "__main__":
    main()
