#pragma once
// The calendar of the dates that remind (next actions, interview rounds, lead
// follow-ups) as iCalendar text (RFC 5545), built in memory.

#include <string>
#include <vector>

#include "internal/interviewround/queries.hpp"
#include "internal/jobapplication/queries.hpp"
#include "internal/lead/queries.hpp"
#include "internal/sys/clock.hpp"

namespace korvalo::csvexport {

// One VCALENDAR with an all-day VEVENT, each with a 09:00 display alarm, for:
// every open application with a next action date, every round with a date,
// every open lead with a follow-up date (in that order, each in list order).
// Closed applications (Rejected, Withdrawn) and leads (Won, Lost) give no
// event of their own; their rounds do. A date that is not a real YYYY-MM-DD
// day gives no event. Every event has a UID fixed by its record and kind, so
// a calendar that reads the text again replaces events instead of adding
// them. stamp is written as every DTSTAMP (UTC). Lines end in CRLF and are
// folded at 75 octets between UTF-8 characters; invalid UTF-8 becomes U+FFFD.
std::string BuildCalendar(const std::vector<jobapplication::JobApplication>& apps,
                          const std::vector<interviewround::InterviewRound>& rounds,
                          const std::vector<lead::Lead>& leads, sys::TimePoint stamp);

// A TEXT value with backslash, semicolon, comma and line breaks escaped and
// other control characters (but tab) dropped.
std::string EscapeText(std::string_view s);

// A content line folded at 75 octets, never inside a UTF-8 character, each
// physical line ended by CRLF.
std::string FoldLine(std::string_view line);

}  // namespace korvalo::csvexport
