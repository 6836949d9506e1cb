#!/usr/bin/env bash
# Builds the CSV reader's libFuzzer target and runs it for a fixed time.
#
#   bench/fuzz/run-csv-reader.sh [SECONDS]      (default 300)
#
# Needs clang-16 with libc++ (g++'s library is not usable from clang 16 for
# std::expected): apt-get install clang-16 libclang-rt-16-dev libc++-16-dev libc++abi-16-dev
# Not part of `make test`. Work files go to build-fuzz/ (override with FUZZ_DIR).
# Ends with the run's executions and whether it found a crash; exits 1 if it did.
set -euo pipefail
cd "$(dirname "$0")/../.."
secs="${1:-300}"
dir="${FUZZ_DIR:-build-fuzz}"
mkdir -p "$dir/corpus" "$dir/artifacts"

clang++-16 -std=c++2b -stdlib=libc++ -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. internal/text/csv_reader.cpp bench/fuzz/csv_reader_fuzz.cpp -o "$dir/csv_reader_fuzz" \
  -Wl,-lstdc++  # the libFuzzer runtime itself uses libstdc++ (a plain -lstdc++ becomes -lc++)

# A few seeds covering the reader's paths.
seed() { printf '%b' "$2" >"$dir/corpus/seed-$1"; }
seed header 'business_name,category,location,contact_channel,contact_handle,source,project_type\r\nAcme,,Berlin,email,a@b.c,web,site\n'
seed quoted '"a,""b""",c\n"multi\r\nline",x\n'
seed blank '\n\na\n\r\n\nb\n'
seed bare 'ab"c,d\nx,y\n'
seed unclosed 'a\n"abc\ndef\n'
seed trailing '"abc"x,d\nnext\r'
seed bom '\xef\xbb\xbf"name",x\n'

set +e
"$dir/csv_reader_fuzz" "$dir/corpus" -dict=bench/fuzz/csv.dict -max_len=65536 \
  -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$dir/artifacts/" 2>"$dir/fuzz.log"
rc=$?
set -e
execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/fuzz.log" | grep -o '[0-9]*$' || true)
crashes=$(find "$dir/artifacts" -type f | wc -l)
echo "csv reader fuzz: ${secs}s, ${execs:-?} executions, ${crashes} crash/timeout artifacts, exit ${rc} (log: $dir/fuzz.log)"
[ "$rc" -eq 0 ] && [ "$crashes" -eq 0 ]
