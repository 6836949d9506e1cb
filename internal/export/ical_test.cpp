/*
 * Checks BuildCalendar and FoldLine. Cases lists inputs together with the events an external
 * parser should report, written by Event and Json in the format ical_check.py prints.
 * RealParserReadsEveryCase writes each case's text to caseN.ics, checks the line rules itself with
 * ExpectContentLines and want_lines, runs the script over the folder, and compares each "== caseN"
 * block with kCalendarHead plus the expected events. FoldsAtTheOctetLimitBetweenCharacters checks
 * folding byte for byte without the script.
 */
#include "internal/export/ical.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "internal/testing/db_test.hpp"
#include "internal/text/utf8.hpp"

namespace korvalo::csvexport {
namespace {

using interviewround::InterviewRound;
using jobapplication::JobApplication;
using lead::Lead;

// 2026-03-04 05:06:07 UTC.
const sys::TimePoint kStamp = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} +
                              std::chrono::hours{5} + std::chrono::minutes{6} +
                              std::chrono::seconds{7};

// Sets only the fields BuildCalendar reads; Round and LeadWith below do the same for their types.
JobApplication App(int64_t id, std::string company, std::string position, std::string status,
                   NullableText next_action) {
  JobApplication a;
  a.ID = id;
  a.CompanyName = std::move(company);
  a.Position = std::move(position);
  a.Status = std::move(status);
  a.NextActionDate = std::move(next_action);
  return a;
}

InterviewRound Round(int64_t id, int64_t app, std::string type, NullableText date,
                     NullableText result = std::nullopt, NullableText notes = std::nullopt) {
  InterviewRound r;
  r.ID = id;
  r.JobApplicationID = app;
  r.RoundType = std::move(type);
  r.RoundDate = std::move(date);
  r.Result = std::move(result);
  r.Notes = std::move(notes);
  return r;
}

Lead LeadWith(int64_t id, std::string name, std::string status, NullableText follow_up) {
  Lead l;
  l.ID = id;
  l.BusinessName = std::move(name);
  l.Status = std::move(status);
  l.NextFollowUpDate = std::move(follow_up);
  return l;
}

// A text as Python's json.dumps(..., ensure_ascii=False) prints it.
std::string Json(std::string_view s) {
  // Only quote, backslash and LF are escaped and every other byte passes as is, so expected texts
  // in Cases may hold no other control character.
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// One event as ical_check.py prints it.
std::string Event(std::string_view uid, std::string_view start, std::string_view end,
                  std::string_view summary, std::optional<std::string_view> description = {}) {
  // One block per event: the uid, the start day and the exclusive end day, the summary, the
  // description only when one is given, and the display alarm nine hours after the start.
  std::string s = "event " + Json(uid) + "\n";
  s += "  dates " + std::string(start) + " " + std::string(end) + "\n";
  s += "  summary " + Json(summary) + "\n";
  if (description) s += "  description " + Json(*description) + "\n";
  s += "  alarm \"DISPLAY\" 9:00:00\n";
  return s;
}

// Calendar properties reported before the events in every block, even when a case has no events.
const std::string kCalendarHead =
    "VERSION \"2.0\"\nPRODID \"-//Korvalo//Korvalo//EN\"\nCALSCALE \"GREGORIAN\"\n"
    "X-WR-CALNAME \"Korvalo\"\n";

struct Case {
  std::string name;
  std::vector<JobApplication> apps;
  std::vector<InterviewRound> rounds;
  std::vector<Lead> leads;
  std::string want_events;  // as ical_check.py prints them
  // Lines the bytes must hold (unfolded), where a lenient parser would read
  // a fault the same way.
  std::vector<std::string> want_lines = {};
};

std::vector<Case> Cases() {
  // 36 two-octet letters put a character across the 75th octet of the
  // summary line; the Japanese text does the same with three-octet ones.
  const std::string accents = [] {
    std::string s;
    for (int i = 0; i < 36; ++i) s += "\u00e9";
    return s;
  }();
  const std::string japanese = "\u65e5\u672c\u8a9e\u306e\u4f1a\u793e\u540d\u524d\u304c\u3068"
                               "\u3066\u3082\u9577\u3044\u682a\u5f0f\u4f1a\u793e\u6771\u4eac"
                               "\u672c\u793e\u55b6\u696d\u90e8\u958b\u767a\u8ab2";
  // Expected events list applications, then rounds, then leads, each in input order, as
  // BuildCalendar writes them; the "empty" case expects the head alone.
  return {
      {"empty", {}, {}, {}, ""},
      {"escaping",
       {App(1, "Back\\slash; Semi, Comma", "Line one\nLine two", "Applied", "2026-05-01")},
       {Round(2, 1, "Technical", "2026-05-02", "Passed", "first\r\nsecond\x01; done")},
       {LeadWith(3, "Joe's Bakery, Ltd", "Contacted", "2026-05-03")},
       Event("application-1-next-action@korvalo", "2026-05-01", "2026-05-02",
             "Next action: Back\\slash; Semi, Comma \u2014 Line one\nLine two") +
           Event("round-2@korvalo", "2026-05-02", "2026-05-03",
                 "Technical: Back\\slash; Semi, Comma \u2014 Line one\nLine two",
                 "Result: Passed\nNotes: first\nsecond; done") +
           Event("lead-3-follow-up@korvalo", "2026-05-03", "2026-05-04",
                 "Follow up: Joe's Bakery, Ltd"),
       {"SUMMARY:Next action: Back\\\\slash\\; Semi\\, Comma \u2014 Line one\\nLine two",
        "DESCRIPTION:Result: Passed\\nNotes: first\\nsecond\\; done"}},
      {"folding with multi-byte characters",
       {App(4, accents, "Dev", "Interview", "2026-06-01"),
        App(5, japanese, japanese, "Offer", "2026-06-02")},
       {},
       {},
       Event("application-4-next-action@korvalo", "2026-06-01", "2026-06-02",
             "Next action: " + accents + " \u2014 Dev") +
           Event("application-5-next-action@korvalo", "2026-06-02", "2026-06-03",
                 "Next action: " + japanese + " \u2014 " + japanese)},
      {"all-day dates, the next day at a year's and February's end",
       {App(6, "Acme", "Dev", "Applied", "2026-12-31"),
        App(7, "Acme", "Ops", "Applied", "2028-02-28"),
        App(8, "Acme", "Not a day", "Applied", "2026-02-30"),
        App(9, "Acme", "Not a date", "Applied", "soon"),
        App(10, "Acme", "Empty", "Applied", ""), App(11, "Acme", "None", "Applied", std::nullopt)},
       {Round(12, 6, "HR", std::nullopt, "Pending"), Round(13, 6, "HR", "2027-01-04")},
       {LeadWith(14, "No date", "Scraped", std::nullopt)},
       Event("application-6-next-action@korvalo", "2026-12-31", "2027-01-01",
             "Next action: Acme \u2014 Dev") +
           Event("application-7-next-action@korvalo", "2028-02-28", "2028-02-29",
                 "Next action: Acme \u2014 Ops") +
           Event("round-13@korvalo", "2027-01-04", "2027-01-05", "HR: Acme \u2014 Dev")},
      {"closed records give no reminder, their rounds stay",
       {App(20, "Gone", "Dev", "Rejected", "2026-07-01"),
        App(21, "Left", "Dev", "Withdrawn", "2026-07-01"),
        App(22, "Open", "Dev", "Screening", "2026-07-01")},
       {Round(23, 20, "Final", "2026-06-20", std::nullopt, "went badly")},
       {LeadWith(24, "Won Co", "Won", "2026-07-01"), LeadWith(25, "Lost Co", "Lost", "2026-07-01"),
        LeadWith(26, "Open Co", "Proposal Sent", "2026-07-01")},
       Event("application-22-next-action@korvalo", "2026-07-01", "2026-07-02",
             "Next action: Open \u2014 Dev") +
           Event("round-23@korvalo", "2026-06-20", "2026-06-21", "Final: Gone \u2014 Dev",
                 "Notes: went badly") +
           Event("lead-26-follow-up@korvalo", "2026-07-01", "2026-07-02", "Follow up: Open Co")},
  };
}

// What a strict reader needs of the bytes, beyond what the parser checks:
// CRLF line ends, no physical line past 75 octets, no character split.
void ExpectContentLines(const std::string& ics) {
  // The trailing CRLF lets the loop find the end of every line, the last one included.
  ASSERT_TRUE(ics.ends_with("\r\n"));
  size_t start = 0;
  while (start < ics.size()) {
    size_t end = ics.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    std::string_view line(ics.data() + start, end - start);
    // The 75-octet limit excludes the CRLF, which is not part of line.
    EXPECT_LE(line.size(), 75u) << line;
    // Valid UTF-8 on every physical line shows no fold split a character.
    EXPECT_TRUE(text::IsValidUtf8(line)) << line;
    // A bare LF or CR left inside a line would break it where a strict reader does not expect.
    EXPECT_EQ(line.find('\n'), std::string_view::npos) << line;
    EXPECT_EQ(line.find('\r'), std::string_view::npos) << line;
    start = end + 2;
  }
}

TEST(ICalTest, RealParserReadsEveryCase) {
  testing::TempDir dir;
  std::vector<Case> cases = Cases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    std::string ics = BuildCalendar(c.apps, c.rounds, c.leads, kStamp);
    ExpectContentLines(ics);
    std::string unfolded = ics;
    // Removing each CRLF plus one space rejoins continuation lines, so every want_line can be
    // matched whole between CRLFs.
    for (size_t at; (at = unfolded.find("\r\n ")) != std::string::npos;) unfolded.erase(at, 3);
    for (const std::string& line : c.want_lines) {
      EXPECT_NE(unfolded.find("\r\n" + line + "\r\n"), std::string::npos) << line << "\n" << ics;
    }
    if (!c.want_events.empty()) {
      // The parser's output leaves out DTSTAMP, so kStamp is checked here as 20260304T050607Z.
      EXPECT_NE(ics.find("\r\nDTSTAMP:20260304T050607Z\r\n"), std::string::npos) << ics;
    }
    // Files are named caseN, so the parsed blocks map back to cases by index.
    std::ofstream(testing::FsPath(dir.Path("case" + std::to_string(i) + ".ics")),
                  std::ios::binary)
        << ics;
  }
  const std::string out = dir.Path("parsed.txt");
  // KORVALO_SOURCE_DIR is a string literal joined at compile time into the quoted script path; the
  // script gets the folder and its output goes to parsed.txt.
  std::string cmd = "/usr/bin/python3 '" KORVALO_SOURCE_DIR "/internal/export/ical_check.py' '" +
                    dir.Path() + "' > '" + out + "'";
  // Any nonzero status from the shell, including the script's own failure, stops the test here.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string parsed = testing::ReadFile(out);

  std::map<std::string, std::string> blocks;
  size_t at = 0;
  // Each "== " marker starts a block: the rest of that line is the name (caseN), and the block
  // runs to just past the newline before the next marker, or to the end.
  while ((at = parsed.find("== ", at)) != std::string::npos) {
    size_t name_end = parsed.find('\n', at);
    size_t next = parsed.find("\n== ", name_end);
    size_t block_end = next == std::string::npos ? parsed.size() : next + 1;
    blocks[parsed.substr(at + 3, name_end - at - 3)] =
        parsed.substr(name_end + 1, block_end - name_end - 1);
    at = block_end;
  }
  // One block per case, the empty case included.
  ASSERT_EQ(blocks.size(), cases.size()) << parsed;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(blocks["case" + std::to_string(i)], kCalendarHead + cases[i].want_events);
  }
}

TEST(ICalTest, FoldsAtTheOctetLimitBetweenCharacters) {
  struct FoldCase {
    const char* name;
    std::string line;
    std::vector<std::string> want;  // physical lines, CRLF stripped
  };
  // 75 octets fill a first line, 74 fill a continuation after its space.
  const std::string a75(75, 'a');
  const std::string a74(74, 'a');
  const FoldCase cases[] = {
      {"75 octets stay on one line", a75, {a75}},
      {"76 octets fold after 75", a75 + "b", {a75, " b"}},
      {"a continuation holds 74 more", a75 + a74 + "c", {a75, " " + a74, " c"}},
      {"a two-octet character across the limit moves whole", a74 + "\u00e9", {a74, " \u00e9"}},
      {"a three-octet character across the limit moves whole",
       std::string(73, 'a') + "\u20ac",
       {std::string(73, 'a'), " \u20ac"}},
      {"a character ending exactly at the limit stays", std::string(73, 'a') + "\u00e9x",
       {std::string(73, 'a') + "\u00e9", " x"}},
  };
  for (const FoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string want;
    for (const std::string& l : c.want) want += l + "\r\n";
    EXPECT_EQ(FoldLine(c.line), want);
  }
}

}  // namespace
}  // namespace korvalo::csvexport
