/*
 * Checks the export builders by comparing whole output strings. An empty list gives the header
 * alone. A table of application records covers the quoting rules and the id extremes, and further
 * checks show that records keep the input list's order for applications and rounds. The expected
 * strings show the writer's rules: a field with a comma, a quote, a line break, a backslash or a
 * leading space is quoted, quotes inside are doubled, and a trailing space or an empty field stays
 * bare.
 */
#include "internal/export/csv.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvalo::csvexport {
namespace {

using interviewround::InterviewRound;
using jobapplication::JobApplication;

const std::string kAppHeader =
    "id,company_name,position,source_platform,job_url,location_type,employment_type,status,"
    "applied_date,last_update_date,next_action_date,cv_version,cover_letter_note,"
    "highlighted_project,salary_range,priority,contact_name,contact_channel,notes,created_at,"
    "updated_at\n";
const std::string kRoundHeader =
    "id,job_application_id,round_type,round_date,result,notes,created_at\n";

// Fills only the required fields, so every optional field stays null and exports as empty.
JobApplication App(int64_t id, std::string company) {
  JobApplication a;
  a.ID = id;
  a.CompanyName = std::move(company);
  a.Position = "Dev";
  a.Status = "Applied";
  a.AppliedDate = "2026-01-02";
  a.CreatedAt = "2026-01-02T10:00:00.000Z";
  a.UpdatedAt = "2026-01-03T11:00:00.000Z";
  return a;
}

TEST(ExportCsvTest, EmptyListsGiveTheHeaderOnly) {
  EXPECT_EQ(BuildJobApplicationsCSV({}).value(), kAppHeader);
  EXPECT_EQ(BuildInterviewRoundsCSV({}).value(), kRoundHeader);
}

TEST(ExportCsvTest, ApplicationRecords) {
  struct Case {
    const char* name;
    JobApplication app;
    std::string want;  // the record after the header
  };
  JobApplication full = App(7, "Acme");
  full.SourcePlatform = "LinkedIn";
  full.JobUrl = "https://example.com/a?b=c,d";
  full.LocationType = "Remote";
  full.EmploymentType = "Full-time";
  full.LastUpdateDate = "2026-01-05";
  full.NextActionDate = "2026-01-09";
  full.CvVersion = "v2";
  // Empty text exports exactly like null, as an empty unquoted field.
  full.CoverLetterNote = "";  // stored empty text looks like null
  // The expected record shows this backslash field wrapped in quotes.
  full.HighlightedProject = "\\.";
  full.SalaryRange = " 50k";
  full.Priority = "High";
  full.ContactName = "Ann ";
  full.ContactChannel = "say \"hi\"";
  full.Notes = "line 1\r\nline 2\nline 3";
  // The expected record has 21 fields and no "Berlin", which shows that city is dropped.
  full.City = "Berlin";  // not exported
  JobApplication leading = App(-3, " Leading");
  // The largest int64 checks that the id is formatted in full, with all 19 digits.
  JobApplication trailing = App(9223372036854775807, "Trailing ");
  const Case cases[] = {
      {"every optional field absent", App(1, "Acme"),
       "1,Acme,Dev,,,,,Applied,2026-01-02,,,,,,,,,,,2026-01-02T10:00:00.000Z,"
       "2026-01-03T11:00:00.000Z\n"},
      {"every field present, quoting rules", full,
       "7,Acme,Dev,LinkedIn,\"https://example.com/a?b=c,d\",Remote,Full-time,Applied,2026-01-02,"
       "2026-01-05,2026-01-09,v2,,\"\\.\",\" 50k\",High,Ann ,\"say \"\"hi\"\"\","
       "\"line 1\r\nline 2\nline 3\",2026-01-02T10:00:00.000Z,2026-01-03T11:00:00.000Z\n"},
      {"leading space quoted, negative id", leading,
       "-3,\" Leading\",Dev,,,,,Applied,2026-01-02,,,,,,,,,,,2026-01-02T10:00:00.000Z,"
       "2026-01-03T11:00:00.000Z\n"},
      {"trailing space bare, largest id", trailing,
       "9223372036854775807,Trailing ,Dev,,,,,Applied,2026-01-02,,,,,,,,,,,"
       "2026-01-02T10:00:00.000Z,2026-01-03T11:00:00.000Z\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // value() throws if the builder failed, so an error fails the test instead of being compared.
    EXPECT_EQ(BuildJobApplicationsCSV({c.app}).value(), kAppHeader + c.want);
  }
}

TEST(ExportCsvTest, RecordsKeepListOrder) {
  auto out = BuildJobApplicationsCSV({App(3, "C"), App(1, "A"), App(2, "B")}).value();
  // The 7 characters right after the header must be the first record's start, which shows that
  // input order is kept rather than id order.
  EXPECT_EQ(out.substr(kAppHeader.size(), 7), "3,C,Dev");
  EXPECT_NE(out.find("\n1,A,Dev"), std::string::npos);
  EXPECT_LT(out.find("\n1,A,"), out.find("\n2,B,"));

  // The values follow the round's field order, which matches the CSV column order: id, application
  // id, type, date, result, notes, created.
  InterviewRound a{10,
                   4,
                   "Technical",
                   "2026-02-01",
                   "Passed",
                   "went \"well\"\nnext: onsite",
                   "2026-02-01T09:00:00.000Z"};
  InterviewRound b{
      11, 5, " HR", std::nullopt, std::nullopt, std::nullopt, "2026-02-02T09:00:00.000Z"};
  EXPECT_EQ(BuildInterviewRoundsCSV({a, b}).value(),
            kRoundHeader +
                "10,4,Technical,2026-02-01,Passed,\"went \"\"well\"\"\nnext: onsite\","
                "2026-02-01T09:00:00.000Z\n"
                "11,5,\" HR\",,,,2026-02-02T09:00:00.000Z\n");
}

}  // namespace
}  // namespace korvalo::csvexport
