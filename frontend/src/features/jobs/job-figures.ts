// The figures of the jobs dashboard, computed from the two cached lists and
// the moment "now" (only its local day matters). Dates are compared as
// YYYY-MM-DD texts against the texts of today and the week's bounds, which
// orders real dates as their local midnights do without building a Date per
// record.
import { addDays, dateText, isDateText, isOverdueText, startOfDay, weekBuckets, weekStart, type WeekBucket } from "@/lib/dates";
import { percent, topGroups, type Group } from "@/lib/figures";
import { text } from "@/lib/nullable";
import type { InterviewRound, JobApplication } from "@/lib/records";
import { isActiveApplicationStatus } from "@/lib/vocabulary";

/** The statuses of the funnel, top to bottom. */
export const FUNNEL_STATUSES = ["Applied", "Screening", "Interview", "Offer"] as const;

export interface AttentionItem {
  key: string;
  application: JobApplication;
  label: string;
  date: string;
  overdue: boolean;
}

export interface JobFigures {
  active: number;
  overdue: number;
  /** Applications applied in the current week. */
  appliedThisWeek: number;
  /** Interview rounds (of any application) dated in the current week. */
  interviewsThisWeek: number;
  funnel: { status: (typeof FUNNEL_STATUSES)[number]; count: number }[];
  rejected: number;
  withdrawn: number;
  /** The current week and the seven before it, oldest first. */
  weeks: WeekBucket[];
  rate: { percent: number; reached: number; total: number };
  cities: Group[];
  attention: AttentionItem[];
}

/** Next actions (overdue ones of any status too) and interview rounds of
 * known applications from today to seven days ahead, by date text; on equal
 * dates actions come before rounds, each in list order. */
export function attentionItems(
  apps: readonly JobApplication[],
  rounds: readonly InterviewRound[],
  now: Date,
): AttentionItem[] {
  const today = dateText(now);
  const horizon = dateText(addDays(startOfDay(now), 7));
  const items: AttentionItem[] = [];
  for (const a of apps) {
    const date = text(a.next_action_date);
    if (date > horizon || !isDateText(date)) continue;
    items.push({ key: `app-${a.id}`, application: a, label: a.position, date, overdue: isOverdueText(date, today) });
  }
  let byId: Map<number, JobApplication> | undefined;
  for (const r of rounds) {
    const date = text(r.round_date);
    if (date < today || date > horizon || !isDateText(date)) continue;
    byId ??= new Map(apps.map((a) => [a.id, a]));
    const application = byId.get(r.job_application_id);
    if (application === undefined) continue;
    items.push({ key: `round-${r.id}`, application, label: r.round_type, date, overdue: false });
  }
  // Array.prototype.sort is stable.
  return items.sort((x, y) => (x.date < y.date ? -1 : x.date > y.date ? 1 : 0));
}

/** Every figure of the jobs dashboard at the moment `now`. */
export function jobFigures(apps: readonly JobApplication[], rounds: readonly InterviewRound[], now: Date): JobFigures {
  const today = dateText(now);
  const byStatus = new Map<string, number>();
  let active = 0;
  let overdue = 0;
  for (const a of apps) {
    byStatus.set(a.status, (byStatus.get(a.status) ?? 0) + 1);
    if (isActiveApplicationStatus(a.status)) active++;
    if (isOverdueText(text(a.next_action_date), today)) overdue++;
  }
  const count = (status: string) => byStatus.get(status) ?? 0;

  const weeks = weekBuckets(8, apps.map((a) => a.applied_date), now);
  const weekBegin = dateText(weekStart(now));
  const weekEnd = dateText(addDays(weekStart(now), 7));
  let interviewsThisWeek = 0;
  for (const r of rounds) {
    const date = text(r.round_date);
    if (weekBegin <= date && date < weekEnd && isDateText(date)) interviewsThisWeek++;
  }

  const reached = count("Interview") + count("Offer");
  return {
    active,
    overdue,
    appliedThisWeek: weeks[weeks.length - 1]?.count ?? 0,
    interviewsThisWeek,
    funnel: FUNNEL_STATUSES.map((status) => ({ status, count: count(status) })),
    rejected: count("Rejected"),
    withdrawn: count("Withdrawn"),
    weeks,
    rate: { percent: percent(reached, apps.length), reached, total: apps.length },
    cities: topGroups(apps, (a) => text(a.city) || "Unspecified", 6),
    attention: attentionItems(apps, rounds, now),
  };
}
