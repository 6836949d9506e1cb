import { HourglassIcon } from "lucide-react";
import { createContext, useContext, useMemo, type ReactNode } from "react";
import { Badge } from "@/components/ui/badge";
import { cn } from "@/lib/utils";
import { perList } from "@/lib/figures";
import { applicationsWithoutReply, leadsWithoutReply } from "@/lib/history";
import { useAllInterviewRounds } from "@/lib/queries";
import type { InterviewRound, JobApplication, Lead } from "@/lib/records";
import { useToday } from "@/lib/use-today";

/** The records flagged "No reply" in the view below: id → days of silence. */
export const NoReplyContext = createContext<ReadonlyMap<number, number>>(new Map());

/** The muted "No reply · 23d" badge of a flagged record; nothing otherwise.
 * Compact, it shows an hourglass for the words (still read out and shown as
 * its tooltip), for the narrow name column of the tables. */
export function NoReplyBadge({ id, compact = false }: { id: number; compact?: boolean }) {
  const days = useContext(NoReplyContext).get(id);
  if (days === undefined) return null;
  return (
    <Badge
      variant="outline"
      className={cn("rounded-md font-mono text-muted-foreground", compact && "px-1.5")}
      title={`No reply · ${days}d: no status change for ${days} days`}
    >
      {compact && <HourglassIcon aria-hidden="true" />}
      <span className={cn(compact && "sr-only")}>No reply · </span>
      {days}d
    </Badge>
  );
}

/** A table cell's name with the compact No reply badge beside it. */
export function NameWithNoReply({ id, children }: { id: number; children: ReactNode }) {
  return (
    <span className="flex min-w-0 items-center gap-1">
      {children}
      <NoReplyBadge id={id} compact />
    </span>
  );
}

const NONE: ReadonlyMap<number, number> = new Map();

// Kept per cached list: switching between the views over one list does not
// date every record again.
const cachedApplications = perList(
  (apps: readonly JobApplication[], rounds: readonly InterviewRound[], today: number) =>
    applicationsWithoutReply(apps, rounds, new Date(today)),
);
const cachedLeads = perList((leads: readonly Lead[], today: number) => leadsWithoutReply(leads, new Date(today)));

/** The applications flagged "No reply" today; none until the rounds are
 * there (a round resets the flag, so none is shown that may vanish). */
export function useApplicationsWithoutReply(apps: readonly JobApplication[] | undefined): ReadonlyMap<number, number> {
  const rounds = useAllInterviewRounds();
  const today = useToday();
  return useMemo(
    () => (apps && rounds.data ? cachedApplications(apps, rounds.data, today) : NONE),
    [apps, rounds.data, today],
  );
}

/** The leads flagged "No reply" today. */
export function useLeadsWithoutReply(leads: readonly Lead[] | undefined): ReadonlyMap<number, number> {
  const today = useToday();
  return useMemo(() => (leads ? cachedLeads(leads, today) : NONE), [leads, today]);
}
