// Snapshots of the database as the backups dialog shows them.
import { MONTHS } from "./dates";
import { formatCount } from "./figures";

/** One entry of ListBackups. */
export interface Backup {
  name: string;
  /** RFC 3339, UTC. */
  created_at: string;
  reason: "daily" | "before import" | "before restore" | "manual" | "unreadable";
  size: number;
  applications: number;
  rounds: number;
  leads: number;
}

const pad = (n: number) => String(n).padStart(2, "0");

/** "Dec 17, 2026, 14:05" in local time; the text itself when it is no time. */
export function backupDateLabel(createdAt: string): string {
  const d = new Date(createdAt);
  if (Number.isNaN(d.getTime())) return createdAt;
  return `${MONTHS[d.getMonth()]} ${d.getDate()}, ${d.getFullYear()}, ${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

/** Bytes in the largest unit that keeps a whole number before the point:
 * "512 B", "12.3 KB", "4.0 MB" (units of 1024). */
export function sizeLabel(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  const units = ["KB", "MB", "GB", "TB"];
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  return `${value.toFixed(1)} ${units[unit]}`;
}

const plural = (n: number, one: string, many: string) => `${formatCount(n)} ${n === 1 ? one : many}`;

/** "3 applications · 1 round · 0 leads". */
export function countsLabel(b: Pick<Backup, "applications" | "rounds" | "leads">): string {
  return [
    plural(b.applications, "application", "applications"),
    plural(b.rounds, "round", "rounds"),
    plural(b.leads, "lead", "leads"),
  ].join(" · ");
}

/** The reason as the list shows it. */
export function reasonLabel(reason: string): string {
  switch (reason) {
    case "daily":
      return "Daily";
    case "before import":
      return "Before import";
    case "before restore":
      return "Before restore";
    case "manual":
      return "Manual";
    default:
      return "Unreadable";
  }
}
