#!/usr/bin/env python3
"""The three whole lists end to end through korvalo-devserver, against
`sqlite3 -json` running the same statement (from the same queries.sql) on the
same database file, process start included. One client reads both to the last
byte: an HTTP/1.1 POST on a fresh connection, and the command's standard
output, each read until end of file by the same loop. Medians of interleaved
repetitions; the goal is at most 1.0.

    bench/lists-e2e.py --build BUILD [--runs N]
"""

import argparse
import os
import re
import socket
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

LISTS = [
    # (short name, queries.sql, operation)
    ("ListJobApplications", "internal/jobapplication/queries.sql",
     "korvalo/internal/jobapplication.Handler.ListJobApplications"),
    ("ListAllInterviewRounds", "internal/interviewround/queries.sql",
     "korvalo/internal/interviewround.Handler.ListAllInterviewRounds"),
    ("ListLeads", "internal/lead/queries.sql", "korvalo/internal/lead.Handler.ListLeads"),
]


def fail(msg):
    print(f"lists-e2e: {msg}", file=sys.stderr)
    sys.exit(1)


def named_query(path, name):
    text = open(os.path.join(ROOT, path), encoding="utf-8").read()
    m = re.search(r"^-- name: " + re.escape(name) + r"\s*\n(.*?)(?=^-- name:|\Z)", text,
                  re.S | re.M)
    if not m:
        fail(f"no statement {name} in {path}")
    return m.group(1).strip()


def read_all(fd):
    """The one client loop: reads fd until end of file."""
    chunks = []
    while True:
        b = os.read(fd, 1 << 20)
        if not b:
            return b"".join(chunks)
        chunks.append(b)


def over_http(port, op):
    body = ('{"name":"%s","args":[]}' % op).encode()
    t0 = time.perf_counter()
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"POST /__bridge/call HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n"
              b"Content-Type: application/json\r\nContent-Length: %d\r\n"
              b"Connection: close\r\n\r\n" % (port, len(body)) + body)
    data = read_all(s.fileno())
    t1 = time.perf_counter()
    s.close()
    head, _, payload = data.partition(b"\r\n\r\n")
    if not head.startswith(b"HTTP/1.1 200"):
        fail(f"{op}: {head[:200]!r} {payload[:200]!r}")
    return t1 - t0, payload


def over_cli(db, sql):
    t0 = time.perf_counter()
    p = subprocess.Popen(["sqlite3", "-json", db, sql], stdout=subprocess.PIPE)
    data = read_all(p.stdout.fileno())
    p.wait()
    t1 = time.perf_counter()
    p.stdout.close()
    if p.returncode != 0:
        fail(f"sqlite3 -json exited {p.returncode}")
    return t1 - t0, data


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--runs", type=int, default=9)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    seeder = os.path.join(build, "bench", "korvalo_bench_lists")
    server = os.path.join(build, "tools", "devserver", "korvalo-devserver")
    for f in (seeder, server):
        if not os.access(f, os.X_OK):
            fail(f"{f} not built")
    with tempfile.TemporaryDirectory(prefix="korvalo-lists-e2e-") as tmp:
        db = os.path.join(tmp, "korvalo.db")
        if subprocess.run([seeder, f"--seed-db={db}"]).returncode != 0:
            fail("seeding failed")
        srv = subprocess.Popen([server, "--db", db], stdout=subprocess.PIPE, text=True)
        try:
            line = srv.stdout.readline()
            m = re.search(r"listening on http://127\.0\.0\.1:(\d+)", line)
            if not m:
                fail(f"devserver did not start: {line!r}")
            port = int(m.group(1))
            cases = [(name, op, named_query(sql, name)) for name, sql, op in LISTS]
            # One warm-up of each, which also checks that both answer a whole list.
            for name, op, sql in cases:
                _, body = over_http(port, op)
                _, out = over_cli(db, sql)
                if not body.startswith(b"[{") or not out.lstrip().startswith(b"[{"):
                    fail(f"{name}: an empty answer ({body[:40]!r}, {out[:40]!r})")
            times = {name: ([], []) for name, _, _ in cases}
            for i in range(args.runs):
                for name, op, sql in cases:
                    pair = [lambda: over_http(port, op), lambda: over_cli(db, sql)]
                    order = (0, 1) if i % 2 == 0 else (1, 0)
                    for k in order:
                        t, _ = pair[k]()
                        times[name][k].append(t)
            print(f"{'list':<26} {'devserver ms':>13} {'sqlite3 -json ms':>17} {'ratio':>7}")
            for name, _, _ in cases:
                ours = statistics.median(times[name][0]) * 1000
                floor = statistics.median(times[name][1]) * 1000
                print(f"{name:<26} {ours:13.1f} {floor:17.1f} {ours / floor:6.2f}x")
            for name, _, _ in cases:
                ours = statistics.median(times[name][0])
                floor = statistics.median(times[name][1])
                print(f"goal: {name} end to end vs sqlite3 -json | {ours / floor:.2f} | 1.00")
        finally:
            srv.terminate()
            srv.wait()


if __name__ == "__main__":
    main()
