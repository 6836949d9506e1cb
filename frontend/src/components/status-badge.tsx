import type { ComponentProps } from "react";
import { Badge } from "@/components/ui/badge";
import { ageInDays, isOverdue } from "@/lib/dates";
import { cn } from "@/lib/utils";
import { APPLICATION_PALETTE } from "@/lib/application-palette";
import { LEAD_PALETTE } from "@/lib/lead-palette";

const PALETTES = { application: APPLICATION_PALETTE, lead: LEAD_PALETTE };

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
        PALETTES[kind].solid(status),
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
