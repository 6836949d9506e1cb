// The figures of the leads dashboard, computed from the cached list and the
// moment "now" (only its local day matters).
import { dateText, isOverdueText, weekBuckets, type WeekBucket } from "@/lib/dates";
import { percent, topGroups, type Group } from "@/lib/figures";
import { text } from "@/lib/nullable";
import type { Lead } from "@/lib/records";
import { LEAD_STATUSES, isActiveLeadStatus } from "@/lib/vocabulary";

export const UNCATEGORIZED = "Uncategorized";

export interface LeadFigures {
  active: number;
  /** "Interested" or "Proposal Sent". */
  hot: number;
  /** Created (by UTC date) in the current week. */
  newThisWeek: number;
  overdue: number;
  /** Every status in order, with its count (zeros included). */
  pipeline: { status: (typeof LEAD_STATUSES)[number]; count: number }[];
  /** The current week and the seven before it, oldest first. */
  weeks: WeekBucket[];
  /** The six largest categories, largest first. */
  categories: Group[];
  win: { percent: number; won: number; lost: number };
}

/** The creation date of a lead as a date text: the UTC calendar date of
 * its time stamp, which is what the weekly count goes by. */
export const creationDate = (l: Lead): string => l.created_at.slice(0, 10);

/** Every figure of the leads dashboard at the moment `now`. */
export function leadFigures(leads: readonly Lead[], now: Date): LeadFigures {
  const today = dateText(now);
  const byStatus = new Map<string, number>();
  let active = 0;
  let overdue = 0;
  for (const l of leads) {
    byStatus.set(l.status, (byStatus.get(l.status) ?? 0) + 1);
    if (isActiveLeadStatus(l.status)) active++;
    if (isOverdueText(text(l.next_follow_up_date), today)) overdue++;
  }
  const count = (status: string) => byStatus.get(status) ?? 0;
  const weeks = weekBuckets(8, leads.map(creationDate), now);
  const won = count("Won");
  const lost = count("Lost");
  return {
    active,
    hot: count("Interested") + count("Proposal Sent"),
    newThisWeek: weeks[weeks.length - 1]?.count ?? 0,
    overdue,
    pipeline: LEAD_STATUSES.map((status) => ({ status, count: count(status) })),
    weeks,
    categories: topGroups(leads, (l) => text(l.category) || UNCATEGORIZED, Infinity).slice(0, 6),
    win: { percent: percent(won, won + lost), won, lost },
  };
}
