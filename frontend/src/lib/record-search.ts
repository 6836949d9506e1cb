// The palette's and the tables' searchable fields of each kind of record,
// and the palette's commands.
import { text } from "./nullable";
import type { InterviewRound, JobApplication, Lead } from "./records";
import { SearchIndex } from "./search";
import { isActiveApplicationStatus, isActiveLeadStatus } from "./vocabulary";

export const applicationIndex = (apps: readonly JobApplication[]) =>
  new SearchIndex(
    apps.map((a) => ({
      item: a,
      fields: [
        a.company_name,
        a.position,
        text(a.city),
        text(a.contact_name),
        text(a.contact_channel),
        text(a.source_platform),
        text(a.notes),
      ],
      closed: !isActiveApplicationStatus(a.status),
    })),
  );

export interface RoundWithApplication {
  round: InterviewRound;
  application: JobApplication;
}

/** Rounds with their application's company and position; a round whose
 * application is not in the list is left out. */
export function roundIndex(rounds: readonly InterviewRound[], apps: readonly JobApplication[]) {
  const byId = new Map(apps.map((a) => [a.id, a]));
  const docs = [];
  for (const round of rounds) {
    const application = byId.get(round.job_application_id);
    if (!application) continue;
    docs.push({
      item: { round, application },
      fields: [round.round_type, text(round.notes), application.company_name, application.position],
      closed: !isActiveApplicationStatus(application.status),
    });
  }
  return new SearchIndex<RoundWithApplication>(docs);
}

export const leadIndex = (leads: readonly Lead[]) =>
  new SearchIndex(
    leads.map((l) => ({
      item: l,
      fields: [
        l.business_name,
        text(l.category),
        text(l.location),
        text(l.contact_channel),
        text(l.contact_handle),
        text(l.source),
        text(l.notes),
      ],
      closed: !isActiveLeadStatus(l.status),
    })),
  );

export const COMMANDS = [
  { id: "job-dashboard", label: "Go to Jobs Dashboard" },
  { id: "job-kanban", label: "Go to Jobs Kanban" },
  { id: "job-table", label: "Go to Jobs Table" },
  { id: "lead-dashboard", label: "Go to Leads Dashboard" },
  { id: "lead-kanban", label: "Go to Leads Kanban" },
  { id: "lead-table", label: "Go to Leads Table" },
  { id: "new-application", label: "New application" },
  { id: "new-lead", label: "New lead" },
  { id: "import-leads", label: "Import leads CSV" },
  { id: "export", label: "Export CSV" },
  { id: "export-calendar", label: "Export calendar" },
  { id: "toggle-theme", label: "Toggle theme" },
  { id: "backups", label: "Backups" },
] as const;
export type CommandId = (typeof COMMANDS)[number]["id"];

export const commandIndex = new SearchIndex(COMMANDS.map((c) => ({ item: c, fields: [c.label], closed: false })));
