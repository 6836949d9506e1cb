import { lazy, Suspense, useMemo } from "react";
import { Counter, DashboardPlaceholder } from "@/components/dashboard-frame";
import { LoadFailure } from "@/components/load-failure";
import { Skeleton } from "@/components/ui/skeleton";
import { perList } from "@/lib/figures";
import { leadHistoryFigures } from "@/lib/history";
import { useAllLeadHistories, useLeads } from "@/lib/queries";
import type { Lead, LeadStatusChange } from "@/lib/records";
import { useToday } from "@/lib/use-today";
import { leadFigures } from "./lead-figures";

// The charts (and Recharts with them) are a chunk of their own, so the live
// page starts without them. Its fetch starts as soon as this module runs,
// beside the lists'; the placeholder stands until both are there.
const charts = import("./lead-dashboard-charts");
const LeadDashboardCharts = lazy(() => charts.then((m) => ({ default: m.LeadDashboardCharts })));
const historyCards = import("@/components/history-cards");
const ConversionCard = lazy(() => historyCards.then((m) => ({ default: m.ConversionCard })));
const TimeToWinCard = lazy(() => historyCards.then((m) => ({ default: m.TimeToWinCard })));

const cachedHistoryFigures = perList((changes: readonly LeadStatusChange[], leads: readonly Lead[]) =>
  leadHistoryFigures(leads, changes),
);

/** The cards drawn from the status histories, below the others. */
function HistoryCards({ leads }: { leads: readonly Lead[] }) {
  const changes = useAllLeadHistories();
  const figures = useMemo(() => (changes.data ? cachedHistoryFigures(changes.data, leads) : null), [changes.data, leads]);
  if (changes.isError) return <LoadFailure title="Failed to load the status histories" error={changes.error} />;
  const placeholder = <Skeleton className="h-48 w-full" />;
  if (figures === null) return placeholder;
  return (
    <Suspense fallback={placeholder}>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        <TimeToWinCard timeToWin={figures.timeToWin} />
        <ConversionCard steps={figures.conversion} description="Share of leads that reached each stage from the one before" />
      </div>
    </Suspense>
  );
}

// Kept per cached list: coming back to the dashboard does not count a large
// list again.
const cachedFigures = perList((leads: readonly Lead[], today: number) => leadFigures(leads, new Date(today)));

/** The leads dashboard: four counters and four charts over all leads,
 * whatever the active-only switch says. */
export function LeadDashboard() {
  const leads = useLeads();
  // Today is part of the key: the figures move on at midnight even when
  // the list does not change.
  const today = useToday();
  const figures = useMemo(() => (leads.data ? cachedFigures(leads.data, today) : null), [leads.data, today]);

  if (leads.isError) {
    return (
      <div className="mx-auto w-full max-w-[72rem] p-8">
        <LoadFailure title="Failed to load leads" error={leads.error} />
      </div>
    );
  }
  if (figures === null) return <DashboardPlaceholder />;

  return (
    <Suspense fallback={<DashboardPlaceholder />}>
      <div className="mx-auto flex w-full max-w-[72rem] flex-col gap-4 p-8">
        <h1 className="text-2xl font-semibold">Leads</h1>
        <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
          <Counter label="Active pipeline" value={figures.active} />
          <Counter label="Hot leads" value={figures.hot} />
          <Counter label="New this week" value={figures.newThisWeek} />
          <Counter label="Overdue follow-ups" value={figures.overdue} alert={figures.overdue > 0} />
        </div>
        <LeadDashboardCharts figures={figures} />
        {leads.data && <HistoryCards leads={leads.data} />}
      </div>
    </Suspense>
  );
}
