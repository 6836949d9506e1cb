#!/usr/bin/env bash
# Drives korvalo-devserver over HTTP: every operation once, and the refusals
# that keep other web pages out (Host, Origin, Content-Type).
set -euo pipefail
bin=$1
tmp=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT

"$bin" --db "$tmp/cfg/korvalo/korvalo.db" --test-endpoints >"$tmp/out" 2>"$tmp/err" &
pid=$!
for _ in $(seq 100); do grep -q listening "$tmp/out" 2>/dev/null && break; sleep 0.1; done
base=$(sed -n 's/^listening on //p' "$tmp/out")
[ -n "$base" ] || { echo "devserver did not start"; cat "$tmp/err"; exit 1; }

fails=0
passes=0
check() {  # name, expected status, expected body substring, curl args...
  local name=$1 want=$2 sub=$3; shift 3
  local body status
  body=$(curl -s -o - -w '\n%{http_code}' "$@")
  status=${body##*$'\n'}; body=${body%$'\n'*}
  if [ "$status" != "$want" ] || [[ "$body" != *"$sub"* ]]; then
    echo "FAIL $name: status $status body $body"; fails=$((fails+1))
  else
    echo "ok   $name"; passes=$((passes+1))
  fi
}
call() {  # name, status, substring, op, args
  check "$1" "$2" "$3" -H 'Content-Type: application/json' \
    -d "{\"name\":\"korvalo/internal/$4\",\"args\":$5}" "$base/__bridge/call"
}
J=jobapplication.Handler; R=interviewround.Handler; L=lead.Handler
app='{"CompanyName":"Acme","Position":"Dev","Status":"Applied","AppliedDate":"2025-01-02"}'
call "create application" 200 '"id":1,' "$J.CreateJobApplication" "[$app]"
call "list applications" 200 '"company_name":"Acme"' "$J.ListJobApplications" "[]"
call "update application" 200 '"status":"Offer"' "$J.UpdateJobApplication" \
  '[1,{"CompanyName":"Acme","Position":"Dev","Status":"Offer","AppliedDate":"2025-01-02"}]'
call "create round" 200 '"round_type":"HR"' "$R.CreateInterviewRound" '[1,{"RoundType":"HR"}]'
call "list rounds" 200 '"job_application_id":1' "$R.ListInterviewRoundsByJobApplication" "[1]"
call "list all rounds" 200 '"round_type":"HR"' "$R.ListAllInterviewRounds" "[]"
call "update round" 200 '"result":{"String":"Passed","Valid":true}' "$R.UpdateInterviewRound" \
  '[1,{"RoundType":"HR","Result":"Passed"}]'
call "delete round" 200 'null' "$R.DeleteInterviewRound" "[1]"
call "delete application" 200 'null' "$J.DeleteJobApplication" "[1]"
call "create lead" 200 '"business_name":"Cafe"' "$L.CreateLead" '[{"BusinessName":"Cafe","Status":"Won"}]'
call "list leads" 200 '"status":"Won"' "$L.ListLeads" "[]"
call "update lead" 200 '"status":"Lost"' "$L.UpdateLead" '[1,{"BusinessName":"Cafe","Status":"Lost"}]'
call "delete lead" 200 'null' "$L.DeleteLead" "[1]"
call "runtime error" 500 '"message":"get lead 9: sql: no rows in result set"' "$L.UpdateLead" \
  '[9,{"BusinessName":"Cafe","Status":"Lost"}]'
call "unknown op" 404 '"kind":"ReferenceError"' "$L.Nope" "[]"

# Hostile bodies: each gets a clear refusal, and the server answers the next call.
hostile() {  # name, status, substring, body file
  check "$1" "$2" "$3" -H 'Content-Type: application/json' --data-binary "@$4" "$base/__bridge/call"
  call "$1: next call" 200 'null' "$L.ListLeads" "[]"
}
bytes() { head -c "$1" /dev/zero | tr '\0' "$2"; }  # count, character
{ bytes 131072 '['; bytes 131072 ']'; } >"$tmp/deep"
hostile "deep nesting" 400 'nested deeper than 64 levels (at byte 64)' "$tmp/deep"
{ printf '{"name":"korvalo/internal/%s","args":[' "$L.CreateLead"; bytes 70 '['; bytes 70 ']'
  printf ']}'; } >"$tmp/deep-args"
hostile "deep arguments" 400 'nested deeper than 64 levels' "$tmp/deep-args"
printf '{"name":"korvalo/internal/%s","args":[1.0000000000000001]}' "$L.DeleteLead" >"$tmp/id"
hostile "inexact id" 400 'argument 1 of DeleteLead must be an integer id' "$tmp/id"
{ printf '{"name":"'; bytes 1048576 x; printf '","args":[]}'; } >"$tmp/name"
hostile "huge name" 404 'xxxx\"... (1048576 bytes)"}' "$tmp/name"
{ printf '{"name":"korvalo/internal/%s","args":[{"Notes":"' "$L.CreateLead"; bytes 33554432 x
  printf '"}]}'; } >"$tmp/big"
hostile "body past 32 MiB" 400 '"message":"invalid request body: larger than 32 MiB"' "$tmp/big"
check "deep dialog answers" 400 'expected an array' -H 'Content-Type: application/json' \
  --data-binary "@$tmp/deep" "$base/__test/dialogs"
# Only one JSON value with white space around it is acted on: nothing is
# created for these (the next call's empty list shows it).
lead='{"name":"korvalo/internal/lead.Handler.CreateLead","args":[{"BusinessName":"Forged","Status":"Won"}]}'
{ printf '%s' "$lead"; printf '\0 garbage {{{'; } >"$tmp/nul"
hostile "bytes after a NUL" 400 'root must not be followed by other values' "$tmp/nul"
{ printf '\xef\xbb'; printf '%s' "$lead"; } >"$tmp/bom"
hostile "partial byte-order mark" 400 'invalid request body: Invalid value. (at byte 0)' "$tmp/bom"
printf '%s' "${lead/Forged/\\udc00}" >"$tmp/surrogate"
hostile "lone low surrogate" 400 'surrogate pair in string is invalid' "$tmp/surrogate"
{ printf '[{"cancel":true}]'; printf '\0 garbage'; } >"$tmp/answers"
check "dialog answers then a NUL" 400 'expected an array' -H 'Content-Type: application/json' \
  --data-binary "@$tmp/answers" "$base/__test/dialogs"

check "foreign Host" 403 'Host' -H 'Host: attacker.example' "$base/"
check "foreign Origin" 403 'Origin' -H 'Origin: http://attacker.example' \
  -H 'Content-Type: application/json' -d '{"name":"x","args":[]}' "$base/__bridge/call"
check "form post" 415 'application/json' -H 'Content-Type: text/plain' -d '{}' "$base/__bridge/call"
check "same Origin" 200 'null' -H "Origin: $base" -H 'Content-Type: application/json' \
  -d '{"name":"korvalo/internal/lead.Handler.ListLeads","args":[]}' "$base/__bridge/call"
check "index" 200 '<' "$base/"
check "traversal" 404 '' --path-as-is "$base/../../etc/passwd"
check "encoded traversal" 404 '' --path-as-is "$base/%2e%2e/%2e%2e/etc/passwd"

check "queue fail" 200 'null' -d '{"name":"korvalo/internal/lead.Handler.ListLeads","message":"boom","times":1}' "$base/__test/fail"
call "injected failure" 500 '"message":"boom"' "$L.ListLeads" "[]"
call "after failure" 200 'null' "$L.ListLeads" "[]"
check "messages empty" 200 '[]' "$base/__test/messages"

echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]
