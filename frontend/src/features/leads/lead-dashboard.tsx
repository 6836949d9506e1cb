import { lazy, Suspense, useMemo } from "react";
import { LoadFailure } from "@/components/load-failure";
import { Card, CardContent } from "@/components/ui/card";
import { Skeleton } from "@/components/ui/skeleton";
import { useLeads } from "@/lib/queries";
import type { Lead } from "@/lib/records";
import { useToday } from "@/lib/use-today";
import { cn } from "@/lib/utils";
import { leadFigures, type LeadFigures } from "./lead-figures";

// The charts (and Recharts with them) are a chunk of their own, so the live
// page starts without them. Its fetch starts as soon as this module runs,
// beside the lists'; the placeholder stands until both are there.
const charts = import("./lead-dashboard-charts");
const LeadDashboardCharts = lazy(() => charts.then((m) => ({ default: m.LeadDashboardCharts })));

function Placeholder() {
  return (
    <div className="mx-auto flex w-full max-w-[72rem] flex-col gap-4 p-8" aria-busy="true">
      <Skeleton className="h-8 w-40" />
      <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
        {Array.from({ length: 4 }, (_, i) => (
          <Skeleton key={i} className="h-20" />
        ))}
      </div>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        {Array.from({ length: 4 }, (_, i) => (
          <Skeleton key={i} className="h-[280px]" />
        ))}
      </div>
    </div>
  );
}

function Counter({ label, value, alert = false }: { label: string; value: number; alert?: boolean }) {
  return (
    <Card size="sm">
      <CardContent className="flex flex-col gap-1">
        <span className="text-xs font-medium tracking-wider text-muted-foreground uppercase">{label}</span>
        <span className={cn("text-3xl font-semibold tabular-nums", alert && "text-destructive")}>{value}</span>
      </CardContent>
    </Card>
  );
}

// The figures of the cached list, kept while that list is held: coming
// back to the dashboard does not count a large list again.
const figuresOf = new WeakMap<readonly Lead[], { today: number; figures: LeadFigures }>();

function cachedFigures(leads: readonly Lead[], today: number): LeadFigures {
  const held = figuresOf.get(leads);
  if (held?.today === today) return held.figures;
  const figures = leadFigures(leads, new Date(today));
  figuresOf.set(leads, { today, figures });
  return figures;
}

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
  if (figures === null) return <Placeholder />;

  return (
    <Suspense fallback={<Placeholder />}>
      <div className="mx-auto flex w-full max-w-[72rem] flex-col gap-4 p-8">
        <h1 className="text-2xl font-semibold">Leads</h1>
        <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
          <Counter label="Active pipeline" value={figures.active} />
          <Counter label="Hot leads" value={figures.hot} />
          <Counter label="New this week" value={figures.newThisWeek} />
          <Counter label="Overdue follow-ups" value={figures.overdue} alert={figures.overdue > 0} />
        </div>
        <LeadDashboardCharts figures={figures} />
      </div>
    </Suspense>
  );
}
