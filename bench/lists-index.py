#!/usr/bin/env python3
"""The three sorted lists with and without the indexes that turn their
ORDER BY into a walk, and what those indexes cost a create and an import.

Two copies of each database, one with the indexes and one without.
  - The lists that one of the indexes serves, at 10,000 records (the
    seeded file: 10,000 applications, 30,000 rounds, 10,000 leads) and at
    100,000 (every list grown to 100,000 rows with the sqlite3 shell in one
    transaction): each list's
    statement (from its queries.sql) run by the sqlite3 shell into
    /dev/null, its CPU time (user + sys, from the shell's timer), the least
    of several runs in a few interleaved processes: the one part of a list
    call that an index changes, measured so that other work on a shared
    machine barely moves it. Goal: with the indexes at most 1.00x without.
  - CreateJobApplication and CreateLead, one call after another (each also
    rewrites the calendar from every list, as the program does), and a lead
    import of 5,000 rows (picker answered through the devserver's test
    endpoint; the snapshot before it included), on the 10,000 files (in
    /dev/shm where there is one, so that the disk's commits do not drown
    what the indexes cost), each
    copy behind its own korvalo-devserver, called interleaved over HTTP as
    bench/lists-e2e.py does: the median CPU time the server spent on the
    call (summed over its threads' schedstat), wall time beside it. Goal:
    with the indexes at most 1.05x without.
EXPLAIN QUERY PLAN of each list on both copies is printed first.

An index on job_applications (applied_date) was measured too and left out:
applied dates do not follow the rowid, so walking it reads the table in
random order, which cost more than the sort it saves (1.3x at 10k and 100k).
The two measured here are not in the schema: the lists gain clearly, but
CreateLead's figure went past 1.05 in most runs, so no migration adds them.

    bench/lists-index.py --build BUILD [--runs N]
"""

import importlib.util
import os
import re
import shutil
import socket
import statistics
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_spec = importlib.util.spec_from_file_location("lists_e2e", os.path.join(ROOT, "bench",
                                                                          "lists-e2e.py"))
e2e = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(e2e)

# (name, table and columns): each list's ORDER BY, with the rowid as the
# last key, is a walk of one of these.
INDEXES = [
    ("interview_rounds_by_application", "interview_rounds (job_application_id)"),
    ("leads_by_created_at", "leads (created_at)"),
]

# Every list grown to 100,000 rows like the seeder's.
GROW_100K_SQL = """
BEGIN;
WITH RECURSIVE n(i) AS (SELECT (SELECT COUNT(*) FROM job_applications) UNION ALL
                        SELECT i + 1 FROM n WHERE i + 1 < 100000)
INSERT INTO job_applications (company_name, position, source_platform, job_url, location_type,
    city, employment_type, status, applied_date, last_update_date, next_action_date, cv_version,
    cover_letter_note, highlighted_project, salary_range, priority, contact_name,
    contact_channel, notes)
SELECT 'Northwind Logistics ' || i, 'Senior Backend Engineer', 'LinkedIn',
       'https://careers.northwind.example/jobs/' || (100000 + i) || '-senior-backend', 'Hybrid',
       'Rotterdam', 'Full-time', 'Interview',
       printf('2025-%02d-%02d', 1 + i % 12, 1 + i % 28),
       printf('2025-%02d-%02d', 1 + i % 12, 1 + (i + 3) % 28),
       printf('2025-%02d-%02d', 1 + (i + 1) % 12, 1 + i % 28),
       'cv-2025-backend-v3', 'Mentioned the open-source work and the move',
       'Realtime ledger service', 'EUR 70-85k', 'High', 'Sanne de Vries', 'email',
       'Second call went well; they asked for a system design take-home about event '
       || 'sourcing. Follow up after the holidays.'
FROM n;
WITH RECURSIVE n(i) AS (SELECT (SELECT COUNT(*) FROM interview_rounds) UNION ALL
                        SELECT i + 1 FROM n WHERE i + 1 < 100000)
INSERT INTO interview_rounds (job_application_id, round_type, round_date, result, notes)
SELECT 1 + i % 100000, 'Technical interview', printf('2025-%02d-%02d', 1 + i % 12, 1 + i % 28),
       'Passed', 'Pairing on a small refactor'
FROM n;
""" + e2e.LEADS_100K_SQL.replace("BEGIN;", "")

CREATES = [
    ("CreateJobApplication", "korvalo/internal/jobapplication.Handler.CreateJobApplication",
     '[{"CompanyName":"Acme","Position":"Dev","Status":"Applied","AppliedDate":"2025-01-02"}]'),
    ("CreateLead", "korvalo/internal/lead.Handler.CreateLead",
     '[{"BusinessName":"Cafe","Status":"Won"}]'),
]
IMPORT_ROWS = 5000


def sqlite(db, sql):
    p = subprocess.run(["sqlite3", db], input=sql.encode(), capture_output=True)
    if p.returncode != 0 or p.stderr:
        e2e.fail(f"sqlite3 {os.path.basename(db)}: {p.stderr.decode()[:200]}")
    return p.stdout.decode()


def with_indexes(db, on):
    if on:
        sqlite(db, "".join(f"CREATE INDEX IF NOT EXISTS {n} ON {c};" for n, c in INDEXES))
    else:
        sqlite(db, "".join(f"DROP INDEX IF EXISTS {n};" for n, _ in INDEXES))


def post(port, path, body):
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"POST %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nContent-Type: application/json\r\n"
              b"Content-Length: %d\r\nConnection: close\r\n\r\n" % (path.encode(), port, len(body))
              + body)
    data = e2e.read_all(s.fileno())
    s.close()
    if not data.startswith(b"HTTP/1.1 200"):
        e2e.fail(f"{path}: {data[:200]!r}")


class Server:
    def __init__(self, binary, db):
        self.proc = subprocess.Popen([binary, "--db", db, "--test-endpoints"],
                                     stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        m = re.search(r"listening on http://127\.0\.0\.1:(\d+)", line)
        if not m:
            self.stop()
            e2e.fail(f"devserver did not start: {line!r}")
        self.port = int(m.group(1))

    def cpu(self):
        """Seconds on a CPU so far, summed over the server's threads."""
        total = 0
        task = f"/proc/{self.proc.pid}/task"
        for tid in os.listdir(task):
            try:
                with open(f"{task}/{tid}/schedstat") as f:
                    total += int(f.read().split()[0])
            except FileNotFoundError:
                pass  # a thread that ended
        return total / 1e9

    def timed(self, op, args_json="[]"):
        """(wall, CPU) seconds of one call, and its answer."""
        c0 = self.cpu()
        wall, body = e2e.over_http(self.port, op, args_json)
        return (wall, self.cpu() - c0), body

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


def interleaved(runs, pair):
    """Medians of the (wall, CPU) times of pair[0]() (with) and pair[1]()
    (without), alternating which goes first: ((wall, cpu), (wall, cpu))."""
    times = ([], [])
    for i in range(runs):
        for k in ((0, 1) if i % 2 == 0 else (1, 0)):
            times[k].append(pair[k]())
    return tuple((statistics.median(w for w, _ in t), statistics.median(c for _, c in t))
                 for t in times)


def list_cpu(dbs, sql, runs):
    """The least CPU seconds of sql on each of dbs, over runs interleaved
    sqlite3 processes of five statements each."""
    script = ".timer on\n.output /dev/null\n" + (sql + ";\n") * 5
    best = [float("inf")] * len(dbs)
    for i in range(runs):
        for k in (range(len(dbs)) if i % 2 == 0 else reversed(range(len(dbs)))):
            out = sqlite(dbs[k], script)
            times = [float(u) + float(s) for u, s in
                     re.findall(r"user ([\d.]+) sys ([\d.]+)", out)]
            if len(times) != 5:
                e2e.fail(f"no timer lines from sqlite3: {out[:200]!r}")
            best[k] = min([best[k]] + times)
    return best


def report(goals, name, w, wo, limit):
    print(f"{name}: server CPU with {w[1] * 1000:.1f} ms, without {wo[1] * 1000:.1f} ms, "
          f"ratio {w[1] / wo[1]:.2f}; wall with {w[0] * 1000:.1f} ms, without "
          f"{wo[0] * 1000:.1f} ms, ratio {w[0] / wo[0]:.2f}")
    goals.append((f"{name} with indexes vs without", w[1] / wo[1], limit))


def main():
    args, seeder, server = e2e.arguments(7)
    goals = []
    # In memory where the system has it: each imported lead and each create
    # commits on its own, and on a busy disk those commits, the same with and
    # without the indexes, would take most of the run and all of its noise.
    base = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory(prefix="korvalo-lists-index-", dir=base) as tmp:
        seeded = os.path.join(tmp, "seeded.db")
        if subprocess.run([seeder, f"--seed-db={seeded}"]).returncode != 0:
            e2e.fail("seeding failed")
        grown = os.path.join(tmp, "grown.db")
        shutil.copyfile(seeded, grown)
        sqlite(grown, GROW_100K_SQL)
        for size, src in (("10k", seeded), ("100k", grown)):
            dbs = []
            for on in (True, False):
                db = os.path.join(tmp, f"{size}-{'with' if on else 'without'}.db")
                shutil.copyfile(src, db)
                with_indexes(db, on)
                dbs.append(db)
            cases = [(name, op, e2e.named_query(path, name)) for name, path, op in e2e.LISTS]
            if size == "10k":
                for name, _, sql in cases:
                    for db, label in zip(dbs, ("with", "without")):
                        plan = " / ".join(line.split("--", 1)[-1].strip()
                                          for line in sqlite(db, "EXPLAIN QUERY PLAN " + sql +
                                                             ";").splitlines()[1:])
                        print(f"plan of {name}, {label} indexes: {plan}")
            for name, _, sql in cases:
                if not any(f"FROM {c.split()[0]}\n" in sql for _, c in INDEXES):
                    continue  # no index of ours serves it
                w, wo = list_cpu(dbs, sql, max(args.runs // 2, 3))
                print(f"{name} {size}: statement CPU with {w * 1000:.1f} ms, without "
                      f"{wo * 1000:.1f} ms, ratio {w / wo:.2f}")
                goals.append((f"{name} {size} with indexes vs without", w / wo, "1.00"))
            if size != "10k":
                continue
            servers = [Server(server, db) for db in dbs]
            try:
                for name, op, body in CREATES:
                    w, wo = interleaved(args.runs * 2,
                                        [lambda s=s, op=op, body=body: s.timed(op, body)[0]
                                         for s in servers])
                    report(goals, name, w, wo, "1.05")
                csv = os.path.join(tmp, "leads.csv")
                with open(csv, "w", encoding="utf-8") as f:
                    f.write("business_name,category,location,contact_channel,contact_handle,"
                            "source,project_type\n")
                    for i in range(IMPORT_ROWS):
                        f.write(f"Bistro Centraal {i},Restaurant,Utrecht,Instagram,@bistro,"
                                f"Google Maps,Website redesign\n")
                body = ('[{"path":"%s"}]' % csv).encode()

                def one_import(s):
                    post(s.port, "/__test/dialogs", body)
                    t, out = s.timed("korvalo/internal/lead.Handler.ImportLeadsFromCSV")
                    if b'"Imported":%d' % IMPORT_ROWS not in out:
                        e2e.fail(f"import: {out[:200]!r}")
                    return t

                w, wo = interleaved(max(args.runs // 2, 3),
                                    [lambda s=s: one_import(s) for s in servers])
                report(goals, f"lead import of {IMPORT_ROWS:,} rows", w, wo, "1.05")
            finally:
                for s in servers:
                    s.stop()
    for name, ratio, limit in goals:
        print(f"goal: {name} | {ratio:.2f} | {limit}")


if __name__ == "__main__":
    main()
