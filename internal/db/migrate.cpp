#include "internal/db/migrate.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <thread>

#include "internal/text/quote.hpp"
#include "internal/text/trim.hpp"

namespace korvalo::db {
namespace {

constexpr std::string_view kTag = "+korvalo";

// The version table, named and laid out as existing database files hold it.
constexpr std::string_view kVersionTable = "goose_db_version";
const std::string kProbeVersionTable =
    fmt::format("SELECT version_id FROM {} WHERE version_id = 0 LIMIT 1", kVersionTable);
const std::string kCreateVersionTable = fmt::format(
    "CREATE TABLE {0} (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  version_id INTEGER NOT NULL,\n"
    "  is_applied INTEGER NOT NULL,\n"
    "  tstamp TIMESTAMP DEFAULT (datetime('now'))\n"
    ");\n"
    "INSERT INTO {0} (version_id, is_applied) VALUES (0, 1);\n"
    "COMMIT;",
    kVersionTable);
const std::string kListVersions = fmt::format("SELECT version_id FROM {}", kVersionTable);
const std::string kMaxVersion =
    fmt::format("SELECT COALESCE(MAX(version_id), 0) FROM {}", kVersionTable);
const std::string kRecordVersion =
    fmt::format("INSERT INTO {} (version_id, is_applied) VALUES (?, 1)", kVersionTable);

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
  if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return Marker::kNone;
  if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
    return Fail(fmt::format("{}:{}: marker line must not be indented", name, line_no));
  }
  std::string kw = Lower(text::TrimSpace(rest));
  if (kw == "up") return Marker::kUp;
  if (kw == "down") return Marker::kDown;
  if (kw == "no transaction") return Marker::kNoTransaction;
  if (kw == "statementbegin") return Marker::kStatementBegin;
  if (kw == "statementend") return Marker::kStatementEnd;
  return Fail(fmt::format("{}:{}: unknown marker keyword {}", name, line_no,
                          text::Quote(text::TrimSpace(rest))));
}

// True when the last word of line, disregarding a "--" word and what follows,
// ends in a semicolon.
bool EndsStatement(std::string_view line) {
  std::optional<std::string_view> last;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    if (j == i) break;
    std::string_view word = line.substr(i, j - i);
    if (word.starts_with("--")) break;
    last = word;
    i = j;
  }
  return last && last->ends_with(';');
}

}  // namespace

Result<ParsedMigration> SplitStatements(std::string_view name, std::string_view text, bool up) {
  ParsedMigration out;
  enum class Section { kNone, kUp, kDown } section = Section::kNone;
  bool seen_up = false;
  bool in_block = false;  // between StatementBegin and StatementEnd
  std::string current;
  int stmt_start = 0;
  int line_no = 0;

  auto wanted = [&] { return (section == Section::kUp) == up && section != Section::kNone; };
  auto end_section = [&]() -> Status {
    if (!text::TrimSpace(current).empty() || in_block) {
      return Fail(fmt::format("{}: statement starting on line {} has no closing semicolon", name,
                              stmt_start));
    }
    current.clear();
    return {};
  };
  auto finish = [&] {
    if (wanted()) out.statements.emplace_back(text::TrimSpace(current));
    current.clear();
  };

  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw =
        text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos + 1);
    pos += raw.size();
    ++line_no;
    std::string_view line = raw;
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);

    auto marker = ParseMarker(line, name, line_no);
    if (!marker) return std::unexpected(marker.error());
    switch (*marker) {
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
        if (!seen_up)
          return Fail(fmt::format("{}:{}: Down marker before the Up marker", name, line_no));
        if (auto s = end_section(); !s) return std::unexpected(s.error());
        section = Section::kDown;
        continue;
      case Marker::kStatementBegin:
        if (section == Section::kNone) {
          return Fail(fmt::format("{}:{}: statement before the Up marker", name, line_no));
        }
        if (!text::TrimSpace(current).empty()) {
          return Fail(fmt::format("{}: statement starting on line {} has no closing semicolon",
                                  name, stmt_start));
        }
        in_block = true;
        current.clear();
        stmt_start = line_no + 1;
        continue;
      case Marker::kStatementEnd:
        if (!in_block) {
          return Fail(fmt::format("{}:{}: StatementEnd without StatementBegin", name, line_no));
        }
        in_block = false;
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
      current.append(raw);
      continue;
    }
    if (current.empty() && (trimmed.empty() || trimmed.starts_with("--"))) continue;
    if (current.empty()) stmt_start = line_no;
    current.append(raw);
    if (EndsStatement(line)) finish();
  }
  if (!seen_up) return Fail(fmt::format("{}: no Up marker", name));
  if (auto s = end_section(); !s) return std::unexpected(s.error());
  return out;
}

Result<std::vector<Migration>> CollectMigrations(std::span<const embed::File> files) {
  std::vector<Migration> out;
  for (const auto& f : files) {
    std::string_view name = f.path;
    if (name.find('/') != std::string_view::npos || !name.ends_with(".sql")) continue;
    size_t us = name.find('_');
    if (us == std::string_view::npos) continue;
    int64_t v = 0;
    auto [p, ec] = std::from_chars(name.data(), name.data() + us, v);
    if (ec != std::errc() || p != name.data() + us || v <= 0) continue;
    out.push_back(Migration{v, std::string(name), f.data});
  }
  std::sort(out.begin(), out.end(),
            [](const Migration& a, const Migration& b) { return a.version < b.version; });
  for (size_t i = 1; i < out.size(); ++i) {
    if (out[i].version == out[i - 1].version) {
      return Fail(fmt::format("duplicate migration version {}: {} and {}", out[i].version,
                              out[i - 1].name, out[i].name));
    }
  }
  if (out.empty()) return Fail("no migration files found");
  return out;
}

Status Migrator::EnsureVersionTable(BorrowedConnection& conn) {
  if (table_checked_) return {};
  auto probe = conn.QueryRow(kProbeVersionTable, {}, [](const Row&) -> Status { return {}; });
  if (probe) {
    table_checked_ = true;
    return {};
  }
  Error last;
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::seconds(1));
    auto tx = conn.ExecScript("BEGIN");
    if (!tx) {
      last = tx.error();
      continue;
    }
    auto s = conn.ExecScript(kCreateVersionTable);
    if (s) {
      table_checked_ = true;
      return {};
    }
    last = s.error();
    if (!conn.connection().InAutocommit()) (void)conn.ExecScript("ROLLBACK");
  }
  return FailWrapped("create version table", last);
}

Result<std::vector<const Migration*>> Migrator::Pending(BorrowedConnection& conn) {
  if (auto s = EnsureVersionTable(conn); !s) return std::unexpected(s.error());
  std::vector<int64_t> applied;
  auto s = conn.Query(kListVersions, {}, [&](const Row& r) -> Status {
    applied.push_back(r.Int(0));
    return {};
  });
  if (!s) return std::unexpected(s.error());
  std::sort(applied.begin(), applied.end());
  int64_t current = applied.empty() ? 0 : applied.back();
  std::vector<const Migration*> pending;
  for (const auto& m : migrations_) {
    if (m.version > current) {
      pending.push_back(&m);
    } else if (!std::binary_search(applied.begin(), applied.end(), m.version)) {
      return Fail(
          fmt::format("migration {} ({}) is older than the current version {} and was "
                      "never applied",
                      m.version, m.name, current));
    }
  }
  return pending;
}

Result<bool> Migrator::HasPending() {
  auto conn = pool_.Acquire();
  if (!conn) return std::unexpected(conn.error());
  auto p = Pending(*conn);
  if (!p) return std::unexpected(p.error());
  return !p->empty();
}

Result<int64_t> Migrator::CurrentVersion() {
  auto conn = pool_.Acquire();
  if (!conn) return std::unexpected(conn.error());
  if (auto s = EnsureVersionTable(*conn); !s) return std::unexpected(s.error());
  int64_t v = 0;
  auto s = conn->QueryRow(kMaxVersion, {}, [&](const Row& r) -> Status {
    v = r.Int(0);
    return {};
  });
  if (!s) return std::unexpected(s.error());
  return v;
}

Status Migrator::Apply(BorrowedConnection& conn, const Migration& m,
                       const ParsedMigration& parsed) {
  auto fail = [&](const Error& e) -> Status {
    // Leave the connection as we found it: no open transaction (a file that
    // opens its own) and foreign keys on (a file that switched them off).
    if (!conn.connection().InAutocommit()) (void)conn.ExecScript("ROLLBACK");
    if (parsed.no_transaction) (void)conn.ExecScript("PRAGMA foreign_keys = ON");
    return FailWrapped(fmt::format("migration {}", m.name), e);
  };
  if (parsed.no_transaction) {
    for (const auto& stmt : parsed.statements) {
      if (auto s = conn.ExecScript(stmt); !s) return fail(s.error());
    }
    if (auto r = conn.Exec(kRecordVersion, {m.version}); !r) return fail(r.error());
    return {};
  }
  if (auto s = conn.ExecScript("BEGIN"); !s) return fail(s.error());
  for (const auto& stmt : parsed.statements) {
    if (auto s = conn.ExecScript(stmt); !s) return fail(s.error());
  }
  if (auto r = conn.Exec(kRecordVersion, {m.version}); !r) return fail(r.error());
  if (auto s = conn.ExecScript("COMMIT"); !s) return fail(s.error());
  return {};
}

Status Migrator::Up() {
  auto conn = pool_.Acquire();
  if (!conn) return std::unexpected(conn.error());
  auto pending = Pending(*conn);
  if (!pending) return std::unexpected(pending.error());
  // Every pending file is split before anything is applied.
  std::vector<ParsedMigration> parsed;
  for (const Migration* m : *pending) {
    auto p = SplitStatements(m->name, m->source, /*up=*/true);
    if (!p) return std::unexpected(p.error());
    parsed.push_back(std::move(*p));
  }
  for (size_t i = 0; i < pending->size(); ++i) {
    if (auto s = Apply(*conn, *(*pending)[i], parsed[i]); !s) return s;
  }
  return {};
}

}  // namespace korvalo::db
