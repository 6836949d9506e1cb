#!/usr/bin/env bash
# End-to-end check of the lead CSV import and the CSV export through
# korvalo-devserver: real HTTP, the bridge, the handlers and a real database,
# with the pickers answered over /__test/dialogs. As root it also runs the
# server as an unprivileged user to show a folder that cannot be written.
#
#   tools/devserver/csv_e2e_test.sh BUILD/tools/devserver/korvalo-devserver
set -euo pipefail
server="$(realpath "$1")"
work="$(mktemp -d)"
chmod 755 "$work"
pid=""
passes=0
fails=0

stop() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
  fi
}
trap 'stop; rm -rf "$work"' EXIT

# start [RUNNER...]: starts the server (through RUNNER, if given) on a fresh database.
start() {
  stop
  rm -rf "$work/db" && mkdir -p "$work/db" && chmod 777 "$work/db"
  : >"$work/server.out"
  "$@" "$server" --db "$work/db/korvalo.db" --test-endpoints >"$work/server.out" 2>"$work/server.err" &
  pid=$!
  for _ in $(seq 100); do
    grep -q '^listening on ' "$work/server.out" && break
    sleep 0.1
  done
  base="$(sed -n 's/^listening on //p' "$work/server.out")"
  [ -n "$base" ] || { echo "server did not start:"; cat "$work/server.err"; exit 1; }
}

# call OP: calls a bound operation without arguments; prints "STATUS BODY".
call() {
  curl -s --max-time 20 -o "$work/body" -w '%{http_code}' -H 'Content-Type: application/json' \
    -d "{\"name\":\"korvalo/internal/$1\",\"args\":[]}" "$base/__bridge/call"
  printf ' %s' "$(cat "$work/body")"
}
answer() { curl -sf -o /dev/null -H 'Content-Type: application/json' -d "$1" "$base/__test/dialogs"; }
# messages: the message boxes shown since the last call of messages.
messages() {
  curl -sf "$base/__test/messages"
  curl -sf -o /dev/null -X DELETE "$base/__test/messages"
}
expect() {
  if [ "$2" == "$3" ]; then
    passes=$((passes + 1))
  else
    fails=$((fails + 1))
    printf 'FAIL %s\n  got:  %s\n  want: %s\n' "$1" "$2" "$3"
  fi
}

header='business_name,category,location,contact_channel,contact_handle,source,project_type'
start

# Import: cancelled, then a file with one good and one short record.
answer '[{"cancel":true}]'
expect "import cancelled" "$(call lead.Handler.ImportLeadsFromCSV)" \
  '500 {"kind":"RuntimeError","message":"open file picker: cancelled by user"}'
expect "no box after a cancel" "$(messages)" '[]'

printf '%s\r\n"Smith, ""Bob""",  Bakery ,,,,,\r\nshort\r\n' "$header" >"$work/leads.csv"
answer "[{\"path\":\"$work/leads.csv\"}]"
expect "import" "$(call lead.Handler.ImportLeadsFromCSV)" \
  '200 {"Imported":1,"Skipped":[{"Row":3,"Reason":"expected 7 columns"}]}'
expect "import report" "$(messages)" \
  '[{"kind":"info","title":"Import complete","text":"Imported 1 leads. Skipped 1 rows:\nRow 3: expected 7 columns"}]'
leads="$(call lead.Handler.ListLeads)"
expect "imported lead" "$(grep -o '"business_name":"[^}]*}' <<<"$leads" | head -1)" \
  '"business_name":"Smith, \"Bob\"","category":{"String":"Bakery","Valid":true}'
expect "imported status" "$(grep -o '"status":"[A-Za-z ]*"' <<<"$leads")" '"status":"Scraped"'

printf 'name\n' >"$work/bad.csv"
answer "[{\"path\":\"$work/bad.csv\"}]"
expect "import bad header" "$(call lead.Handler.ImportLeadsFromCSV)" \
  "500 {\"kind\":\"RuntimeError\",\"message\":\"csv header must be exactly: $header\"}"
expect "bad header box" "$(messages)" \
  "[{\"kind\":\"error\",\"title\":\"Import failed\",\"text\":\"csv header must be exactly: $header\"}]"

# Files that are not files: refused before reading, without waiting for a
# FIFO's writer or reading a device's endless bytes.
mkfifo "$work/fifo.csv"
for special in "$work/fifo.csv" /dev/zero; do
  answer "[{\"path\":\"$special\"}]"
  expect "import $special" "$(call lead.Handler.ImportLeadsFromCSV)" \
    "500 {\"kind\":\"RuntimeError\",\"message\":\"read csv file: read $special: not a regular file\"}"
  expect "$special box" "$(messages)" \
    "[{\"kind\":\"error\",\"title\":\"Import failed\",\"text\":\"read $special: not a regular file\"}]"
done

# Export: into a folder, cancelled, nothing chosen.
mkdir -p "$work/out"
echo "keep" >"$work/out/other.txt"
answer "[{\"path\":\"$work/out\"}]"
expect "export" "$(call export.Handler.ExportToCSV)" "200 \"$work/out\""
expect "export report" "$(messages)" \
  "[{\"kind\":\"info\",\"title\":\"Export complete\",\"text\":\"Saved job_applications.csv and interview_rounds.csv to $work/out\"}]"
expect "rounds file" "$(cat "$work/out/interview_rounds.csv")" \
  'id,job_application_id,round_type,round_date,result,notes,created_at'
expect "files in the folder" "$(ls "$work/out" | tr '\n' ' ')" \
  'interview_rounds.csv job_applications.csv other.txt '

answer '[{"cancel":true}]'
expect "export cancelled" "$(call export.Handler.ExportToCSV)" \
  '500 {"kind":"RuntimeError","message":"open folder picker: cancelled by user"}'
answer '[{"path":""}]'
expect "export, nothing chosen" "$(call export.Handler.ExportToCSV)" '200 ""'
expect "no box after cancel or nothing chosen" "$(messages)" '[]'

# A folder the user cannot write. Permission bits do not stop root, so the
# server runs as nobody for this one.
if [ "$(id -u)" -eq 0 ]; then
  start setpriv --reuid=65534 --regid=65534 --clear-groups
  mkdir -p "$work/ro" && chmod 555 "$work/ro"
  answer "[{\"path\":\"$work/ro\"}]"
  reason="open $work/ro/job_applications.csv: permission denied"
  expect "export to a read-only folder" "$(call export.Handler.ExportToCSV)" \
    "500 {\"kind\":\"RuntimeError\",\"message\":\"write job_applications.csv: $reason\"}"
  expect "read-only folder box" "$(messages)" \
    "[{\"kind\":\"error\",\"title\":\"Export failed\",\"text\":\"$reason\"}]"
  expect "read-only folder left empty" "$(ls -A "$work/ro")" ''
fi

echo "csv e2e: $passes passed, $fails failed"
[ "$fails" -eq 0 ]
