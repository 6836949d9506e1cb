// Calendar-date rules shared by the views. A date text YYYY-MM-DD means
// local midnight at the start of that day; "today" is local midnight now.

const DAY_MS = 86_400_000;
export const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** Local midnight of a YYYY-MM-DD text, or null when the text is not a real
 * calendar date (the backend stores dates unchecked). */
export function parseDate(text: string): Date | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  // setFullYear, as the constructor maps years below 100 to 19xx (and so
  // would refuse 0000-02-29).
  const date = new Date(2000, 0, 1);
  date.setFullYear(y, mo - 1, d);
  if (date.getFullYear() !== y || date.getMonth() !== mo - 1 || date.getDate() !== d) return null;
  return date;
}

const DIGIT_AT = [0, 1, 2, 3, 5, 6, 8, 9];
const THIRTY_DAYS = [4, 6, 9, 11];
const isDigit = (c: number) => c >= 48 && c <= 57;
const digits = (t: string, from: number, to: number) => {
  let n = 0;
  for (let i = from; i < to; i++) n = n * 10 + t.charCodeAt(i) - 48;
  return n;
};

/** Whether `text` is a real calendar date YYYY-MM-DD: exactly the texts
 * parseDate accepts, checked without building a Date (the dashboards test
 * tens of thousands of dates per drawing). */
export function isDateText(text: string): boolean {
  if (text.length !== 10 || text.charCodeAt(4) !== 45 || text.charCodeAt(7) !== 45) return false;
  for (const i of DIGIT_AT) if (!isDigit(text.charCodeAt(i))) return false;
  const y = digits(text, 0, 4);
  const m = digits(text, 5, 7);
  const d = digits(text, 8, 10);
  if (m < 1 || m > 12 || d < 1) return false;
  const leap = y % 4 === 0 && (y % 100 !== 0 || y % 400 === 0);
  const days = m === 2 ? (leap ? 29 : 28) : THIRTY_DAYS.includes(m) ? 30 : 31;
  return d <= days;
}

/** The YYYY-MM-DD text of the local day of `date`. For real date texts,
 * comparing texts orders them as their days do, so a text compared with
 * dateText(today) tells past, today and future apart. */
export function dateText(date: Date): string {
  const pad = (n: number, w: number) => String(n).padStart(w, "0");
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1, 2)}-${pad(date.getDate(), 2)}`;
}

/** Local midnight at the start of the day of `now`. */
export function startOfDay(now: Date): Date {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate());
}

/** The local midnight `n` calendar days after `date` (DST-safe). */
export function addDays(date: Date, n: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + n);
}

/** Whether a date is overdue: a real date text earlier than `today` (the
 * dateText of today). Empty or unreadable texts never are. The one rule
 * behind every "overdue" of the page; the figures pass today's text once
 * for a whole list. */
export function isOverdueText(text: string, today: string): boolean {
  return text < today && isDateText(text);
}

/** Present and earlier than today. Empty or unreadable texts never are. */
export function isOverdue(text: string, now: Date = new Date()): boolean {
  return isOverdueText(text, dateText(now));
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
  // Compared as texts: the figures run over whole lists at every drawing.
  const bounds = buckets.map((b) => dateText(b.start));
  const last = dateText(addDays(current, 7));
  for (const text of dates) {
    if (text < (bounds[0] ?? last) || text >= last || !isDateText(text)) continue;
    let i = bounds.length - 1;
    while (i > 0 && text < (bounds[i] ?? "")) i--;
    const bucket = buckets[i];
    if (bucket) bucket.count++;
  }
  return buckets;
}

/** "Mar 3 – Mar 9": the Monday and the Sunday of a bucket's week. */
export function weekRangeLabel(bucket: Pick<WeekBucket, "weekLabel" | "weekEndLabel">): string {
  return `${bucket.weekLabel} – ${bucket.weekEndLabel}`;
}
