#pragma once
// Handler: the bound operations ExportToCSV, which writes all job applications
// and interview rounds as two CSV files into a folder the user picks, and
// ExportLeadsCSV, which writes all leads the same way, and ExportCalendar,
// which writes the calendar of dates that remind.

#include <string>

#include "internal/bridge/registry.hpp"
#include "internal/error.hpp"
#include "internal/interviewround/service.hpp"
#include "internal/jobapplication/service.hpp"
#include "internal/lead/service.hpp"
#include "internal/platform/dialogs.hpp"

namespace korvalo::csvexport {

inline constexpr std::string_view kApplicationsFile = "job_applications.csv";
inline constexpr std::string_view kRoundsFile = "interview_rounds.csv";
inline constexpr std::string_view kLeadsFile = "leads.csv";
inline constexpr std::string_view kCalendarFile = "korvalo-calendar.ics";

class Handler {
 public:
  // REQUIRES: the services and dialogs outlive the Handler. Holds no state
  // between calls; thread-safe as far as its services are.
  Handler(jobapplication::Service& jobs, interviewround::Service& rounds, lead::Service& leads,
          platform::Dialogs& dialogs)
      : jobs_(&jobs), rounds_(&rounds), leads_(&leads), dialogs_(&dialogs) {}

  // Asks for a folder, reads both lists, writes job_applications.csv and
  // interview_rounds.csv into it (each replaced whole) and reports the outcome
  // in a message box, returning after the user has closed it. Returns the
  // folder, or "" when the picker yields no path (no box then). A failed or
  // cancelled picker fails with "open folder picker: ..." and shows nothing;
  // a later failure shows the step's own message in an "Export failed" box
  // and returns it prefixed with the step ("list job applications: ...",
  // "write interview_rounds.csv: ..."). A file written before a failure stays.
  Result<std::string> ExportToCSV();

  // The same flow for leads: asks for a folder ("Choose export folder"),
  // writes every lead in list order into leads.csv there (replaced whole) and
  // reports "Saved leads.csv to FOLDER"; failures as ExportToCSV's, with the
  // steps "list leads", "build leads csv" and "write leads.csv".
  Result<std::string> ExportLeadsCSV();

  // The same flow for the calendar of dates (CurrentCalendar): writes
  // korvalo-calendar.ics (replaced whole) and reports "Saved
  // korvalo-calendar.ics to FOLDER". A failed read shows and returns
  // "list leads: ..." (and the like); a failed write shows the cause and
  // returns "write korvalo-calendar.ics: ...".
  Result<std::string> ExportCalendar();

  // Binds the operations as "korvalo/internal/export.Handler.<Op>".
  void Register(bridge::Registry& r);

 private:
  jobapplication::Service* jobs_;
  interviewround::Service* rounds_;
  lead::Service* leads_;
  platform::Dialogs* dialogs_;
};

inline Handler NewHandler(jobapplication::Service& jobs, interviewround::Service& rounds,
                          lead::Service& leads, platform::Dialogs& dialogs) {
  return Handler(jobs, rounds, leads, dialogs);
}

}  // namespace korvalo::csvexport
