import { useVirtualizer } from "@tanstack/react-virtual";
import { lazy, Suspense, useEffect, useMemo, useRef, useState } from "react";
import { Counter, DashboardPlaceholder } from "@/components/dashboard-frame";
import { LoadFailure } from "@/components/load-failure";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { Skeleton } from "@/components/ui/skeleton";
import { afterNextFrame } from "@/lib/after-frame";
import { formatCount, perList } from "@/lib/figures";
import { jobHistoryFigures, type JobHistoryFigures } from "@/lib/history";
import { useAllApplicationHistories, useAllInterviewRounds, useJobApplications, useLeads } from "@/lib/queries";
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

/** The history figures of these lists. Held ones are returned at once; new
 * ones are counted in the task after the next frame, so that the cards above
 * are drawn first (on large lists the count takes a good part of a second).
 * Until then the figures counted last are returned, null at first. */
function useCountedAfterPaint(
  changes: readonly ApplicationStatusChange[] | undefined,
  apps: readonly JobApplication[],
  rounds: readonly InterviewRound[],
  today: number,
) {
  const held = changes === undefined ? undefined : cachedHistoryFigures.peek(changes, apps, rounds, today);
  const [counted, setCounted] = useState<JobHistoryFigures | null>(null);
  useEffect(() => {
    if (changes === undefined || held !== undefined) return;
    return afterNextFrame(() => setCounted(cachedHistoryFigures(changes, apps, rounds, today)));
  }, [changes, apps, rounds, today, held]);
  return held ?? counted;
}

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
  const figures = useCountedAfterPaint(changes.data, apps, rounds, today);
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

// One attention row: its button (38 px) and the 8 px gap below it.
const ATTENTION_ROW = 46;
const ATTENTION_ROWS_SHOWN = 10;

/** What needs attention, every item in order, in a box about ten rows tall
 * that scrolls; only the rows in view (and a few beyond) are built, so
 * thousands of items cost what ten do. The count is in the title. */
function AttentionCard({
  items,
  onItemClick,
}: {
  items: AttentionItem[];
  onItemClick: (a: JobApplication) => void;
}) {
  const boxRef = useRef<HTMLDivElement>(null);
  // No memoised component reads the virtualizer; it is used fresh on every render.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => boxRef.current,
    estimateSize: () => ATTENTION_ROW,
    overscan: 5,
  });
  const title = items.length === 0 ? "Needs attention" : `Needs attention · ${formatCount(items.length)}`;
  return (
    <Card>
      <CardHeader>
        <CardTitle>{title}</CardTitle>
      </CardHeader>
      <CardContent>
        {items.length === 0 ? (
          <p className="text-sm text-muted-foreground">Nothing needs attention right now.</p>
        ) : (
          <div
            ref={boxRef}
            data-slot="attention-box"
            className="overflow-y-auto"
            style={{ maxHeight: ATTENTION_ROWS_SHOWN * ATTENTION_ROW - 8 }}
          >
            <ul className="relative" style={{ height: virtualizer.getTotalSize() - 8 }}>
              {virtualizer.getVirtualItems().map((row) => {
                const item = items[row.index];
                if (item === undefined) return null;
                return (
                  <li
                    key={item.key}
                    className="absolute top-0 left-0 w-full"
                    style={{ height: ATTENTION_ROW - 8, transform: `translateY(${row.start}px)` }}
                  >
                    <button
                      type="button"
                      onClick={() => onItemClick(item.application)}
                      className="flex h-full w-full cursor-pointer items-center justify-between gap-3 rounded-md border bg-background px-3 text-left text-sm transition-colors outline-none hover:bg-accent focus-visible:ring-[3px] focus-visible:ring-ring/50 focus-visible:ring-inset"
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
                );
              })}
            </ul>
          </div>
        )}
      </CardContent>
    </Card>
  );
}

let figuresMarked = false;

/** Sets the performance mark "figures-drawn" once, after the frame that
 * first shows the counters and the charts: the start-up benchmark reads it. */
function MarkFiguresDrawn() {
  useEffect(() => {
    if (figuresMarked) return;
    figuresMarked = true;
    requestAnimationFrame(() => setTimeout(() => performance.mark("figures-drawn"), 0));
  }, []);
  return null;
}

/** Shown above the zeros while the database holds no record at all. */
function FirstRun({ onAddFirst, onImportLeads }: { onAddFirst: () => void; onImportLeads: () => void }) {
  return (
    <Card data-slot="first-run">
      <CardContent className="flex flex-wrap items-center justify-between gap-4">
        <div className="flex flex-col gap-1">
          <p className="font-medium">Nothing here yet</p>
          <p className="text-sm text-muted-foreground">
            Add the applications you sent, or import the freelance leads you collected.
          </p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Button onClick={onAddFirst}>Add your first application</Button>
          <Button variant="outline" onClick={onImportLeads}>
            Import leads
          </Button>
        </div>
      </CardContent>
    </Card>
  );
}

/** The jobs dashboard: counters, four charts and what needs attention in
 * the coming week; on an empty database, a call to add or import first. */
export function JobDashboard({
  onItemClick,
  onAddFirst,
  onImportLeads,
}: {
  onItemClick: (a: JobApplication) => void;
  /** Goes to the jobs table with the focus in its add row. */
  onAddFirst: () => void;
  /** Goes to the leads table. */
  onImportLeads: () => void;
}) {
  const apps = useJobApplications();
  const rounds = useAllInterviewRounds();
  const leads = useLeads();
  const empty = apps.data?.length === 0 && rounds.data?.length === 0 && leads.data?.length === 0;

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
        {empty && <FirstRun onAddFirst={onAddFirst} onImportLeads={onImportLeads} />}
        <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
          <Counter label="Active pipeline" value={figures.active} />
          <Counter label="Overdue actions" value={figures.overdue} alert={figures.overdue > 0} />
          <Counter label="Applications this week" value={figures.appliedThisWeek} />
          <Counter label="Interviews this week" value={figures.interviewsThisWeek} />
        </div>
        <JobDashboardCharts figures={figures} />
        <MarkFiguresDrawn />
        <AttentionCard items={figures.attention} onItemClick={onItemClick} />
        {apps.data && rounds.data && (
          <HistoryCards apps={apps.data} rounds={rounds.data} today={today} onItemClick={onItemClick} />
        )}
      </div>
    </Suspense>
  );
}
