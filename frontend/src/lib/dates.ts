// Calendar-date rules shared by the views. A date text YYYY-MM-DD means
// local midnight at the start of that day; "today" is local midnight now.

const DAY_MS = 86_400_000;
const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** Local midnight of a YYYY-MM-DD text, or null when the text is not a real
 * calendar date (the backend stores dates unchecked). */
export function parseDate(text: string): Date | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const date = new Date(y, mo - 1, d);
  date.setFullYear(y); // years below 100 would otherwise map to 19xx
  if (date.getFullYear() !== y || date.getMonth() !== mo - 1 || date.getDate() !== d) return null;
  return date;
}

/** Local midnight at the start of the day of `now`. */
export function startOfDay(now: Date): Date {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate());
}

/** The local midnight `n` calendar days after `date` (DST-safe). */
export function addDays(date: Date, n: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + n);
}

/** Present and earlier than today. Empty or unreadable texts never are. */
export function isOverdue(text: string, now: Date = new Date()): boolean {
  const date = parseDate(text);
  return date !== null && date < startOfDay(now);
}

/** Whole days from the date to today, rounded, never below 0; null for an
 * empty or unreadable text. */
export function ageInDays(text: string, now: Date = new Date()): number | null {
  const date = parseDate(text);
  if (date === null) return null;
  return Math.max(0, Math.round((startOfDay(now).getTime() - date.getTime()) / DAY_MS));
}

/** Monday 00:00 of the week holding `date` (Sunday belongs to the week that
 * began six days before). */
export function weekStart(date: Date): Date {
  const back = (date.getDay() + 6) % 7;
  return addDays(startOfDay(date), -back);
}

/** "Mar 3": English abbreviated month, day without leading zero. */
export function shortLabel(date: Date): string {
  return `${MONTHS[date.getMonth()]} ${date.getDate()}`;
}

export interface WeekBucket {
  start: Date;
  end: Date;
  weekLabel: string;
  weekEndLabel: string;
  count: number;
}

/** `n` consecutive Monday weeks ending with the current one, oldest first,
 * each counting the dates (texts) that fall in it. */
export function weekBuckets(n: number, dates: readonly string[], now: Date = new Date()): WeekBucket[] {
  const current = weekStart(now);
  const buckets: WeekBucket[] = [];
  for (let i = n - 1; i >= 0; i--) {
    const start = addDays(current, -7 * i);
    const end = addDays(start, 7);
    buckets.push({
      start,
      end,
      weekLabel: shortLabel(start),
      weekEndLabel: shortLabel(addDays(start, 6)),
      count: 0,
    });
  }
  for (const text of dates) {
    const date = parseDate(text);
    if (date === null) continue;
    const bucket = buckets.find((b) => b.start <= date && date < b.end);
    if (bucket) bucket.count++;
  }
  return buckets;
}

/** "Mar 3 – Mar 9": the Monday and the Sunday of a bucket's week. */
export function weekRangeLabel(bucket: Pick<WeekBucket, "weekLabel" | "weekEndLabel">): string {
  return `${bucket.weekLabel} – ${bucket.weekEndLabel}`;
}
