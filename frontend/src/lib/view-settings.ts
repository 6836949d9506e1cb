// The view settings of jobs and leads and the visible lists they give: the
// jobs settings and the leads' active-only switch are set in the header bar
// and held in memory by the frame (the boards and tables of both read them);
// the leads table keeps its own sort and status filter.
import { perList } from "./figures";
import { text } from "./nullable";
import type { JobApplication, Lead } from "./records";
import { LEAD_STATUSES, isActiveApplicationStatus, isActiveLeadStatus, priorityRank } from "./vocabulary";

export type SortBy = "none" | "next_action_date" | "priority";
export type PriorityFilter = "all" | "High" | "Medium" | "Low";

export interface JobSettings {
  sortBy: SortBy;
  priorityFilter: PriorityFilter;
  activeOnly: boolean;
}

export const INITIAL_JOB_SETTINGS: JobSettings = {
  sortBy: "none",
  priorityFilter: "all",
  activeOnly: true,
};

export const SORT_OPTIONS: readonly { value: SortBy; label: string }[] = [
  { value: "none", label: "Default order" },
  { value: "next_action_date", label: "Next action date" },
  { value: "priority", label: "Priority" },
];

export const PRIORITY_FILTER_OPTIONS: readonly { value: PriorityFilter; label: string }[] = [
  { value: "all", label: "All priorities" },
  { value: "High", label: "High" },
  { value: "Medium", label: "Medium" },
  { value: "Low", label: "Low" },
];

/** Records with a date first, ordered by its text (stable, so equal dates
 * keep their order), then the undated ones in their order. */
function byDateThenUndated<T>(list: readonly T[], dateOf: (r: T) => string): T[] {
  const dated = list.filter((r) => dateOf(r) !== "");
  const undated = list.filter((r) => dateOf(r) === "");
  dated.sort((x, y) => {
    const a = dateOf(x);
    const b = dateOf(y);
    return a < b ? -1 : a > b ? 1 : 0;
  });
  return [...dated, ...undated];
}

export const isSortBy = (v: string): v is SortBy => SORT_OPTIONS.some((o) => o.value === v);
export const isPriorityFilter = (v: string): v is PriorityFilter =>
  PRIORITY_FILTER_OPTIONS.some((o) => o.value === v);

/** The visible list: closed statuses dropped while activeOnly is on, then
 * the priority filter, then a stable sort (received order otherwise). */
export function applyJobSettings(list: readonly JobApplication[], s: JobSettings): JobApplication[] {
  let out = s.activeOnly ? list.filter((a) => isActiveApplicationStatus(a.status)) : [...list];
  if (s.priorityFilter !== "all") out = out.filter((a) => text(a.priority) === s.priorityFilter);
  if (s.sortBy === "next_action_date") {
    out = byDateThenUndated(out, (a) => text(a.next_action_date));
  } else if (s.sortBy === "priority") {
    out.sort((x, y) => priorityRank(text(x.priority)) - priorityRank(text(y.priority)));
  }
  return out;
}

export type LeadSortBy = "none" | "next_follow_up_date";
export type LeadStatusFilter = "all" | (typeof LEAD_STATUSES)[number];

/** The leads table's own settings; the board uses the defaults. */
export interface LeadTableSettings {
  sortBy: LeadSortBy;
  statusFilter: LeadStatusFilter;
}

export const INITIAL_LEAD_TABLE_SETTINGS: LeadTableSettings = { sortBy: "none", statusFilter: "all" };

export const LEAD_SORT_OPTIONS: readonly { value: LeadSortBy; label: string }[] = [
  { value: "none", label: "Default order" },
  { value: "next_follow_up_date", label: "Next follow-up date" },
];

export const LEAD_STATUS_FILTER_OPTIONS: readonly { value: LeadStatusFilter; label: string }[] = [
  { value: "all", label: "All statuses" },
  ...LEAD_STATUSES.map((s) => ({ value: s, label: s })),
];

export const isLeadSortBy = (v: string): v is LeadSortBy => LEAD_SORT_OPTIONS.some((o) => o.value === v);
export const isLeadStatusFilter = (v: string): v is LeadStatusFilter =>
  LEAD_STATUS_FILTER_OPTIONS.some((o) => o.value === v);

/** The visible leads: closed statuses dropped while activeOnly is on, then
 * the status filter, then a stable sort by next follow-up date (dated ones
 * first, by date text; undated after, in received order) or received order. */
export function applyLeadSettings(
  list: readonly Lead[],
  activeOnly: boolean,
  table: LeadTableSettings = INITIAL_LEAD_TABLE_SETTINGS,
): Lead[] {
  let out = activeOnly ? list.filter((l) => isActiveLeadStatus(l.status)) : [...list];
  if (table.statusFilter !== "all") out = out.filter((l) => l.status === table.statusFilter);
  if (table.sortBy === "next_follow_up_date") out = byDateThenUndated(out, (l) => text(l.next_follow_up_date));
  return out;
}

/** applyJobSettings kept per cached list (for the settings last asked for),
 * so the board and the table over one list share one result and a switch
 * between them does not filter and sort the list again. */
export const visibleApplications = perList(
  (list: readonly JobApplication[], s: JobSettings): readonly JobApplication[] => applyJobSettings(list, s),
);

/** applyLeadSettings kept per cached list in the same way; the board asks
 * with the table's initial settings. */
export const visibleLeads = perList(
  (list: readonly Lead[], activeOnly: boolean, table: LeadTableSettings): readonly Lead[] =>
    applyLeadSettings(list, activeOnly, table),
);
