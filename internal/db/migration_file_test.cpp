/*
 * Checks SplitStatements against a table of inline texts. Each case expects either a statement
 * list with its no-transaction flag, or an error message substring. A further test splits the
 * packed migrations in both directions. The last test checks how CollectMigrations filters, orders
 * and refuses duplicate versions.
 */
#include "internal/db/migration_file.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace korvalo::db {
namespace {

TEST(SplitStatements, Cases) {
  struct Case {
    const char* name;
    const char* text;
    bool up;
    std::vector<std::string> want;  // empty with want_error set
    bool no_tx = false;
    const char* want_error = nullptr;
  };
  // In "semicolon inside a comment" the last word before "--" is "1", so the statement runs on to
  // the lone ";" line. "missing Up" fails on its first line, while "only comments, no Up" passes
  // every line and fails at the final check.
  const Case cases[] = {
      {"up and down",
       "-- +korvalo Up\nCREATE TABLE a (x);\n\n-- +korvalo Down\nDROP TABLE a;\n",
       true,
       {"CREATE TABLE a (x);"}},
      {"down section",
       "-- +korvalo Up\nCREATE TABLE a (x);\n-- +korvalo Down\nDROP TABLE a;\n",
       false,
       {"DROP TABLE a;"}},
      {"multi-line with comments kept",
       "-- intro\n\n-- +korvalo Up\nCREATE TABLE a (\n  -- the key\n  x INTEGER\n);\n",
       true,
       {"CREATE TABLE a (\n  -- the key\n  x INTEGER\n);"}},
      {"semicolon before a trailing comment ends it",
       "-- +korvalo Up\nSELECT 1; -- done\nSELECT 2;\n",
       true,
       {"SELECT 1; -- done", "SELECT 2;"}},
      {"semicolon inside a comment does not end it",
       "-- +korvalo Up\nSELECT 1 -- not yet;\n;\n",
       true,
       {"SELECT 1 -- not yet;\n;"}},
      {"no transaction anywhere, keyword case",
       "-- +korvalo no transaction\n-- +korvalo UP\nPRAGMA foreign_keys = OFF;\n",
       true,
       {"PRAGMA foreign_keys = OFF;"},
       true},
      {"statement block",
       "-- +korvalo Up\n-- +korvalo StatementBegin\nCREATE TRIGGER t AFTER INSERT ON a BEGIN\n  "
       "SELECT 1;\nEND;\n-- +korvalo StatementEnd\n",
       true,
       {"CREATE TRIGGER t AFTER INSERT ON a BEGIN\n  SELECT 1;\nEND;"}},
      {"CRLF lines", "-- +korvalo Up\r\nSELECT 1;\r\n", true, {"SELECT 1;"}},
      {"missing Up", "CREATE TABLE a (x);\n", true, {}, false, "statement before the Up marker"},
      {"only comments, no Up", "-- nothing\n", true, {}, false, "no Up marker"},
      {"text before Up",
       "SELECT 1;\n-- +korvalo Up\nSELECT 2;\n",
       true,
       {},
       false,
       "statement before the Up marker"},
      {"unknown keyword",
       "-- +korvalo Up\n-- +korvalo Sideways\n",
       true,
       {},
       false,
       "unknown marker keyword \"Sideways\""},
      {"indented marker", "  -- +korvalo Up\nSELECT 1;\n", true, {}, false, "must not be indented"},
      {"missing semicolon at end",
       "-- +korvalo Up\nSELECT 1\n",
       true,
       {},
       false,
       "no closing semicolon"},
      {"missing semicolon before Down",
       "-- +korvalo Up\nSELECT 1\n-- +korvalo Down\nSELECT 2;\n",
       true,
       {},
       false,
       "no closing semicolon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case uses the name "f.sql", which prefixes each error message.
    auto r = SplitStatements("f.sql", c.text, c.up);
    if (c.want_error) {
      ASSERT_FALSE(r);
      // Only a substring is matched, so the "f.sql:N:" prefix need not be spelled out.
      EXPECT_NE(r.error().message.find(c.want_error), std::string::npos) << r.error().message;
      continue;
    }
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_EQ(r->statements, c.want);
    EXPECT_EQ(r->no_transaction, c.no_tx);
  }
}

TEST(SplitStatements, PackedFilesSplit) {
  // Uses the real packed migrations, expected to be exactly six, with versions 1 to 6 in order.
  auto ms = CollectMigrations(embed::Migrations());
  ASSERT_TRUE(ms) << ms.error().message;
  ASSERT_EQ(ms->size(), 6u);
  for (size_t i = 0; i < ms->size(); ++i) {
    EXPECT_EQ((*ms)[i].version, static_cast<int64_t>(i + 1));
    for (bool up : {true, false}) {
      auto p = SplitStatements((*ms)[i].name, (*ms)[i].source, up);
      ASSERT_TRUE(p) << p.error().message;
      // Each of the six files must have statements in both its Up and Down sections.
      EXPECT_FALSE(p->statements.empty());
      // Only the fifth file (index 4, version 5) carries NO TRANSACTION, and the flag is expected
      // for both directions because it applies to the whole file.
      EXPECT_EQ(p->no_transaction, i == 4);
    }
  }
}

TEST(CollectMigrations, FindsOrdersAndRefusesDuplicates) {
  // Only the first two names qualify: readme.txt has the wrong suffix, nover.sql has no
  // underscore, 0_zero.sql has version 0, and sub/00003_c.sql is not top-level.
  const embed::File files[] = {
      {"00002_b.sql", "x"}, {"00001_a.sql", "x"}, {"readme.txt", "x"},
      {"nover.sql", "x"},   {"0_zero.sql", "x"},  {"sub/00003_c.sql", "x"},
  };
  auto ms = CollectMigrations(files);
  ASSERT_TRUE(ms);
  ASSERT_EQ(ms->size(), 2u);
  EXPECT_EQ((*ms)[0].name, "00001_a.sql");
  EXPECT_EQ((*ms)[1].name, "00002_b.sql");

  // Leading zeros parse to the same version, so these two collide.
  const embed::File dup[] = {{"1_a.sql", "x"}, {"001_b.sql", "x"}};
  auto d = CollectMigrations(dup);
  ASSERT_FALSE(d);
  EXPECT_NE(d.error().message.find("duplicate migration version 1"), std::string::npos);
  // An empty span fails with "no migration files found".
  EXPECT_FALSE(CollectMigrations(std::span<const embed::File>()));
}

}  // namespace
}  // namespace korvalo::db
