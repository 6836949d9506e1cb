// The dashboards' cards drawn from the status histories: stage conversion,
// time in stage, response rate by source, No reply (jobs), time to win.
import { ChartFigures } from "@/components/chart";
import { HorizontalBarChart, type Series } from "@/components/dashboard-charts";
import { Badge } from "@/components/ui/badge";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import type { ConversionStep, SilentApplication, SourceResponse, StageTime } from "@/lib/history";
import type { JobApplication } from "@/lib/records";

const share: Series = { label: "Share (%)", color: "var(--chart-1)" };
const days: Series = { label: "Median days", color: "var(--chart-2)" };
const answered: Series = { label: "Answered (%)", color: "var(--chart-3)" };

const percentText = (p: number | null) => (p === null ? "—" : `${p} %`);
const daysText = (d: number | null) => (d === null ? "—" : `${Number.isInteger(d) ? d : d.toFixed(1)} d`);

function Empty({ text }: { text: string }) {
  return <p className="py-6 text-center text-sm text-muted-foreground">{text}</p>;
}

/** Each step's share of the records that reached the step before it. */
export function ConversionCard({ steps, description }: { steps: ConversionStep[]; description: string }) {
  const base = steps[0]?.reached ?? 0;
  const later = steps.slice(1);
  return (
    <Card>
      <CardHeader>
        <CardTitle>Stage conversion</CardTitle>
        <CardDescription>{description}</CardDescription>
      </CardHeader>
      <CardContent>
        {base === 0 ? (
          <Empty text="No history yet." />
        ) : (
          <>
            <HorizontalBarChart
              data={later.map((s) => ({ status: s.status, count: s.percent ?? 0 }))}
              nameKey="status"
              series={share}
              height={40 + 36 * later.length}
              nameWidth={110}
              margin={{ left: 8, right: 40 }}
              endLabels
            />
            <ChartFigures
              caption="Share that reached each stage among those that reached the one before"
              columns={["Stage", "Share"]}
              rows={later.map((s) => [s.status, `${percentText(s.percent)} (${s.reached} of ${s.base})`] as const)}
            />
            <p className="mt-2 text-sm text-muted-foreground" aria-hidden="true">
              {later.map((s) => `${s.status} ${percentText(s.percent)}`).join(" · ")} — from {base}
            </p>
          </>
        )}
      </CardContent>
    </Card>
  );
}

/** The median days spent in each stage before leaving it. */
export function StageTimeCard({ stages }: { stages: StageTime[] }) {
  const any = stages.some((s) => s.stays > 0);
  return (
    <Card>
      <CardHeader>
        <CardTitle>Time in stage</CardTitle>
        <CardDescription>Median days before leaving each stage</CardDescription>
      </CardHeader>
      <CardContent>
        {!any ? (
          <Empty text="No application has left a stage yet." />
        ) : (
          <>
            <HorizontalBarChart
              data={stages.map((s) => ({ status: s.status, count: s.median ?? 0 }))}
              nameKey="status"
              series={days}
              height={40 + 36 * stages.length}
              nameWidth={90}
              margin={{ left: 8, right: 40 }}
              endLabels
            />
            <ChartFigures
              caption="Median days in each stage before leaving it"
              columns={["Stage", "Median days"]}
              rows={stages.map((s) => [s.status, `${daysText(s.median)} (${s.stays} stays)`] as const)}
            />
          </>
        )}
      </CardContent>
    </Card>
  );
}

/** Per source platform: applications and the share that got an answer. */
export function SourceResponseCard({ sources }: { sources: SourceResponse[] }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Response rate by source</CardTitle>
        <CardDescription>Applications that left Applied for anything but Withdrawn</CardDescription>
      </CardHeader>
      <CardContent>
        {sources.length === 0 ? (
          <Empty text="No applications yet." />
        ) : (
          <>
            <HorizontalBarChart
              data={sources.map((s) => ({ name: s.name, count: s.percent }))}
              nameKey="name"
              series={answered}
              height={40 + 32 * sources.length}
              nameWidth={120}
              margin={{ left: 8, right: 40 }}
              endLabels
            />
            <ChartFigures
              caption="Share of applications answered, by source platform"
              columns={["Source", "Answered"]}
              rows={sources.map((s) => [s.name, `${s.percent} % (${s.responded} of ${s.applications})`] as const)}
            />
          </>
        )}
      </CardContent>
    </Card>
  );
}

// The card lists the longest silences; the rest are counted below them.
const NO_REPLY_SHOWN = 20;

/** The applications flagged No reply, longest silence first. */
export function NoReplyCard({
  items,
  onItemClick,
}: {
  items: SilentApplication[];
  onItemClick: (a: JobApplication) => void;
}) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>No reply</CardTitle>
        <CardDescription>Applied or Screening with no change and no round for 21 days or more</CardDescription>
      </CardHeader>
      <CardContent>
        {items.length === 0 ? (
          <p className="text-sm text-muted-foreground">Every application has moved recently.</p>
        ) : (
          <ul className="flex flex-col gap-2">
            {items.slice(0, NO_REPLY_SHOWN).map(({ application, days: d }) => (
              <li key={application.id}>
                <button
                  type="button"
                  onClick={() => onItemClick(application)}
                  className="flex w-full cursor-pointer items-center justify-between gap-3 rounded-md border bg-background px-3 py-2 text-left text-sm transition-colors outline-none hover:bg-accent focus-visible:ring-[3px] focus-visible:ring-ring/50"
                >
                  <span className="min-w-0 truncate">
                    <span className="font-medium">{application.company_name}</span>
                    <span className="text-muted-foreground"> — {application.position} · {application.status}</span>
                  </span>
                  <Badge variant="outline" className="font-mono text-muted-foreground">
                    No reply · {d}d
                  </Badge>
                </button>
              </li>
            ))}
            {items.length > NO_REPLY_SHOWN && (
              <li className="text-sm text-muted-foreground">and {items.length - NO_REPLY_SHOWN} more</li>
            )}
          </ul>
        )}
      </CardContent>
    </Card>
  );
}

/** The median days from a lead's creation to its first Won. */
export function TimeToWinCard({ timeToWin }: { timeToWin: { median: number | null; won: number } }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Time to win</CardTitle>
        <CardDescription>Median days from creation to Won</CardDescription>
      </CardHeader>
      <CardContent>
        <p className="text-3xl font-semibold tabular-nums">
          {timeToWin.median === null ? "—" : `${Number.isInteger(timeToWin.median) ? timeToWin.median : timeToWin.median.toFixed(1)} days`}
        </p>
        <p className="mt-1 text-sm text-muted-foreground">
          over {timeToWin.won} won lead{timeToWin.won === 1 ? "" : "s"}
        </p>
      </CardContent>
    </Card>
  );
}
