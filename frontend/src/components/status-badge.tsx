import type { ComponentProps } from "react";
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
