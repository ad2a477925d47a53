#!/usr/bin/env python3
"""judge.py --native BIN --wasm JS --levels DIR --judge PREFAB --out DIR [--fma BIN]

Runs the judge's table (tests/web/judge_table.cpp) in the desktop build and in the browser
build under node, and fails unless the two tables are equal line for line. With --fma, a third
table from the same sources compiled for a CPU with fused multiply-add must be equal too (run
where the CPU has it). Writes the tables and prints a summary per stroke, with the made-up
masks' rows in full."""
import argparse
import ast
import collections
import os
import shutil
import subprocess
import sys


def node_command():
    """Emscripten's own node, as its configuration names it."""
    try:
        out = subprocess.run(["em-config", "NODE_JS"], capture_output=True, text=True, check=True).stdout.strip()
        value = ast.literal_eval(out) if out.startswith("[") else out
        command = value if isinstance(value, list) else [value]
        if command and shutil.which(command[0]):
            return command
    except (OSError, subprocess.CalledProcessError, ValueError, SyntaxError):
        pass
    node = shutil.which("node") or shutil.which("nodejs")
    return [node] if node else None


def run(label, command, out_path):
    proc = subprocess.run(command, capture_output=True, text=True)
    with open(out_path, "w") as f:
        f.write(proc.stdout)
    if proc.returncode != 0:
        print(f"web.judge: the {label} table failed (exit {proc.returncode}): {' '.join(command)}")
        print(proc.stderr[-4000:])
        return None
    return proc.stdout.splitlines()


def cpu_has_fma():
    try:
        with open("/proc/cpuinfo") as f:
            return any(line.startswith("flags") and " fma" in line for line in f)
    except OSError:
        return False


def differences(native, wasm):
    """The rows that differ, as (row number, desktop line, browser line)."""
    found = []
    for i in range(max(len(native), len(wasm))):
        a = native[i] if i < len(native) else "<missing>"
        b = wasm[i] if i < len(wasm) else "<missing>"
        if a != b:
            found.append((i + 1, a, b))
    return found


def summary(rows):
    """Per stroke and mask: good lines, stars earned, and the bad ones."""
    groups = collections.OrderedDict()
    made_up = []
    for row in rows[1:]:
        cells = row.split("\t")
        if cells[0] == "made-up":
            made_up.append(cells)
            continue
        key = (cells[2], cells[1])
        g = groups.setdefault(key, collections.Counter())
        g["cases"] += 1
        g["good" if cells[3] == "good" else "bad"] += 1
        g[f"{cells[4]} stars"] += cells[3] == "good"
    lines = ["stroke                  mask  cases  good  bad  3*   2*   1*"]
    for (stroke, mask), g in groups.items():
        lines.append(f"{stroke:<23} {mask:<5} {g['cases']:>5} {g['good']:>5} {g['bad']:>4} "
                     f"{g['3 stars']:>4} {g['2 stars']:>4} {g['1 stars']:>4}")
    lines.append("")
    lines.append("made-up masks: case / verdict stars zone overlap stray coverage away hints dead missed")
    for cells in made_up:
        lines.append(f"  {cells[2]:<28} " + " ".join(cells[3:]))
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--native", required=True)
    ap.add_argument("--wasm", required=True)
    ap.add_argument("--levels", required=True)
    ap.add_argument("--judge", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--fma", help="the table built for fused multiply-add")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    table_args = ["--levels", args.levels, "--judge", args.judge]

    if not os.path.isfile(args.wasm):
        print(f"web.judge: {args.wasm} is missing: the browser build made no judge table")
        return 1
    node = node_command()
    if not node:
        print("web.judge: no node to run the browser build's judge table (emscripten installs one)")
        return 1
    native = run("desktop", [args.native] + table_args, os.path.join(args.out, "judge-native.tsv"))
    wasm = run("browser", node + [args.wasm] + table_args, os.path.join(args.out, "judge-wasm.tsv"))
    if native is None or wasm is None:
        return 1
    if len(native) < 2:
        print("web.judge: the desktop table is empty")
        return 1

    print(summary(native))
    others = [("browser", wasm)]
    if args.fma and cpu_has_fma():
        fma = run("fused multiply-add", [args.fma] + table_args, os.path.join(args.out, "judge-fma.tsv"))
        if fma is None:
            return 1
        others.append(("fused multiply-add", fma))
    elif args.fma:
        print("\nweb.judge: this CPU has no fused multiply-add; that table was not run")
    cases = len(native) - 1
    failed = False
    for label, rows in others:
        diff = differences(native, rows)
        if not diff:
            print(f"\nweb.judge: all {cases} verdicts are the same in the desktop and the {label} build")
            continue
        failed = True
        print(f"\nweb.judge: {len(diff)} of {cases} verdicts differ between the desktop and the {label} build:")
        print("  " + native[0])
        for number, a, b in diff[:20]:
            print(f"  row {number}\n    desktop {a}\n    {label} {b}")
    print(f"(tables in {args.out})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
