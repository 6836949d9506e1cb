#!/usr/bin/env python3
"""The three whole lists end to end through korvalo-devserver, against
`sqlite3 -json` running the same statement (from the same queries.sql) on the
same database file, process start included. One client reads both to the last
byte: an HTTP/1.1 POST on a fresh connection, and the command's standard
output, each read until end of file by the same loop. Medians of interleaved
repetitions; the goal is at most 1.0.

Three databases, each behind its own devserver: the seeded one (plain text,
10,000 applications and leads), the same rows with text as users write it
(notes with quotes, commas, a line break, tabs and non-ASCII; multi-byte
names), and the seeded one grown to 100,000 leads (ListLeads only). The
variants are made from the seeded file with the sqlite3 shell, one
transaction each.

    bench/lists-e2e.py --build BUILD [--runs N]
"""

import argparse
import os
import re
import shutil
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

# Text as users write it, over every row of the seeded file: quotes, commas,
# a line break and tabs in the notes, non-ASCII in notes and names.
ESCAPES_SQL = """
BEGIN;
UPDATE job_applications SET
  company_name = 'Müller & Søn Ölçer ' || id,
  position = 'Développeur backend (senior)',
  contact_name = 'Zoë Ångström',
  notes = 'Said "yes, but after the holidays", then:' || char(10) ||
          char(9) || '- a take-home about "event sourcing", 4h' || char(10) ||
          char(9) || '- call Zoë at the café, Tuesday — “bring the CV”';
UPDATE interview_rounds SET
  notes = 'Asked "why this stack?", then a live refactor' || char(10) ||
          char(9) || 'naïve first, then the “clean” one';
UPDATE leads SET
  business_name = 'Café Zürich & Bäckerei ' || id,
  location = 'Den Haag, Zuid-Holland',
  notes = 'Owner said "maybe", wants a quote:' || char(10) ||
          char(9) || 'menu, booking, “über uns”' || char(9) || '€ 2.500, 10% down';
COMMIT;
"""

# The seeded leads grown to 100,000 with rows like the seeder's.
LEADS_100K_SQL = """
BEGIN;
WITH RECURSIVE n(i) AS (SELECT (SELECT COUNT(*) FROM leads) UNION ALL
                        SELECT i + 1 FROM n WHERE i + 1 < 100000)
INSERT INTO leads (business_name, category, location, contact_channel, contact_handle, source,
                   project_type, status, deal_value, next_follow_up_date, notes,
                   last_update_date)
SELECT 'Bistro Centraal ' || i, 'Restaurant', 'Utrecht', 'Instagram', '@bistro', 'Google Maps',
       'Website redesign', 'Contacted', 'EUR 2,500', '2025-03-01',
       'Owner liked the mock-up; wants online booking too.', '2025-02-20'
FROM n;
COMMIT;
"""

# (label in the goal lines, SQL that makes the database from the seeded one,
# the lists measured on it)
DATABASES = [
    ("", None, [name for name, _, _ in LISTS]),
    (" escape-heavy", ESCAPES_SQL, [name for name, _, _ in LISTS]),
    (" 100k", LEADS_100K_SQL, ["ListLeads"]),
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


def over_http(port, op, args_json="[]"):
    body = ('{"name":"%s","args":%s}' % (op, args_json)).encode()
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


def arguments(runs):
    """The command line (--build, --runs), and the seeder and the devserver
    of that build."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--runs", type=int, default=runs)
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    seeder = os.path.join(build, "bench", "korvalo_bench_lists")
    server = os.path.join(build, "tools", "devserver", "korvalo-devserver")
    for f in (seeder, server):
        if not os.access(f, os.X_OK):
            fail(f"{f} not built")
    return args, seeder, server


def main():
    args, seeder, server = arguments(9)
    with tempfile.TemporaryDirectory(prefix="korvalo-lists-e2e-") as tmp:
        seeded = os.path.join(tmp, "seeded.db")
        if subprocess.run([seeder, f"--seed-db={seeded}"]).returncode != 0:
            fail("seeding failed")
        results = []  # (name + label, ours, floor) in seconds
        for label, sql, names in DATABASES:
            db = os.path.join(tmp, f"korvalo{label.strip() or '-plain'}.db")
            shutil.copyfile(seeded, db)
            if sql is not None:
                p = subprocess.run(["sqlite3", db], input=sql.encode(), capture_output=True)
                if p.returncode != 0 or p.stderr:
                    fail(f"making the{label} database: {p.stderr.decode()[:200]}")
            cases = [(name, op, named_query(path, name)) for name, path, op in LISTS
                     if name in names]
            for name, ours, floor in measure(server, db, cases, args.runs):
                results.append((name + label, ours, floor))
        print(f"{'list':<38} {'devserver ms':>13} {'sqlite3 -json ms':>17} {'ratio':>7}")
        for name, ours, floor in results:
            print(f"{name:<38} {ours * 1000:13.1f} {floor * 1000:17.1f} {ours / floor:6.2f}x")
        for name, ours, floor in results:
            print(f"goal: {name} end to end vs sqlite3 -json | {ours / floor:.2f} | 1.00")


def measure(server, db, cases, runs):
    """Medians of each list over HTTP and through sqlite3 -json, interleaved."""
    srv = subprocess.Popen([server, "--db", db], stdout=subprocess.PIPE, text=True)
    try:
        line = srv.stdout.readline()
        m = re.search(r"listening on http://127\.0\.0\.1:(\d+)", line)
        if not m:
            fail(f"devserver did not start: {line!r}")
        port = int(m.group(1))
        # One warm-up of each, which also checks that both answer a whole list.
        for name, op, sql in cases:
            _, body = over_http(port, op)
            _, out = over_cli(db, sql)
            if not body.startswith(b"[{") or not out.lstrip().startswith(b"[{"):
                fail(f"{name}: an empty answer ({body[:40]!r}, {out[:40]!r})")
        times = {name: ([], []) for name, _, _ in cases}
        for i in range(runs):
            for name, op, sql in cases:
                pair = [lambda: over_http(port, op), lambda: over_cli(db, sql)]
                order = (0, 1) if i % 2 == 0 else (1, 0)
                for k in order:
                    t, _ = pair[k]()
                    times[name][k].append(t)
        return [(name, statistics.median(times[name][0]), statistics.median(times[name][1]))
                for name, _, _ in cases]
    finally:
        srv.terminate()
        srv.wait()


if __name__ == "__main__":
    main()
