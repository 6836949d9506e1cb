/*
 * Builds an iCalendar text in memory from applications, interview rounds and leads. BuildCalendar
 * walks the three lists in that order and hands each open record with a usable date to a Writer,
 * which passes every content line through FoldLine and gives every event the one DTSTAMP made by
 * UtcStamp. ParseDay turns a stored YYYY-MM-DD into an all-day start and an exclusive next-day
 * end, and records whose date fails it are skipped. EscapeText turns free text into a TEXT value
 * after AppendValidUtf8 has handled invalid bytes.
 */
#include "internal/export/ical.hpp"

#include <fmt/format.h>

#include <chrono>
#include <optional>
#include <unordered_map>

#include "internal/text/utf8.hpp"

namespace korvalo::csvexport {
namespace {

// Maximum octets per physical line, not counting the CRLF.
constexpr size_t kMaxOctets = 75;

// The next day of a YYYY-MM-DD text, both as YYYYMMDD; nullopt for anything
// that is not a real calendar day.
struct Day {
  std::string start;
  // Exclusive end: the day after start.
  std::string end;
};
std::optional<Day> ParseDay(std::string_view s) {
  // Only the exact 10-character layout passes, and the digit loop then rejects signs and spaces;
  // "2026-5-01" already fails on its size.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8};
  const size_t sizes[3] = {4, 2, 2};
  for (int i = 0; i < 3; ++i) {
    for (size_t k = 0; k < sizes[i]; ++k) {
      char c = s[starts[i] + k];
      if (c < '0' || c > '9') return std::nullopt;
      parts[i] = parts[i] * 10 + (c - '0');
    }
  }
  using namespace std::chrono;
  year_month_day ymd{year{parts[0]}, month{static_cast<unsigned>(parts[1])},
                     day{static_cast<unsigned>(parts[2])}};
  // ok() rejects impossible days: "2026-02-30" gives nullopt.
  if (!ymd.ok()) return std::nullopt;
  // Adding one day through sys_days carries across month and year ends: 2026-12-31 ends at
  // 20270101 and 2028-02-28 at 20280229.
  year_month_day next{sys_days{ymd} + days{1}};
  auto format = [](const year_month_day& d) {
    return fmt::format("{:04d}{:02d}{:02d}", static_cast<int>(d.year()),
                       static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  };
  return Day{format(ymd), format(next)};
}

// Floors to whole seconds, then splits into a calendar day and a time of day: 2026-03-04
// 05:06:07.9 UTC gives 20260304T050607Z.
std::string UtcStamp(sys::TimePoint t) {
  using namespace std::chrono;
  auto secs = floor<seconds>(t);
  auto day = floor<days>(secs);
  year_month_day ymd{day};
  hh_mm_ss hms{secs - day};
  return fmt::format("{:04d}{:02d}{:02d}T{:02d}{:02d}{:02d}Z", static_cast<int>(ymd.year()),
                     static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                     hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

// Unset and empty values both count as absent.
bool Present(const NullableText& t) { return t.has_value() && !t->empty(); }

// Accumulates the calendar text, folding and CRLF-ending each line as it is added; Take moves the
// text out, so it is called once at the end.
class Writer {
 public:
  explicit Writer(std::string stamp) : stamp_(std::move(stamp)) {}

  void Line(std::string_view line) { out_ += FoldLine(line); }

  void Event(const std::string& uid, const Day& day, const std::string& summary,
             const std::string& description) {
    Line("BEGIN:VEVENT");
    Line("UID:" + uid);
    Line("DTSTAMP:" + stamp_);
    Line("DTSTART;VALUE=DATE:" + day.start);
    Line("DTEND;VALUE=DATE:" + day.end);
    Line("SUMMARY:" + EscapeText(summary));
    if (!description.empty()) Line("DESCRIPTION:" + EscapeText(description));
    Line("TRANSP:TRANSPARENT");
    // All-day events start at local midnight, so nine hours after the start
    // is 09:00 local time on the day.
    Line("BEGIN:VALARM");
    Line("ACTION:DISPLAY");
    Line("DESCRIPTION:" + EscapeText(summary));
    Line("TRIGGER;RELATED=START:PT9H");
    Line("END:VALARM");
    Line("END:VEVENT");
  }

  std::string Take() { return std::move(out_); }

 private:
  std::string stamp_;
  std::string out_;
};

}  // namespace

std::string EscapeText(std::string_view s) {
  // Invalid UTF-8 is handled first, so the escaping below only ever sees valid text.
  std::string valid;
  text::AppendValidUtf8(valid, s);
  std::string out;
  out.reserve(valid.size());
  for (size_t i = 0; i < valid.size(); ++i) {
    char c = valid[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case ';':
        out += "\\;";
        break;
      case ',':
        out += "\\,";
        break;
      case '\r':
        // A CR LF pair becomes one "\n" escape, and a lone CR becomes "\n" too.
        if (i + 1 < valid.size() && valid[i + 1] == '\n') ++i;
        out += "\\n";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        // Other C0 controls and DEL are dropped, e.g. "second\x01; done" becomes "second\; done";
        // bytes of 0x80 and up pass, since the unsigned cast keeps them above 0x20.
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) break;
        out += c;
    }
  }
  return out;
}

std::string FoldLine(std::string_view line) {
  std::string out;
  size_t limit = kMaxOctets;  // a continuation line's leading space counts
  // The first physical line holds up to 75 octets and each continuation 74 after its leading
  // space: 150 octets of ASCII give 75, then " " plus 74, then " " plus 1.
  while (line.size() > limit) {
    size_t cut = limit;
    // Back up to the first byte of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line.substr(0, cut)).append("\r\n ");
    line.remove_prefix(cut);
    limit = kMaxOctets - 1;
  }
  out.append(line).append("\r\n");
  return out;
}

std::string BuildCalendar(const std::vector<jobapplication::JobApplication>& apps,
                          const std::vector<interviewround::InterviewRound>& rounds,
                          const std::vector<lead::Lead>& leads, sys::TimePoint stamp) {
  // One stamp for every event, so building again with the same time gives identical text.
  Writer w(UtcStamp(stamp));
  w.Line("BEGIN:VCALENDAR");
  w.Line("VERSION:2.0");
  w.Line("PRODID:-//Korvalo//Korvalo//EN");
  w.Line("CALSCALE:GREGORIAN");
  w.Line("X-WR-CALNAME:Korvalo");

  // by_id holds every application, closed ones included, so rounds of a rejected application still
  // get its company and position; the pointers stay valid only while apps lives.
  std::unordered_map<int64_t, const jobapplication::JobApplication*> by_id;
  for (const auto& a : apps) {
    by_id.emplace(a.ID, &a);
    if (a.Status == "Rejected" || a.Status == "Withdrawn") continue;
    if (!Present(a.NextActionDate)) continue;
    auto day = ParseDay(*a.NextActionDate);
    if (!day) continue;
    w.Event(fmt::format("application-{}-next-action@korvalo", a.ID), *day,
            fmt::format("Next action: {} \u2014 {}", a.CompanyName, a.Position), "");
  }

  for (const auto& r : rounds) {
    if (!Present(r.RoundDate)) continue;
    auto day = ParseDay(*r.RoundDate);
    if (!day) continue;
    std::string summary = r.RoundType + ":";
    // A round whose application is not in apps keeps only "Type:" as its summary.
    if (auto it = by_id.find(r.JobApplicationID); it != by_id.end()) {
      summary += fmt::format(" {} \u2014 {}", it->second->CompanyName, it->second->Position);
    }
    std::string description;
    // Result and notes are joined by a newline, which EscapeText writes as "\n", e.g. "Result:
    // Passed\nNotes: first\nsecond\; done".
    if (Present(r.Result)) description = "Result: " + *r.Result;
    if (Present(r.Notes)) {
      if (!description.empty()) description += "\n";
      description += "Notes: " + *r.Notes;
    }
    w.Event(fmt::format("round-{}@korvalo", r.ID), *day, summary, description);
  }

  for (const auto& l : leads) {
    if (l.Status == "Won" || l.Status == "Lost") continue;
    if (!Present(l.NextFollowUpDate)) continue;
    auto day = ParseDay(*l.NextFollowUpDate);
    if (!day) continue;
    w.Event(fmt::format("lead-{}-follow-up@korvalo", l.ID), *day,
            "Follow up: " + l.BusinessName, "");
  }

  w.Line("END:VCALENDAR");
  return w.Take();
}

}  // namespace korvalo::csvexport
