import type { ComponentProps } from "react";
import { Badge } from "@/components/ui/badge";
import { ageInDays, isOverdue } from "@/lib/dates";
import { cn } from "@/lib/utils";
import { leadStatusToken, statusToken } from "@/lib/vocabulary";

// Full class names, so the stylesheet build sees every one.
const SOLID: Record<string, string> = {
  applied: "bg-status-applied-solid",
  screening: "bg-status-screening-solid",
  interview: "bg-status-interview-solid",
  offer: "bg-status-offer-solid",
  rejected: "bg-status-rejected-solid",
  withdrawn: "bg-status-withdrawn-solid",
};

const LEAD_SOLID: Record<string, string> = {
  scraped: "bg-lead-status-scraped-solid",
  contacted: "bg-lead-status-contacted-solid",
  interested: "bg-lead-status-interested-solid",
  "proposal-sent": "bg-lead-status-proposal-sent-solid",
  won: "bg-lead-status-won-solid",
  lost: "bg-lead-status-lost-solid",
};

const MUTED = "border border-border bg-muted text-muted-foreground";

/** Solid colours of a status (white text on the status colour); a status
 * the page does not know gets the muted style. */
export function solidStatusClasses(status: string, kind: "application" | "lead"): string {
  const token = kind === "application" ? statusToken(status) : leadStatusToken(status);
  const bg = token === null ? undefined : (kind === "application" ? SOLID : LEAD_SOLID)[token];
  return bg === undefined ? MUTED : cn(bg, "text-white");
}

export function StatusBadge({
  status,
  kind,
  className,
  children,
  ...props
}: ComponentProps<"span"> & { status: string; kind: "application" | "lead" }) {
  return (
    <span
      data-slot="status-badge"
      className={cn(
        "inline-flex w-fit items-center rounded-md px-2 py-0.5 text-xs font-semibold whitespace-nowrap",
        solidStatusClasses(status, kind),
        className,
      )}
      {...props}
    >
      {children ?? status}
    </span>
  );
}

/** The status on its solid colours in small fixed-width letters, with the
 * age in days of `lastUpdate` ("Interview · 3d"); just the status when the
 * date is empty or unreadable. In a cell too narrow for it, the status name
 * is cut and the age stays whole. */
const ageText = (age: number) => ` · ${age}d`;

export function StatusAgeBadge({
  status,
  lastUpdate,
  kind,
  now,
}: {
  status: string;
  lastUpdate: string;
  kind: "application" | "lead";
  now?: Date;
}) {
  const age = ageInDays(lastUpdate, now);
  return (
    <StatusBadge status={status} kind={kind} className="max-w-full font-mono">
      {age === null ? (
        <span className="truncate">{status}</span>
      ) : (
        // Inline pieces, so the badge still reads as one line of text.
        <span className="min-w-0 overflow-hidden whitespace-nowrap">
          <span
            className="inline-block truncate align-bottom"
            style={{ maxWidth: `calc(100% - ${ageText(age).length}ch)` }}
          >
            {status}
          </span>
          {ageText(age)}
        </span>
      )}
    </StatusBadge>
  );
}

/** A due date: "Overdue <date>" in the destructive style when it is before
 * today, else the date in an outline badge. */
export function DueDateBadge({ date, now, className }: { date: string; now?: Date; className?: string }) {
  const overdue = isOverdue(date, now);
  return (
    <Badge variant={overdue ? "destructive" : "outline"} className={cn("rounded-md", className)}>
      {overdue ? `Overdue ${date}` : date}
    </Badge>
  );
}
