// The four chart cards of the jobs dashboard.
import { ChartFigures } from "@/components/chart";
import { HorizontalBarChart, RingGauge, WeeklyLineChart, type Series } from "@/components/dashboard-charts";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import type { WeekBucket } from "@/lib/dates";
import { applicationChartFill } from "@/lib/application-palette";
import type { JobFigures } from "./job-figures";

const applications: Series = { label: "Applications", color: "var(--chart-1)" };
const momentum: Series = { label: "Applications", color: "var(--chart-2)" };
const interviewRate: Series = { label: "Interview rate", color: "var(--chart-1)" };

function FunnelCard({ figures }: { figures: JobFigures }) {
  const data = figures.funnel.map((f) => ({
    ...f,
    fill: applicationChartFill(f.status),
  }));
  return (
    <Card>
      <CardHeader>
        <CardTitle>Pipeline funnel</CardTitle>
      </CardHeader>
      <CardContent>
        <HorizontalBarChart
          data={data}
          nameKey="status"
          series={applications}
          height={220}
          nameWidth={80}
          margin={{ left: 8, right: 24 }}
          endLabels
        />
        <ChartFigures
          caption="Applications by status"
          columns={["Status", "Applications"]}
          rows={[...figures.funnel.map((f) => [f.status, f.count] as const), ["Rejected", figures.rejected], ["Withdrawn", figures.withdrawn]]}
        />
        <p className="mt-2 text-sm text-muted-foreground">
          {figures.rejected} rejected · {figures.withdrawn} withdrawn
        </p>
      </CardContent>
    </Card>
  );
}

function MomentumCard({ weeks }: { weeks: WeekBucket[] }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Momentum</CardTitle>
        <CardDescription>Applications per week (Mon–Sun)</CardDescription>
      </CardHeader>
      <CardContent>
        <WeeklyLineChart
          weeks={weeks}
          series={momentum}
          axisInset={14}
          caption="Applications per week, Monday to Sunday"
          valueHeading="Applications"
        />
      </CardContent>
    </Card>
  );
}

function RateCard({ rate }: { rate: JobFigures["rate"] }) {
  return (
    <Card>
      <CardHeader className="items-center text-center">
        <CardTitle>Interview rate</CardTitle>
        <CardDescription>Applications that reached Interview or Offer</CardDescription>
      </CardHeader>
      <CardContent className="flex justify-center">
        <RingGauge
          percent={rate.percent}
          series={interviewRate}
          size="banded"
          detail={`${rate.reached} of ${rate.total}`}
          spoken={`${rate.percent}%: ${rate.reached} of ${rate.total} applications reached Interview or Offer`}
        />
      </CardContent>
    </Card>
  );
}

function CityCard({ cities }: { cities: JobFigures["cities"] }) {
  const first = cities[0];
  return (
    <Card>
      <CardHeader>
        <CardTitle>Applications by city</CardTitle>
        <CardDescription>Where the roles you're applying to are based</CardDescription>
      </CardHeader>
      <CardContent>
        <HorizontalBarChart
          data={cities}
          nameKey="name"
          series={applications}
          height={240}
          nameWidth={110}
          margin={{ left: 8 }}
        />
        <ChartFigures
          caption="Applications per city"
          columns={["City", "Applications"]}
          rows={cities.map((c) => [c.name, c.count] as const)}
        />
        {first && (
          <p className="mt-2 text-sm text-muted-foreground">
            {first.name} leads with {first.count} application{first.count === 1 ? "" : "s"}
          </p>
        )}
      </CardContent>
    </Card>
  );
}

/** The chart grid: one column, two from 48rem. */
export function JobDashboardCharts({ figures }: { figures: JobFigures }) {
  return (
    <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
      <FunnelCard figures={figures} />
      <MomentumCard weeks={figures.weeks} />
      <RateCard rate={figures.rate} />
      <CityCard cities={figures.cities} />
    </div>
  );
}
