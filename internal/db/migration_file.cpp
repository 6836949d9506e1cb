/*
 * Splits a migration file's text into the SQL statements of its Up or Down section, and gathers
 * the numbered migration files from a packed file list. SplitStatements reads the text one line at
 * a time and sends each line through ParseMarker. A marker line switches section, sets the
 * no-transaction flag, or opens or closes a StatementBegin/StatementEnd block. Any other line is
 * appended raw to the statement being built, and outside a block EndsStatement decides when that
 * statement is complete. Both sections are always parsed and checked, but only the requested one
 * is kept. CollectMigrations filters file names, reads each version, sorts by it and refuses
 * duplicates.
 */
#include "internal/db/migration_file.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "internal/text/quote.hpp"
#include "internal/text/trim.hpp"

namespace korvalo::db {
namespace {

constexpr std::string_view kTag = "+korvalo";

enum class Marker { kNone, kUp, kDown, kNoTransaction, kStatementBegin, kStatementEnd };

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads a marker line. Returns kNone for any other line.
Result<Marker> ParseMarker(std::string_view line, std::string_view name, int line_no) {
  std::string_view t = text::TrimSpace(line);
  if (!t.starts_with("--")) return Marker::kNone;
  std::string_view rest = text::TrimSpace(t.substr(2));
  if (!rest.starts_with(kTag)) return Marker::kNone;
  rest = rest.substr(kTag.size());
  // A tag followed directly by another character, as in "-- +korvalo2 Up", is an ordinary comment,
  // not a marker.
  if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return Marker::kNone;
  // Indentation is checked on the untrimmed line only after the tag has matched, so indented plain
  // comments pass while "  -- +korvalo Up" fails.
  if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    return Fail(fmt::format("{}:{}: marker line must not be indented", name, line_no));
  }
  // The keyword is trimmed and lowercased before comparing, so "UP" and " Up " match, but "no
  // transaction" needs exactly one space inside.
  std::string kw = Lower(text::TrimSpace(rest));
  if (kw == "up") return Marker::kUp;
  if (kw == "down") return Marker::kDown;
  if (kw == "no transaction") return Marker::kNoTransaction;
  if (kw == "statementbegin") return Marker::kStatementBegin;
  if (kw == "statementend") return Marker::kStatementEnd;
  // The message quotes the keyword in its written case, e.g. "Sideways".
  return Fail(fmt::format("{}:{}: unknown marker keyword {}", name, line_no,
                          text::Quote(text::TrimSpace(rest))));
}

// True when the last word of line, disregarding a "--" word and what follows,
// ends in a semicolon.
bool EndsStatement(std::string_view line) {
  // Holds the last word seen before any "--" word, so "SELECT 1; -- done" ends on "1;" (true) and
  // "SELECT 1 -- not yet;" ends on "1" (false).
  std::optional<std::string_view> last;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    // Only trailing whitespace was left.
    if (j == i) break;
    std::string_view word = line.substr(i, j - i);
    if (word.starts_with("--")) break;
    last = word;
    i = j;
  }
  // A blank line or a line holding only a comment has no last word and never ends a statement.
  return last && last->ends_with(';');
}

}  // namespace

// Kept statements are trimmed only at their ends; inner lines are copied raw, so their line
// endings, "\r\n" included, stay inside multi-line statements.
Result<ParsedMigration> SplitStatements(std::string_view name, std::string_view text, bool up) {
  ParsedMigration out;
  // Until the Up marker the section is kNone, and only blank or comment lines may appear there.
  enum class Section { kNone, kUp, kDown } section = Section::kNone;
  bool seen_up = false;
  bool in_block = false;  // between StatementBegin and StatementEnd
  std::string current;
  // The line on which the pending statement began, reported by the no-semicolon errors.
  int stmt_start = 0;
  int line_no = 0;

  // With up=false and section kUp this is (true == false), which is false; kNone is never wanted.
  auto wanted = [&] { return (section == Section::kUp) == up && section != Section::kNone; };
  // Runs at each Up or Down marker and at the end of the text, so an unclosed statement or block
  // fails even in the section that was not requested.
  auto end_section = [&]() -> Status {
    if (!text::TrimSpace(current).empty() || in_block) {
      return Fail(fmt::format("{}: statement starting on line {} has no closing semicolon", name,
                              stmt_start));
    }
    current.clear();
    return {};
  };
  // Always clears, so statements of the unwanted section are parsed and dropped.
  auto finish = [&] {
    if (wanted()) out.statements.emplace_back(text::TrimSpace(current));
    current.clear();
  };

  size_t pos = 0;
  while (pos < text.size()) {
    // raw keeps its '\n'; a last line without one runs to the end of the text.
    size_t nl = text.find('\n', pos);
    std::string_view raw =
        text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos + 1);
    pos += raw.size();
    ++line_no;
    std::string_view line = raw;
    // The marker and blank-line checks see the line without "\n" or "\r\n", while raw keeps both
    // for appending.
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);

    auto marker = ParseMarker(line, name, line_no);
    if (!marker) return std::unexpected(marker.error());
    switch (*marker) {
      // Accepted anywhere, even before Up or inside a block, and applies to the whole file
      // whichever section is requested.
      case Marker::kNoTransaction:
        out.no_transaction = true;
        continue;
      case Marker::kUp:
        if (seen_up) return Fail(fmt::format("{}:{}: second Up marker", name, line_no));
        if (auto s = end_section(); !s) return std::unexpected(s.error());
        seen_up = true;
        section = Section::kUp;
        continue;
      case Marker::kDown:
        // A second Down marker is not refused; it only closes the previous section again.
        if (!seen_up)
          return Fail(fmt::format("{}:{}: Down marker before the Up marker", name, line_no));
        if (auto s = end_section(); !s) return std::unexpected(s.error());
        section = Section::kDown;
        continue;
      case Marker::kStatementBegin:
        if (section == Section::kNone) {
          return Fail(fmt::format("{}:{}: statement before the Up marker", name, line_no));
        }
        // A StatementBegin while a plain statement is still pending reports that statement as
        // unclosed.
        if (!text::TrimSpace(current).empty()) {
          return Fail(fmt::format("{}: statement starting on line {} has no closing semicolon",
                                  name, stmt_start));
        }
        in_block = true;
        current.clear();
        // The block's text starts on the line after the marker.
        stmt_start = line_no + 1;
        continue;
      case Marker::kStatementEnd:
        if (!in_block) {
          return Fail(fmt::format("{}:{}: StatementEnd without StatementBegin", name, line_no));
        }
        in_block = false;
        // The whole block becomes one statement, whatever semicolons it holds inside.
        finish();
        continue;
      case Marker::kNone:
        break;
    }

    std::string_view trimmed = text::TrimSpace(line);
    if (section == Section::kNone) {
      if (trimmed.empty() || trimmed.starts_with("--")) continue;
      return Fail(fmt::format("{}:{}: statement before the Up marker", name, line_no));
    }
    if (in_block) {
      // Inside a block every line is kept as is, blank lines and comments included, and semicolons
      // are not looked at.
      current.append(raw);
      continue;
    }
    // Blank and comment lines between statements are skipped, but within a pending statement they
    // are kept.
    if (current.empty() && (trimmed.empty() || trimmed.starts_with("--"))) continue;
    if (current.empty()) stmt_start = line_no;
    current.append(raw);
    if (EndsStatement(line)) finish();
  }
  // A missing Up is reported before any unclosed statement.
  if (!seen_up) return Fail(fmt::format("{}: no Up marker", name));
  if (auto s = end_section(); !s) return std::unexpected(s.error());
  return out;
}

Result<std::vector<Migration>> CollectMigrations(std::span<const embed::File> files) {
  std::vector<Migration> out;
  for (const auto& f : files) {
    std::string_view name = f.path;
    // Only top-level ".sql" files count; e.g. "sub/00003_c.sql" and "readme.txt" are skipped.
    if (name.find('/') != std::string_view::npos || !name.ends_with(".sql")) continue;
    size_t us = name.find('_');
    if (us == std::string_view::npos) continue;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(name.data(), name.data() + us, v);
    // The digits must fill everything before the first underscore: "00002_b" gives 2, "1a_x" is
    // skipped, and "0_zero" and "-1_x" are skipped because the value is not positive; an
    // overflowing number is skipped too.
    if (ec != std::errc() || p != name.data() + us || v <= 0) continue;
    out.push_back(Migration{v, std::string(name), f.data});
  }
  // Sorting puts equal versions next to each other, so one adjacent pass finds every duplicate,
  // e.g. "1_a.sql" and "001_b.sql" are both version 1.
  std::sort(out.begin(), out.end(),
            [](const Migration& a, const Migration& b) { return a.version < b.version; });
  for (size_t i = 1; i < out.size(); ++i) {
    if (out[i].version == out[i - 1].version) {
      return Fail(fmt::format("duplicate migration version {}: {} and {}", out[i].version,
                              out[i - 1].name, out[i].name));
    }
  }
  // Checked after the duplicate check, so an empty or fully filtered list fails here.
  if (out.empty()) return Fail("no migration files found");
  return out;
}

}  // namespace korvalo::db
