#pragma once
// The object graph of the backend, built once over the shared pool: for each
// entity a Queries, a Service over it and a Handler over that, plus the export
// handler over the application, round and lead services. Members are declared (and
// so built) in start-up order; the graph is neither copied nor moved, since
// services and handlers point at their neighbours.

#include "internal/bridge/registry.hpp"
#include "internal/db/dbtx.hpp"
#include "internal/export/handler.hpp"
#include "internal/interviewround/handler.hpp"
#include "internal/jobapplication/handler.hpp"
#include "internal/lead/handler.hpp"
#include "internal/platform/dialogs.hpp"

namespace korvalo {

struct Graph {
  // REQUIRES: db and dialogs outlive the graph.
  Graph(db::DBTX& db, platform::Dialogs& dialogs)
      : job_queries(jobapplication::New(db)),
        job_service(jobapplication::NewService(job_queries)),
        round_queries(interviewround::New(db)),
        round_service(interviewround::NewService(round_queries)),
        lead_queries(lead::New(db)),
        lead_service(lead::NewService(lead_queries)),
        job_handler(jobapplication::NewHandler(job_service)),
        round_handler(interviewround::NewHandler(round_service)),
        export_handler(csvexport::NewHandler(job_service, round_service, lead_service, dialogs)),
        lead_handler(lead::NewHandler(lead_service, dialogs)) {}
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  // Compiles every named statement of every entity once, so that a missing
  // or broken statement stops start-up with its name in the message.
  Status PrepareQueries() {
    if (auto s = job_queries.PrepareAll(); !s) return s;
    if (auto s = round_queries.PrepareAll(); !s) return s;
    return lead_queries.PrepareAll();
  }

  // Binds the handlers' operations, in the order job applications, interview
  // rounds, export, leads.
  void Register(bridge::Registry& r) {
    job_handler.Register(r);
    round_handler.Register(r);
    export_handler.Register(r);
    lead_handler.Register(r);
  }

  jobapplication::Queries job_queries;
  jobapplication::Service job_service;
  interviewround::Queries round_queries;
  interviewround::Service round_service;
  lead::Queries lead_queries;
  lead::Service lead_service;
  jobapplication::Handler job_handler;
  interviewround::Handler round_handler;
  csvexport::Handler export_handler;
  lead::Handler lead_handler;
};

}  // namespace korvalo
