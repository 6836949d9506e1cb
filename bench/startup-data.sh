#!/usr/bin/env bash
# Start-up with data: from exec to the jobs dashboard's figures drawn (the
# page's "figures-drawn" performance mark, printed by the instrumented build)
# with 10,000 applications, 30,000 interview rounds and their status
# histories, against the same program on an empty database, both under Xvfb
# in the same run, launches alternating. Prints the medians of exec ->
# load-finished and exec -> figures drawn; the goal is the seeded figure at
# most 1.3x the empty one.   bench/startup-data.sh [BUILD] [--runs N]
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../scripts/xvfb-home.sh"
goal_name="start-up to the jobs figures drawn, 10k applications vs empty"
if ! command -v xvfb-run >/dev/null; then
  echo "goal-skipped: $goal_name | no xvfb-run"
  exit 0
fi
build=$(cd "${1:-build}" && pwd)
runs=7
[ "${2:-}" = --runs ] && runs=$3
in_xvfb "$0" "$build" --runs "$runs"
app=$build/korvalo_instrumented
xclose=$build/korvalo_xclose
marks=$(dirname "$(realpath "$0")")/page-marks.js  # the page's marks on stdout
for f in "$app" "$xclose"; do
  [ -x "$f" ] || { echo "goal-skipped: $goal_name | $f not built"; exit 0; }
done
command -v sqlite3 >/dev/null || { echo "goal-skipped: $goal_name | no sqlite3 shell"; exit 0; }
tmp=$(mktemp -d -t korvalo-startup-data.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

now_us() { date +%s%6N; }

# One launch in the XDG folders of HOME_DIR: records exec -> load-finished
# and exec -> figures drawn (µs) under NAME, then closes the window as a
# person would, so that the next launch finds no instance running.
one_run() {  # NAME HOME_DIR
  local name=$1 out="$tmp/out" t0 load mark i pid
  xdg_home "$2"
  : >"$out"
  t0=$(now_us)
  KORVALO_BENCH_SCRIPT="$marks" "$app" >"$out" 2>"$tmp/err" &
  pid=$!
  for i in $(seq 1 1200); do grep -q '^bench mark figures-drawn ' "$out" && break; sleep 0.05; done
  load=$(awk '/^load-finished/ {print $2; exit}' "$out")
  mark=$(awk '/^bench mark figures-drawn / {print $4; exit}' "$out")
  "$xclose" Korvalo >/dev/null 2>&1 || kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -z "$mark" ] || [ -z "$load" ]; then
    echo "startup-data: $name never drew the figures; the program printed:" >&2
    cut -c1-200 "$out" "$tmp/err" >&2
    return 1
  fi
  echo $((load - t0)) >>"$tmp/$name.load"
  echo $((mark - t0)) >>"$tmp/$name.figures"
}

# The first launch in each home creates the database (and fills the page
# cache); then the seeded one gets its records through the sqlite3 shell,
# in one transaction.
one_run warmup "$tmp/empty" || exit 1
one_run warmup "$tmp/data" || exit 1
sqlite3 "$tmp/data/config/korvalo/korvalo.db" <<'SQL' || { echo "startup-data: seeding failed" >&2; exit 1; }
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)
INSERT INTO job_applications (company_name, position, source_platform, job_url, location_type, city,
  employment_type, status, applied_date, last_update_date, next_action_date, cv_version,
  priority, contact_name, contact_channel, notes)
SELECT 'Company ' || i, 'Engineer ' || (i % 50),
  CASE i % 4 WHEN 0 THEN 'Referral' WHEN 1 THEN 'Job board' WHEN 2 THEN 'Company site' ELSE 'Recruiter' END,
  'https://example.com/jobs/' || i,
  CASE i % 3 WHEN 0 THEN 'Remote' WHEN 1 THEN 'Onsite' ELSE 'Hybrid' END, 'City ' || (i % 40),
  CASE i % 3 WHEN 0 THEN 'Full-time' WHEN 1 THEN 'Freelance' ELSE 'Contract' END,
  CASE i % 6 WHEN 0 THEN 'Applied' WHEN 1 THEN 'Screening' WHEN 2 THEN 'Interview'
    WHEN 3 THEN 'Offer' WHEN 4 THEN 'Rejected' ELSE 'Withdrawn' END,
  date('now', '-' || (i % 365) || ' days'), date('now', '-' || (i % 30) || ' days'),
  CASE WHEN i % 3 = 0 THEN date('now', ((i % 21) - 7) || ' days') END,
  'cv-' || (i % 5), CASE i % 3 WHEN 0 THEN 'High' WHEN 1 THEN 'Medium' ELSE 'Low' END,
  'Contact ' || i, 'email', 'Notes on application ' || i
FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 29999)
INSERT INTO interview_rounds (job_application_id, round_type, round_date, result, notes)
SELECT 1 + i / 3, CASE i % 3 WHEN 0 THEN 'HR' WHEN 1 THEN 'Technical' ELSE 'Final' END,
  date('now', ((i % 60) - 30) || ' days'),
  CASE i % 4 WHEN 0 THEN 'Passed' WHEN 1 THEN 'Failed' WHEN 2 THEN 'Pending' ELSE 'N/A' END,
  'Round notes ' || i
FROM n;
INSERT INTO application_status_changes (job_application_id, from_status, to_status, changed_on)
SELECT id, NULL, 'Applied', applied_date FROM job_applications ORDER BY id;
INSERT INTO application_status_changes (job_application_id, from_status, to_status, changed_on)
SELECT id, 'Applied', status, date(applied_date, '+7 days') FROM job_applications
WHERE status <> 'Applied' ORDER BY id;
COMMIT;
SQL
one_run warmup "$tmp/data" || exit 1
rm -f "$tmp"/*.load "$tmp"/*.figures
for r in $(seq 1 "$runs"); do
  one_run data "$tmp/data" || exit 1
  one_run empty "$tmp/empty" || exit 1
done

echo "startup with data ($runs launches each, alternating, medians)"
for part in load figures; do
  awk -v p="$part" -v d="$(median <"$tmp/data.$part")" -v e="$(median <"$tmp/empty.$part")" 'BEGIN {
    label = p == "load" ? "exec -> load-finished" : "exec -> figures drawn"
    printf "%-24s 10k applications %8.1f ms   empty %8.1f ms   ratio %.2f\n", label, d/1000, e/1000, d/e
  }'
done
awk -v n="$goal_name" -v d="$(median <"$tmp/data.figures")" -v e="$(median <"$tmp/empty.figures")" \
  'BEGIN {printf "goal: %s | %.2f | 1.30\n", n, d/e}'
