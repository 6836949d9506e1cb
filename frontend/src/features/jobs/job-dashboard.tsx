import { useMemo } from "react";
import { LoadFailure } from "@/components/load-failure";
import { Badge } from "@/components/ui/badge";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { Skeleton } from "@/components/ui/skeleton";
import { addDays, isOverdue, parseDate, startOfDay, weekBuckets, weekStart } from "@/lib/dates";
import { text } from "@/lib/nullable";
import { useAllInterviewRounds, useJobApplications } from "@/lib/queries";
import type { InterviewRound, JobApplication } from "@/lib/records";
import { cn } from "@/lib/utils";
import { isActiveApplicationStatus } from "@/lib/vocabulary";

interface AttentionItem {
  key: string;
  application: JobApplication;
  label: string;
  date: string;
  overdue: boolean;
}

/** Next actions (overdue ones too) and interview rounds from today to seven
 * days ahead, earliest first; actions before rounds on the same day. */
function attentionItems(apps: JobApplication[], rounds: InterviewRound[], now: Date): AttentionItem[] {
  const today = startOfDay(now);
  const horizon = addDays(today, 7);
  const items: AttentionItem[] = [];
  for (const a of apps) {
    const date = text(a.next_action_date);
    const d = parseDate(date);
    if (d === null) continue;
    const overdue = d < today;
    if (overdue || d <= horizon)
      items.push({ key: `app-${a.id}`, application: a, label: a.position, date, overdue });
  }
  const byId = new Map(apps.map((a) => [a.id, a]));
  for (const r of rounds) {
    const date = text(r.round_date);
    const d = parseDate(date);
    const application = byId.get(r.job_application_id);
    if (d === null || application === undefined || d < today || d > horizon) continue;
    items.push({ key: `round-${r.id}`, application, label: r.round_type, date, overdue: false });
  }
  // Array.prototype.sort is stable.
  return items.sort((x, y) => (x.date < y.date ? -1 : x.date > y.date ? 1 : 0));
}

function DashboardPlaceholder() {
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
      <Skeleton className="h-32" />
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

/** The jobs dashboard: counters and what needs attention this week. */
export function JobDashboard({ onItemClick }: { onItemClick: (a: JobApplication) => void }) {
  const apps = useJobApplications();
  const rounds = useAllInterviewRounds();

  const figures = useMemo(() => {
    if (!apps.data || !rounds.data) return null;
    const now = new Date();
    const week = weekStart(now);
    const weekEnd = addDays(week, 7);
    return {
      active: apps.data.filter((a) => isActiveApplicationStatus(a.status)).length,
      overdue: apps.data.filter((a) => isOverdue(text(a.next_action_date), now)).length,
      thisWeek: weekBuckets(1, apps.data.map((a) => a.applied_date), now)[0]?.count ?? 0,
      interviews: rounds.data.filter((r) => {
        const d = parseDate(text(r.round_date));
        return d !== null && week <= d && d < weekEnd;
      }).length,
      items: attentionItems(apps.data, rounds.data, now),
    };
  }, [apps.data, rounds.data]);

  if (apps.isError || rounds.isError) {
    return (
      <div className="mx-auto w-full max-w-[72rem] p-8">
        <LoadFailure title="Failed to load dashboard data" error={apps.isError ? apps.error : rounds.error} />
      </div>
    );
  }
  if (figures === null) return <DashboardPlaceholder />;

  return (
    <div className="mx-auto flex w-full max-w-[72rem] flex-col gap-4 p-8">
      <h1 className="text-2xl font-semibold">Korvalo</h1>
      <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
        <Counter label="Active pipeline" value={figures.active} />
        <Counter label="Overdue actions" value={figures.overdue} alert={figures.overdue > 0} />
        <Counter label="Applications this week" value={figures.thisWeek} />
        <Counter label="Interviews this week" value={figures.interviews} />
      </div>
      <Card>
        <CardHeader>
          <CardTitle>Needs attention</CardTitle>
        </CardHeader>
        <CardContent>
          {figures.items.length === 0 ? (
            <p className="text-sm text-muted-foreground">Nothing needs attention right now.</p>
          ) : (
            <ul className="flex flex-col gap-2">
              {figures.items.map((item) => (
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
    </div>
  );
}
