// Status histories: the lines of a record's history, the "No reply" flag and
// the pipeline figures read from the histories. Dates are the calendar dates
// of the rows (changed_on) and of the records; days between two dates are
// whole local days.
import { dateText, isDateText, parseDate } from "./dates";
import { percent, topGroups } from "./figures";
import { text } from "./nullable";
import type { InterviewRound, JobApplication, Lead, StatusChange } from "./records";

const DAY_MS = 86_400_000;
const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** Whole days from the date `from` to the date `to` (rounded, so a change of
 * summer time counts as a day), never below 0; null when either is not a
 * real date. */
export function daysBetween(from: string, to: string): number | null {
  const a = parseDate(from);
  const b = parseDate(to);
  return a === null || b === null ? null : wholeDays(a.getTime(), b.getTime());
}

/** Whole days between two local midnights, as daysBetween counts them. */
const wholeDays = (from: number, to: number) => Math.max(0, Math.round((to - from) / DAY_MS));

/** "10 Mar 2026"; the text itself when it is not a real date. */
export function longDate(date: string): string {
  const d = parseDate(date);
  return d === null ? date : `${d.getDate()} ${MONTHS[d.getMonth()]} ${d.getFullYear()}`;
}

/** daysBetween remembering each date's local midnight: a whole list of
 * histories holds few distinct dates, and each parse builds a Date. */
function heldDaysBetween(): (from: string, to: string) => number | null {
  const held = new Map<string, number | null>();
  const time = (date: string) => {
    let t = held.get(date);
    if (t === undefined) {
      t = parseDate(date)?.getTime() ?? null;
      held.set(date, t);
    }
    return t;
  };
  return (from, to) => {
    const a = time(from);
    const b = time(to);
    return a === null || b === null ? null : wholeDays(a, b);
  };
}

const daysText = (n: number) => (n === 1 ? "1 day" : `${n} days`);

export interface HistoryLine {
  key: number;
  text: string;
}

/** The lines of one record's history (rows oldest first) at `now`: one per
 * row, "Applied → Screening · 10 Mar 2026 · 7 days in Applied" (the first
 * row "Created in Applied · 3 Mar 2026"), then the current stage's running
 * days, "Interview for 12 days". */
export function historyLines(rows: readonly StatusChange[], now: Date): HistoryLine[] {
  const lines: HistoryLine[] = [];
  let previous: StatusChange | undefined;
  for (const row of rows) {
    const parts = [
      row.from_status === null ? `Created in ${row.to_status}` : `${row.from_status} → ${row.to_status}`,
      longDate(row.changed_on),
    ];
    if (previous !== undefined && row.from_status !== null) {
      const days = daysBetween(previous.changed_on, row.changed_on);
      if (days !== null) parts.push(`${daysText(days)} in ${row.from_status}`);
    }
    lines.push({ key: row.id, text: parts.join(" · ") });
    previous = row;
  }
  if (previous !== undefined) {
    const days = daysBetween(previous.changed_on, dateText(now));
    if (days !== null) lines.push({ key: -1, text: `${previous.to_status} for ${daysText(days)}` });
  }
  return lines;
}

/** Rows grouped by record id, each group oldest first (the lists come
 * oldest first). */
export function byRecord<R extends StatusChange>(rows: readonly R[], idOf: (r: R) => number): Map<number, R[]> {
  const out = new Map<number, R[]>();
  for (const r of rows) {
    const id = idOf(r);
    const list = out.get(id);
    if (list === undefined) out.set(id, [r]);
    else list.push(r);
  }
  return out;
}

// --- "No reply" ---------------------------------------------------------

export const APPLICATION_SILENT_STATUSES: readonly string[] = ["Applied", "Screening"];
export const APPLICATION_SILENT_DAYS = 21;
export const LEAD_SILENT_STATUSES: readonly string[] = ["Contacted", "Proposal Sent"];
export const LEAD_SILENT_DAYS = 14;

/** The date of a record's last status change: its last-update date (the
 * backend sets it to the date of every change of status), else `fallback`. */
function lastChange(record: { last_update_date: JobApplication["last_update_date"] }, fallback: string): string {
  const d = text(record.last_update_date);
  return isDateText(d) ? d : fallback;
}

/** daysBetween(·, today), each date parsed once (see heldDaysBetween). */
function daysTo(today: string): (from: string) => number | null {
  const between = heldDaysBetween();
  return (from) => between(from, today);
}

/** The local date of a UTC time stamp, "" when unreadable. */
function localDateOf(stamp: string): string {
  const t = Date.parse(stamp);
  return Number.isNaN(t) ? "" : dateText(new Date(t));
}

/** Applications in Applied or Screening whose last status change and every
 * interview round (its date, or the day it was added when it has none, and
 * the day it was added when that is later) lie 21 days or more before
 * today: id → days since the latest of them. */
export function applicationsWithoutReply(
  apps: readonly JobApplication[],
  rounds: readonly InterviewRound[],
  now: Date,
): Map<number, number> {
  const today = dateText(now);
  const daysSince = daysTo(today);
  const latestRound = new Map<number, string>();
  for (const r of rounds) {
    const added = localDateOf(r.created_at);
    const dated = text(r.round_date);
    const day = isDateText(dated) && dated > added ? dated : added;
    const held = latestRound.get(r.job_application_id);
    if (held === undefined || day > held) latestRound.set(r.job_application_id, day);
  }
  const out = new Map<number, number>();
  for (const a of apps) {
    if (!APPLICATION_SILENT_STATUSES.includes(a.status)) continue;
    let last = lastChange(a, a.applied_date);
    const round = latestRound.get(a.id);
    if (round !== undefined && round > last) last = round;
    if (last > today) continue;
    const days = daysSince(last);
    if (days !== null && days >= APPLICATION_SILENT_DAYS) out.set(a.id, days);
  }
  return out;
}

/** Open leads in Contacted or Proposal Sent whose last status change lies
 * 14 days or more before today: id → days since it. */
export function leadsWithoutReply(leads: readonly Lead[], now: Date): Map<number, number> {
  const today = dateText(now);
  const daysSince = daysTo(today);
  const out = new Map<number, number>();
  for (const l of leads) {
    if (!LEAD_SILENT_STATUSES.includes(l.status)) continue;
    const last = lastChange(l, localDateOf(l.created_at));
    if (last > today) continue;
    const days = daysSince(last);
    if (days !== null && days >= LEAD_SILENT_DAYS) out.set(l.id, days);
  }
  return out;
}

// --- Pipeline figures ---------------------------------------------------

/** The median of the values: the middle one, or the mean of the two middle
 * ones for an even count; null for none. */
export function median(values: readonly number[]): number | null {
  if (values.length === 0) return null;
  const s = [...values].sort((a, b) => a - b);
  const mid = s.length >> 1;
  return s.length % 2 === 1 ? (s[mid] ?? 0) : ((s[mid - 1] ?? 0) + (s[mid] ?? 0)) / 2;
}

export interface ConversionStep {
  status: string;
  /** Records that reached this step. */
  reached: number;
  /** Records that reached the step before (for the first step: itself). */
  base: number;
  /** reached of base in whole percent; null when base is 0. */
  percent: number | null;
}

/** For each step of `chain`, the records that ever reached it among those
 * that reached the step before. A record reaches a step when any row of its
 * history went to that step or to a later one of the chain (a record moved
 * from Applied straight to Interview has passed Screening). */
export function stageConversion(histories: Iterable<readonly StatusChange[]>, chain: readonly string[]): ConversionStep[] {
  const reached = chain.map(() => 0);
  for (const rows of histories) {
    let depth = -1;
    for (const r of rows) depth = Math.max(depth, chain.indexOf(r.to_status));
    for (let i = 0; i <= depth; i++) reached[i] = (reached[i] ?? 0) + 1;
  }
  return chain.map((status, i) => {
    const count = reached[i] ?? 0;
    const base = i === 0 ? count : (reached[i - 1] ?? 0);
    return { status, reached: count, base, percent: base === 0 ? null : percent(count, base) };
  });
}

export interface StageTime {
  status: string;
  /** Median whole days of the finished stays; null when none finished. */
  median: number | null;
  /** Finished stays counted. */
  stays: number;
}

/** For each stage, the median days records spent in it before leaving it:
 * a stay runs from the row that entered the stage to the next row of the
 * record (the stage still running is not counted; a record that came back
 * to a stage counts each stay). */
export function timeInStage(histories: Iterable<readonly StatusChange[]>, stages: readonly string[]): StageTime[] {
  const stays = new Map<string, number[]>(stages.map((s) => [s, []]));
  const daysBetween = heldDaysBetween();
  for (const rows of histories) {
    for (let i = 0; i + 1 < rows.length; i++) {
      const enter = rows[i];
      const leave = rows[i + 1];
      if (enter === undefined || leave === undefined) continue;
      const list = stays.get(enter.to_status);
      if (list === undefined) continue;
      const days = daysBetween(enter.changed_on, leave.changed_on);
      if (days !== null) list.push(days);
    }
  }
  return stages.map((status) => {
    const list = stays.get(status) ?? [];
    return { status, median: median(list), stays: list.length };
  });
}

export interface SourceResponse {
  name: string;
  applications: number;
  responded: number;
  percent: number;
}

/** For each source platform (the six largest, then "Other"; "Unknown" for
 * none), its applications and the share that got an answer: whose history
 * holds a row to any status but Applied and Withdrawn. */
export function responseBySource(
  apps: readonly JobApplication[],
  histories: ReadonlyMap<number, readonly StatusChange[]>,
): SourceResponse[] {
  const nameOf = (a: JobApplication) => text(a.source_platform) || "Unknown";
  const groups = topGroups(apps, nameOf, 6);
  const shown = new Set(groups.map((g) => g.name));
  const responded = new Map<string, number>();
  for (const a of apps) {
    const rows = histories.get(a.id) ?? [];
    if (!rows.some((r) => r.to_status !== "Applied" && r.to_status !== "Withdrawn")) continue;
    const name = shown.has(nameOf(a)) ? nameOf(a) : "Other";
    responded.set(name, (responded.get(name) ?? 0) + 1);
  }
  // "Other" may also be a platform's own name; the two are counted together.
  return groups.map((g) => {
    const r = responded.get(g.name) ?? 0;
    return { name: g.name, applications: g.count, responded: r, percent: percent(r, g.count) };
  });
}

/** Median days from a lead's first history row to its first row to Won,
 * over the leads that were won; null when none was. */
export function timeToWin(histories: Iterable<readonly StatusChange[]>): { median: number | null; won: number } {
  const days: number[] = [];
  const daysBetween = heldDaysBetween();
  for (const rows of histories) {
    const first = rows[0];
    const won = rows.find((r) => r.to_status === "Won");
    if (first === undefined || won === undefined) continue;
    const d = daysBetween(first.changed_on, won.changed_on);
    if (d !== null) days.push(d);
  }
  return { median: median(days), won: days.length };
}

// --- The dashboards' history cards ----------------------------------------

export const APPLICATION_CHAIN = ["Applied", "Screening", "Interview", "Offer"] as const;
export const APPLICATION_TIMED_STAGES = ["Applied", "Screening", "Interview"] as const;
export const LEAD_CHAIN = ["Scraped", "Contacted", "Interested", "Proposal Sent", "Won"] as const;

export interface SilentApplication {
  application: JobApplication;
  days: number;
}

export interface JobHistoryFigures {
  conversion: ConversionStep[];
  stageTimes: StageTime[];
  sources: SourceResponse[];
  /** Flagged "No reply", longest silence first, then in list order. */
  noReply: SilentApplication[];
}

/** The jobs dashboard's history cards at the moment `now`. Histories of
 * applications no longer in the list are left out. */
export function jobHistoryFigures(
  apps: readonly JobApplication[],
  rounds: readonly InterviewRound[],
  changes: readonly (StatusChange & { job_application_id: number })[],
  now: Date,
): JobHistoryFigures {
  const all = byRecord(changes, (c) => c.job_application_id);
  const histories = new Map<number, StatusChange[]>();
  for (const a of apps) {
    const rows = all.get(a.id);
    if (rows !== undefined) histories.set(a.id, rows);
  }
  const silent = applicationsWithoutReply(apps, rounds, now);
  const noReply: SilentApplication[] = [];
  for (const a of apps) {
    const days = silent.get(a.id);
    if (days !== undefined) noReply.push({ application: a, days });
  }
  // Array.prototype.sort is stable.
  noReply.sort((x, y) => y.days - x.days);
  return {
    conversion: stageConversion(histories.values(), APPLICATION_CHAIN),
    stageTimes: timeInStage(histories.values(), APPLICATION_TIMED_STAGES),
    sources: responseBySource(apps, histories),
    noReply,
  };
}

export interface LeadHistoryFigures {
  timeToWin: { median: number | null; won: number };
  conversion: ConversionStep[];
}

/** The leads dashboard's history cards (leads no longer in the list left out). */
export function leadHistoryFigures(
  leads: readonly Lead[],
  changes: readonly (StatusChange & { lead_id: number })[],
): LeadHistoryFigures {
  const all = byRecord(changes, (c) => c.lead_id);
  const histories: StatusChange[][] = [];
  for (const l of leads) {
    const rows = all.get(l.id);
    if (rows !== undefined) histories.push(rows);
  }
  return { timeToWin: timeToWin(histories), conversion: stageConversion(histories, LEAD_CHAIN) };
}
