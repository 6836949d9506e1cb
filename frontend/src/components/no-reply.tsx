import { createContext, useContext, useMemo } from "react";
import { Badge } from "@/components/ui/badge";
import { applicationsWithoutReply, leadsWithoutReply } from "@/lib/history";
import { useAllInterviewRounds } from "@/lib/queries";
import type { JobApplication, Lead } from "@/lib/records";
import { useToday } from "@/lib/use-today";

/** The records flagged "No reply" in the view below: id → days of silence. */
export const NoReplyContext = createContext<ReadonlyMap<number, number>>(new Map());

/** The muted "No reply · 23d" badge of a flagged record; nothing otherwise. */
export function NoReplyBadge({ id }: { id: number }) {
  const days = useContext(NoReplyContext).get(id);
  if (days === undefined) return null;
  return (
    <Badge variant="outline" className="rounded-md font-mono text-muted-foreground" title={`No status change for ${days} days`}>
      No reply · {days}d
    </Badge>
  );
}

const NONE: ReadonlyMap<number, number> = new Map();

/** The applications flagged "No reply" today; none until the rounds are
 * there (a round resets the flag, so none is shown that may vanish). */
export function useApplicationsWithoutReply(apps: readonly JobApplication[] | undefined): ReadonlyMap<number, number> {
  const rounds = useAllInterviewRounds();
  const today = useToday();
  return useMemo(
    () => (apps && rounds.data ? applicationsWithoutReply(apps, rounds.data, new Date(today)) : NONE),
    [apps, rounds.data, today],
  );
}

/** The leads flagged "No reply" today. */
export function useLeadsWithoutReply(leads: readonly Lead[] | undefined): ReadonlyMap<number, number> {
  const today = useToday();
  return useMemo(() => (leads ? leadsWithoutReply(leads, new Date(today)) : NONE), [leads, today]);
}
