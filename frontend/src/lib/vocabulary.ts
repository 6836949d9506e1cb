// Closed value sets and their display order, shared by every view.
import { text } from "./nullable";
import type { JobApplication } from "./records";

export const APPLICATION_STATUSES = [
  "Applied",
  "Screening",
  "Interview",
  "Offer",
  "Rejected",
  "Withdrawn",
] as const;
export const CLOSED_APPLICATION_STATUSES: readonly string[] = ["Rejected", "Withdrawn"];

export const LOCATION_TYPES = ["Remote", "Onsite", "Hybrid"] as const;
export const EMPLOYMENT_TYPES = ["Full-time", "Freelance", "Contract"] as const;
export const PRIORITIES = ["High", "Medium", "Low"] as const;
export const ROUND_RESULTS = ["Passed", "Failed", "Pending", "N/A"] as const;

export const SOURCE_PLATFORMS = [
  "JobStreet",
  "Glints",
  "Kalibrr",
  "LinkedIn",
  "Instagram",
  "We Work Remotely",
  "RemoteOK",
  "Wellfound",
  "Referral",
  "Company Website",
] as const;

export const LEAD_STATUSES = [
  "Scraped",
  "Contacted",
  "Interested",
  "Proposal Sent",
  "Won",
  "Lost",
] as const;
export const CLOSED_LEAD_STATUSES: readonly string[] = ["Won", "Lost"];

/** Every status but "Rejected" and "Withdrawn" is active, unknown ones too. */
export const isActiveApplicationStatus = (status: string) =>
  !CLOSED_APPLICATION_STATUSES.includes(status);

export const isActiveLeadStatus = (status: string) => !CLOSED_LEAD_STATUSES.includes(status);

/** Sort rank of a priority: High 0, Medium 1, Low 2, anything else 3. */
export function priorityRank(priority: string): number {
  const i = (PRIORITIES as readonly string[]).indexOf(priority);
  return i < 0 ? 3 : i;
}

/** The fixed platform list followed by every other non-empty platform text
 * of the applications, in list order, exact duplicates dropped. */
export function platformSuggestions(applications: readonly JobApplication[]): string[] {
  const seen = new Set<string>(SOURCE_PLATFORMS);
  const out: string[] = [...SOURCE_PLATFORMS];
  for (const a of applications) {
    const p = text(a.source_platform);
    if (p !== "" && !seen.has(p)) {
      seen.add(p);
      out.push(p);
    }
  }
  return out;
}

const STATUS_TOKENS: Record<string, string> = {
  Applied: "applied",
  Screening: "screening",
  Interview: "interview",
  Offer: "offer",
  Rejected: "rejected",
  Withdrawn: "withdrawn",
};

const LEAD_STATUS_TOKENS: Record<string, string> = {
  Scraped: "scraped",
  Contacted: "contacted",
  Interested: "interested",
  "Proposal Sent": "proposal-sent",
  Won: "won",
  Lost: "lost",
};

/** Token suffix of an application status ("status-<it>-solid"), or null for
 * a status the page does not know (drawn muted). */
export const statusToken = (status: string): string | null =>
  Object.hasOwn(STATUS_TOKENS, status) ? (STATUS_TOKENS[status] ?? null) : null;

/** Token suffix of a lead status ("lead-status-<it>-solid"), or null. */
export const leadStatusToken = (status: string): string | null =>
  Object.hasOwn(LEAD_STATUS_TOKENS, status) ? (LEAD_STATUS_TOKENS[status] ?? null) : null;
