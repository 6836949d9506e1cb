import { lazy, Suspense, useMemo } from "react";
import { Counter, DashboardPlaceholder } from "@/components/dashboard-frame";
import { LoadFailure } from "@/components/load-failure";
import { Badge } from "@/components/ui/badge";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { Skeleton } from "@/components/ui/skeleton";
import { perList } from "@/lib/figures";
import { jobHistoryFigures } from "@/lib/history";
import { useAllApplicationHistories, useAllInterviewRounds, useJobApplications } from "@/lib/queries";
import type { ApplicationStatusChange, InterviewRound, JobApplication } from "@/lib/records";
import { useToday } from "@/lib/use-today";
import { jobFigures, type AttentionItem } from "./job-figures";

// The charts (and Recharts with them) are a chunk of their own, so the live
// page starts without them. Its fetch starts as soon as this module runs,
// beside the lists'; the placeholder stands until both are there.
const charts = import("./job-dashboard-charts");
const JobDashboardCharts = lazy(() => charts.then((m) => ({ default: m.JobDashboardCharts })));
const historyCards = import("@/components/history-cards");
const ConversionCard = lazy(() => historyCards.then((m) => ({ default: m.ConversionCard })));
const StageTimeCard = lazy(() => historyCards.then((m) => ({ default: m.StageTimeCard })));
const SourceResponseCard = lazy(() => historyCards.then((m) => ({ default: m.SourceResponseCard })));
const NoReplyCard = lazy(() => historyCards.then((m) => ({ default: m.NoReplyCard })));

// Kept per cached list: coming back to the dashboard does not count large
// lists again.
const cachedFigures = perList(
  (apps: readonly JobApplication[], rounds: readonly InterviewRound[], today: number) =>
    jobFigures(apps, rounds, new Date(today)),
);

const cachedHistoryFigures = perList(
  (
    changes: readonly ApplicationStatusChange[],
    apps: readonly JobApplication[],
    rounds: readonly InterviewRound[],
    today: number,
  ) => jobHistoryFigures(apps, rounds, changes, new Date(today)),
);

/** The cards drawn from the status histories, below the others; they wait
 * for the histories alone, so the cards above never wait for them. */
function HistoryCards({
  apps,
  rounds,
  today,
  onItemClick,
}: {
  apps: readonly JobApplication[];
  rounds: readonly InterviewRound[];
  today: number;
  onItemClick: (a: JobApplication) => void;
}) {
  const changes = useAllApplicationHistories();
  const figures = useMemo(
    () => (changes.data ? cachedHistoryFigures(changes.data, apps, rounds, today) : null),
    [changes.data, apps, rounds, today],
  );
  if (changes.isError) return <LoadFailure title="Failed to load the status histories" error={changes.error} />;
  const placeholder = <Skeleton className="h-64 w-full" />;
  if (figures === null) return placeholder;
  return (
    <Suspense fallback={placeholder}>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        <ConversionCard steps={figures.conversion} description="Share that reached each stage from the one before" />
        <StageTimeCard stages={figures.stageTimes} />
        <SourceResponseCard sources={figures.sources} />
        <NoReplyCard items={figures.noReply} onItemClick={onItemClick} />
      </div>
    </Suspense>
  );
}

function AttentionCard({
  items,
  onItemClick,
}: {
  items: AttentionItem[];
  onItemClick: (a: JobApplication) => void;
}) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Needs attention</CardTitle>
      </CardHeader>
      <CardContent>
        {items.length === 0 ? (
          <p className="text-sm text-muted-foreground">Nothing needs attention right now.</p>
        ) : (
          <ul className="flex flex-col gap-2">
            {items.map((item) => (
              <li key={item.key}>
                <button
                  type="button"
                  onClick={() => onItemClick(item.application)}
                  className="flex w-full cursor-pointer items-center justify-between gap-3 rounded-md border bg-background px-3 py-2 text-left text-sm transition-colors outline-none hover:bg-accent focus-visible:ring-[3px] focus-visible:ring-ring/50"
                >
                  <span className="min-w-0 truncate">
                    <span className="font-medium">{item.application.company_name}</span>
                    <span className="text-muted-foreground"> — {item.label}</span>
                  </span>
                  <Badge variant={item.overdue ? "destructive" : "outline"} className="font-mono">
                    {item.overdue ? `Overdue ${item.date}` : item.date}
                  </Badge>
                </button>
              </li>
            ))}
          </ul>
        )}
      </CardContent>
    </Card>
  );
}

/** The jobs dashboard: counters, four charts and what needs attention in
 * the coming week. */
export function JobDashboard({ onItemClick }: { onItemClick: (a: JobApplication) => void }) {
  const apps = useJobApplications();
  const rounds = useAllInterviewRounds();

  // Today is part of the key: the figures move on at midnight even when
  // neither list changes.
  const today = useToday();
  const figures = useMemo(
    () => (apps.data && rounds.data ? cachedFigures(apps.data, rounds.data, today) : null),
    [apps.data, rounds.data, today],
  );

  if (apps.isError || rounds.isError) {
    return (
      <div className="mx-auto w-full max-w-[72rem] p-8">
        <LoadFailure title="Failed to load dashboard data" error={apps.isError ? apps.error : rounds.error} />
      </div>
    );
  }
  if (figures === null) return <DashboardPlaceholder list />;

  return (
    <Suspense fallback={<DashboardPlaceholder list />}>
      <div className="mx-auto flex w-full max-w-[72rem] flex-col gap-4 p-8">
        <h1 className="text-2xl font-semibold">Korvalo</h1>
        <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
          <Counter label="Active pipeline" value={figures.active} />
          <Counter label="Overdue actions" value={figures.overdue} alert={figures.overdue > 0} />
          <Counter label="Applications this week" value={figures.appliedThisWeek} />
          <Counter label="Interviews this week" value={figures.interviewsThisWeek} />
        </div>
        <JobDashboardCharts figures={figures} />
        <AttentionCard items={figures.attention} onItemClick={onItemClick} />
        {apps.data && rounds.data && (
          <HistoryCards apps={apps.data} rounds={rounds.data} today={today} onItemClick={onItemClick} />
        )}
      </div>
    </Suspense>
  );
}
