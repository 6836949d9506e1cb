#pragma once
// The bytes of the export files, built in memory.

#include <string>
#include <vector>

#include "internal/error.hpp"
#include "internal/interviewround/queries.hpp"
#include "internal/jobapplication/queries.hpp"
#include "internal/lead/queries.hpp"
#include "internal/nullable_text.hpp"

namespace korvalo::csvexport {

// job_applications.csv: a header and one record of 21 fields per application,
// in list order (city is not exported). Fails with
// "write job_applications header: ...", "write job_applications row ID: ..."
// or "flush job_applications csv: ...".
Result<std::string> BuildJobApplicationsCSV(
    const std::vector<jobapplication::JobApplication>& apps);

// interview_rounds.csv: a header and one record of 7 fields per round, in list
// order. Failures as above with "interview_rounds".
Result<std::string> BuildInterviewRoundsCSV(
    const std::vector<interviewround::InterviewRound>& rounds);

// leads.csv: a header and one record of all 15 fields of a lead, in record
// order, per lead in list order. Failures as above with "leads".
Result<std::string> BuildLeadsCSV(const std::vector<lead::Lead>& leads);

}  // namespace korvalo::csvexport
