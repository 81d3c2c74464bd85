#!/usr/bin/env python3
"""Start-up on a large file, side by side with peer editors, against cat.

Generates an LF source text of each --mib size in a scratch directory (the
four kinds of line of bench/large_text_bench.cpp), warms the cache with cat,
then in interleaved runs starts each editor on it in a pseudo-terminal
(80 x 25, the Session class of ../shared/tools/peerbench.py) and times:

  first   from the start to the first screen showing the text's first line
  whole   for zu, End pressed at once, answered (the rest of the file is in);
          the peers read the whole file before their first screen
  peak    the peak resident memory (VmHWM) once the whole text is in

and `cat file > /dev/null` for the floor.

    python3 bench/load_session.py --zu build/release/zu --peer mg --peer ne --peer vim --mib 100 --mib 1024
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.environ.get("PEERBENCH_DIR", os.path.join(HERE, "..", "..", "shared", "tools")))
import peerbench  # noqa: E402

FIRST_LINE = "static int value0 = compute(buffer, 0);"
PEERS = {
    "mg": ["mg", "-n"],
    "ne": ["ne"],
    "vim": ["vim", "-u", "NONE", "-i", "NONE", "-N"],
}


def source_text(mib, path):
    size = mib << 20
    piece, parts, n, i = 0, [], 0, 0
    with open(path, "w") as out:
        while n < size:
            k = i % 4
            if k == 0:
                s = "static int value%d = compute(buffer, %d);\n" % (i, i % 97)
            elif k == 1:
                s = "\tif (value%d > limit) {\n" % i
            elif k == 2:
                s = "\t\treport(\"value out of range\", value%d);\n" % i
            else:
                s = "\t}\n"
            if n + len(s) > size:
                s = s[:size - n]
            parts.append(s)
            n += len(s)
            piece += len(s)
            i += 1
            if piece >= 1 << 20:
                out.write("".join(parts))
                parts, piece = [], 0
        out.write("".join(parts))


def peak_kib(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return -1


def wait_for(s, pred, limit):
    end = time.perf_counter() + limit
    while time.perf_counter() < end:
        if pred(s.screen.lines()):
            return time.perf_counter()
        s.drain(time.perf_counter(), 0.002)
    return None


def one_run(argv, path, tmp, is_zu):
    env = {"PATH": "/usr/bin:/bin", "HOME": tmp, "TERM": "xterm-256color", "LANG": "C.UTF-8"}
    s = peerbench.Session(argv + [path], env, tmp, 0.3, 0.05, 120.0)
    t0 = s.t_spawn
    t_first = wait_for(s, lambda rows: any(r.startswith(FIRST_LINE) for r in rows), 120.0)
    t_whole = t_first
    if is_zu and t_first is not None:
        os.write(s.fd, b"\x1b[F")
        t_whole = wait_for(s, lambda rows: "LINE=1 " not in rows[2], 120.0)
    peak = peak_kib(s.pid)
    s.kill()
    s.close()
    ms = lambda t: None if t is None else (t - t0) * 1000.0  # noqa: E731
    return dict(first=ms(t_first), whole=ms(t_whole), peak_mib=peak / 1024.0)


def cat_ms(path):
    t = time.perf_counter()
    with open(os.devnull, "wb") as null:
        subprocess.run(["cat", path], stdout=null, check=True)
    return (time.perf_counter() - t) * 1000.0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--zu", required=True, help="path of the zu binary")
    ap.add_argument("--peer", action="append", default=[], choices=sorted(PEERS))
    ap.add_argument("--mib", action="append", type=int, help="text sizes in MiB (default 100)")
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    editors = [("zu", [os.path.abspath(args.zu)], True)] + [(p, PEERS[p], False) for p in args.peer]
    tmp = tempfile.mkdtemp(prefix="zu-load-")
    try:
        for mib in args.mib or [100]:
            path = os.path.join(tmp, "source-%d.c" % mib)
            source_text(mib, path)
            cat_ms(path)
            results = {name: [] for name, _, _ in editors}
            cats = []
            for _ in range(args.runs):
                cats.append(cat_ms(path))
                for name, argv, is_zu in editors:
                    results[name].append(one_run(argv, path, tmp, is_zu))
            floor = statistics.median(cats)
            print("%d MiB: cat %.1f ms (median of %d)" % (mib, floor, len(cats)))
            print("  %-5s %12s %8s %12s %10s" % ("", "first ms", "x cat", "whole ms", "peak MiB"))
            for name, _, _ in editors:
                rs = results[name]
                firsts = [r["first"] for r in rs if r["first"] is not None]
                wholes = [r["whole"] for r in rs if r["whole"] is not None]
                if not firsts:
                    print("  %-5s no first screen" % name)
                    continue
                first = statistics.median(firsts)
                whole = statistics.median(wholes) if wholes else float("nan")
                peak = max(r["peak_mib"] for r in rs)
                print("  %-5s %12.1f %8.2f %12.1f %10.1f" % (name, first, first / floor, whole, peak))
            os.remove(path)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
