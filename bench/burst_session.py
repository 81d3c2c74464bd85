#!/usr/bin/env python3
"""Bursts of keys into the real program in a pseudo-terminal, side by side.

Each binary named with --zu (label=path, repeatable; e.g. a build before a
change and one after it) runs the same cases, the runs interleaved:

  typed      2,000 characters with an Enter about every 60, one byte per
             write, as fast as the terminal takes them; then File Update,
             and the file compared byte for byte with what was sent
  one-line   the same without Enter
  paste      a bracketed paste of --paste-bytes bytes (lines of 62 and CR),
             timed from its last byte to the screen that counts all of it

With --peer (mg, ne, vim; repeatable) the typed cases run in those editors
too, in the same runs: their typing straight into the text (vim in insert
mode), their own save, the same file check.

For each: the characters kept, the time from the last byte sent to the last
byte the program wrote (it settles after --quiet-ms of quiet), and the bytes
it wrote. The pseudo-terminal is driven by the Session class of
../shared/tools/peerbench.py (or $PEERBENCH).

    python3 bench/burst_session.py --zu before=/tmp/old/zu --zu after=build/release/zu --runs 5
"""
import argparse
import fcntl
import os
import select
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.environ.get("PEERBENCH_DIR", os.path.join(HERE, "..", "..", "shared", "tools")))
import peerbench  # noqa: E402


def typed_text(chars, line_ends):
    words = ["alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"]
    out, line, i = [], 0, 0
    while len(out) < chars:
        w = words[i % len(words)] + " "
        i += 1
        for c in w:
            out.append(c)
        line += len(w)
        if line_ends and line >= 50 + (i * 7) % 21:
            out.append("\r")
            line = 0
    return "".join(out[:chars])


def pump(s, until, out):
    """Reads the program's output into out (timestamps) until `until` (perf_counter)."""
    while True:
        wait = until - time.perf_counter()
        if wait <= 0:
            return
        r, _, _ = select.select([s.fd], [], [], wait)
        if not r:
            return
        try:
            data = os.read(s.fd, 65536)
        except OSError:
            return
        if not data:
            return
        out.append((time.perf_counter(), len(data)))
        s.screen.feed(data)


def send_bytes(s, data, chunk, out):
    """Writes data `chunk` bytes per write, as fast as the terminal takes it,
    reading the output meanwhile. Returns the time of the last write."""
    i = 0
    last = time.perf_counter()
    while i < len(data):
        r, w, _ = select.select([s.fd], [s.fd], [], 5.0)
        if r:
            pump(s, time.perf_counter(), out)
        if w:
            try:
                i += os.write(s.fd, data[i:i + chunk])
            except BlockingIOError:  # the terminal took less than select promised
                continue
            last = time.perf_counter()
    return last


def settle(s, quiet, out, limit=60.0):
    """Reads until `quiet` s pass without output."""
    end = time.perf_counter() + limit
    while time.perf_counter() < end:
        before = len(out)
        pump(s, time.perf_counter() + quiet, out)
        if len(out) == before:
            return


def wait_screen(s, pred, out, limit=60.0):
    end = time.perf_counter() + limit
    while time.perf_counter() < end:
        if pred(s.screen.lines()):
            return True
        pump(s, time.perf_counter() + 0.05, out)
    return pred(s.screen.lines())


# How each peer is started, made ready to type, and saves (its own keys).
PEERS = {
    "mg": dict(argv=["mg", "-n"], ready=[], save=[b"\x18\x13", b"n"]),  # n: no line end added at the end
    "ne": dict(argv=["ne"], ready=[], save=[b"\x13"]),
    "vim": dict(argv=["vim", "-u", "NONE", "-i", "NONE", "-N"], ready=[b"i"], save=[b"\x1b", b":w\r"]),
}
ZU = dict(ready=[], save=[b"\x1b", b"F", b"U"])


def start(binary, tmp, name, args, argv=None):
    env = {"PATH": "/usr/bin:/bin", "HOME": tmp, "TERM": "xterm-256color", "LANG": "C.UTF-8"}
    argv = (argv or [os.path.abspath(binary)]) + [name]
    s = peerbench.Session(argv, env, tmp, args.quiet_ms / 1000.0, 0.05, 60.0)
    s.startup()
    # Never blocked writing while the program is blocked writing to us.
    fcntl.fcntl(s.fd, fcntl.F_SETFL, fcntl.fcntl(s.fd, fcntl.F_GETFL) | os.O_NONBLOCK)
    return s


def finish(s):
    if s.kill() is None:
        print("warning: pid %d did not end" % s.pid, file=sys.stderr)
    s.close()


def run_typed(binary, line_ends, args, peer=None):
    tmp = tempfile.mkdtemp(prefix="zu-burst-")
    how = PEERS[peer] if peer else ZU
    try:
        if peer:
            open(os.path.join(tmp, "burst.txt"), "w").close()
        s = start(binary, tmp, "burst.txt", args, how.get("argv"))
        for k in how["ready"]:
            s.step([k])
        text = typed_text(args.chars, line_ends)
        out = []
        t_last = send_bytes(s, text.encode(), 1, out)
        settle(s, args.quiet_ms / 1000.0, out)
        written = sum(n for _, n in out)
        settled = (out[-1][0] - t_last) * 1000.0 if out else 0.0
        # The save (File Update for zu), then the file against what was sent;
        # a line end the editor adds at the end of the file does not count.
        for k in how["save"]:
            s.step([k])
        settle(s, args.quiet_ms / 1000.0, [])
        with open(os.path.join(tmp, "burst.txt"), newline="") as f:
            saved = f.read()
        want = text.replace("\r", "\n")
        if peer and saved.endswith("\n") and not want.endswith("\n"):
            saved = saved[:-1]
        kept = len(saved)
        finish(s)
        return dict(kept=kept, sent=len(want), exact=saved == want, settle_ms=settled,
                    bytes=written, reads=len(out))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def chars_field(n):
    """The CHARS= field as the status line shows it: six places, then thousands, then millions."""
    text = str(n)
    for unit, letter in ((1000, "K"), (1000000, "M")):
        if len(text) <= 6:
            break
        text = "%d%s" % (n // unit, letter)
    return text + " "


def run_paste(binary, args):
    tmp = tempfile.mkdtemp(prefix="zu-paste-")
    try:
        s = start(binary, tmp, "paste.txt", args)
        line = ("pasted line of sixty-two characters, and then some more. " * 2)[:62]
        lines = args.paste_bytes // 63
        data = b"\x1b[200~" + (line + "\r").encode() * lines + b"\x1b[201~"
        chars = "CHARS=%s" % chars_field(lines * 64)
        out = []
        t_first = time.perf_counter()
        t_last = send_bytes(s, data, 4096, out)
        ok = wait_screen(s, lambda rows: any(chars in r for r in rows[:3]), out, limit=120.0)
        t_in = out[-1][0] if out else t_last
        finish(s)
        return dict(ok=ok, after_last_byte_ms=(t_in - t_last) * 1000.0, total_ms=(t_in - t_first) * 1000.0)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--zu", action="append", required=True, help="label=path of a zu binary (repeatable)")
    ap.add_argument("--peer", action="append", default=[], choices=sorted(PEERS), help="a peer editor for the typed cases")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--chars", type=int, default=2000)
    ap.add_argument("--paste-bytes", type=int, default=900000)
    ap.add_argument("--quiet-ms", type=float, default=300.0)
    ap.add_argument("--cases", default="typed,one-line,paste")
    args = ap.parse_args()
    bins = [z.split("=", 1) if "=" in z else (z, z) for z in args.zu]
    cases = args.cases.split(",")
    results = {(label, c): [] for label, _ in bins for c in cases}
    for p in args.peer:
        for c in cases:
            if c != "paste":
                results[(p, c)] = []
    for _ in range(args.runs):
        for p in args.peer:
            for c in cases:
                if c == "typed":
                    results[(p, c)].append(run_typed(None, True, args, p))
                elif c == "one-line":
                    results[(p, c)].append(run_typed(None, False, args, p))
        for label, path in bins:
            for c in cases:
                if c == "typed":
                    results[(label, c)].append(run_typed(path, True, args))
                elif c == "one-line":
                    results[(label, c)].append(run_typed(path, False, args))
                elif c == "paste":
                    results[(label, c)].append(run_paste(path, args))
    for (label, c), rs in results.items():
        if c == "paste":
            ms = [r["after_last_byte_ms"] for r in rs]
            print("%-10s %-9s %d bytes all in: %s  after the last byte: median %.1f ms (min %.1f, max %.1f)"
                  "  from the first: median %.0f ms" % (
                      label, c, args.paste_bytes, all(r["ok"] for r in rs), statistics.median(ms), min(ms), max(ms),
                      statistics.median(r["total_ms"] for r in rs)))
        else:
            print("%-10s %-9s kept %s of %d (exact: %s)  settle median %.1f ms  bytes written median %d  reads median %d" % (
                label, c, "/".join(str(r["kept"]) for r in rs), rs[0]["sent"], all(r["exact"] for r in rs),
                statistics.median(r["settle_ms"] for r in rs), statistics.median(r["bytes"] for r in rs),
                statistics.median(r["reads"] for r in rs)))


if __name__ == "__main__":
    main()
