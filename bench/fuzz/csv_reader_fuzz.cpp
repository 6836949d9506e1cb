// libFuzzer target for the CSV reader. Besides crashes, hangs and sanitizer
// reports it checks that reading always ends, that every error carries sane
// positions, and that the records read come back unchanged when written with
// every field quoted and read again.
//
// Built apart from the normal build (see bench/fuzz/run-csv-reader.sh).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "internal/text/csv_reader.hpp"

namespace {

using korvalo::text::CsvReader;

[[noreturn]] void Die(const char* what) {
  __builtin_trap();
  (void)what;
}

std::vector<std::vector<std::string>> ReadRecords(std::string_view input, size_t max_steps) {
  std::vector<std::vector<std::string>> records;
  CsvReader reader(input);
  std::vector<std::string> rec;
  for (size_t steps = 0;; ++steps) {
    // Every Read takes at least one line, so there are at most lines + 1 steps.
    if (steps > max_steps) Die("reader does not end");
    auto got = reader.Read(&rec);
    if (!got) {
      const auto& e = reader.last_error();
      if (e.start_line < 1 || e.line < e.start_line || e.column < 1) Die("bad position");
      if (got.error().message.empty()) Die("empty message");
      if (!rec.empty()) Die("fields left after a refused record");
      continue;
    }
    if (!*got) break;
    if (rec.empty()) Die("record without fields");
    records.push_back(rec);
  }
  if (reader.Read(&rec).value_or(true)) Die("end is not sticky");
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t lines = 1;
  for (char c : input) lines += c == '\n';

  const auto records = ReadRecords(input, lines + 1);

  size_t field_bytes = 0;
  std::string rewritten;
  for (const auto& rec : records) {
    for (size_t i = 0; i < rec.size(); ++i) {
      field_bytes += rec[i].size();
      if (i) rewritten.push_back(',');
      rewritten.push_back('"');
      char prev = 0;
      for (char c : rec[i]) {
        if (c == '"') rewritten.push_back('"');
        // The reader drops the CR of a CR LF, so a field's CR LF (read from
        // CR CR LF) is written back as CR CR LF.
        if (c == '\n' && prev == '\r') rewritten.push_back('\r');
        rewritten.push_back(c);
        prev = c;
      }
      rewritten.push_back('"');
    }
    rewritten.push_back('\n');
  }
  if (field_bytes > size) Die("more field bytes than input");

  size_t rewritten_lines = 1;
  for (char c : rewritten) rewritten_lines += c == '\n';
  if (ReadRecords(rewritten, rewritten_lines + 1) != records) Die("round trip changed records");
  return 0;
}
