// The daily reminder: what is due today or overdue, as one desktop
// notification's text. Applications and rounds go by the jobs dashboard's
// "Needs attention" list (the same function, so the two cannot disagree);
// leads by the overdue rule of the leads dashboard, open leads only.
import { attentionItems } from "@/features/jobs/job-figures";
import { dateText, isDateText, isOverdueText } from "@/lib/dates";
import { text } from "@/lib/nullable";
import type { InterviewRound, JobApplication, Lead } from "@/lib/records";
import { isActiveLeadStatus } from "@/lib/vocabulary";

export interface DailyReminder {
  Title: string;
  Body: string;
}

/** The most lines the notification lists; the title counts them all. */
export const MAX_REMINDER_LINES = 3;

/** The reminder for the moment `now`, or null when nothing is due. */
export function dailyReminder(
  apps: readonly JobApplication[],
  rounds: readonly InterviewRound[],
  leads: readonly Lead[],
  now: Date,
): DailyReminder | null {
  const today = dateText(now);
  const lines: string[] = [];
  for (const item of attentionItems(apps, rounds, now)) {
    if (!item.overdue && item.date !== today) continue;
    const company = item.application.company_name;
    if (item.key.startsWith("round-")) lines.push(`Interview today: ${company} — ${item.label}`);
    else if (item.overdue) lines.push(`Overdue: ${company} — ${item.label}`);
    else lines.push(`Next action today: ${company} — ${item.label}`);
  }
  for (const l of leads) {
    const date = text(l.next_follow_up_date);
    if (!isActiveLeadStatus(l.status) || !isDateText(date)) continue;
    if (isOverdueText(date, today) || date === today) lines.push(`Follow up: ${l.business_name}`);
  }
  if (lines.length === 0) return null;
  const n = lines.length;
  return {
    Title: `${n} ${n === 1 ? "thing needs" : "things need"} attention today`,
    Body: lines.slice(0, MAX_REMINDER_LINES).join("\n"),
  };
}

/** Whether a check is due when the clock moves from `before` to `now`:
 * when 09:00 local time has been passed since, on any day. */
export function passedNine(before: Date, now: Date): boolean {
  const nine = new Date(now);
  nine.setHours(9, 0, 0, 0);
  if (nine > now) nine.setDate(nine.getDate() - 1);
  return before < nine && nine <= now;
}
