/*
 * Builds the three query sets and services over one DBTX, and an export handler over those
 * services and the given dialogs.
 */
#pragma once
// Test helper: the services over any DBTX, and the export handler over them.

#include "internal/export/handler.hpp"

namespace korvalo::csvexport {

struct TestBackend {
  // Members are built in declaration order, so each query set exists before its service, and each
  // service before the handler; the field order below must keep that.
  TestBackend(db::DBTX& db, platform::Dialogs& dialogs)
      : job_queries(jobapplication::New(db)),
        job_service(jobapplication::NewService(job_queries)),
        round_queries(interviewround::New(db)),
        round_service(interviewround::NewService(round_queries)),
        lead_queries(lead::New(db)),
        lead_service(lead::NewService(lead_queries)),
        handler(NewHandler(job_service, round_service, lead_service, dialogs)) {}
  jobapplication::Queries job_queries;
  jobapplication::Service job_service;
  interviewround::Queries round_queries;
  interviewround::Service round_service;
  lead::Queries lead_queries;
  lead::Service lead_service;
  Handler handler;
};

}  // namespace korvalo::csvexport
