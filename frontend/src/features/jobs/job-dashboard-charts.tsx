// The four chart cards of the jobs dashboard.
import {
  Bar,
  BarChart,
  CartesianGrid,
  Cell,
  Line,
  LineChart,
  PolarAngleAxis,
  PolarGrid,
  RadialBar,
  RadialBarChart,
  Tooltip,
  XAxis,
  YAxis,
  useXAxisScale,
  useYAxisScale,
} from "recharts";
import { ChartContainer, ChartFigures, ChartTooltipContent, type ChartConfig } from "@/components/chart";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { weekRangeLabel, type WeekBucket } from "@/lib/dates";
import { statusToken } from "@/lib/vocabulary";
import type { JobFigures } from "./job-figures";

const applications: ChartConfig = { count: { label: "Applications", color: "var(--chart-1)" } };
const momentum: ChartConfig = { count: { label: "Applications", color: "var(--chart-2)" } };
const rateConfig: ChartConfig = { rate: { label: "Interview rate", color: "var(--chart-1)" } };

const axisTick = { fill: "var(--muted-foreground)" };

/** The count at the right end of each funnel bar. Placed through the chart's
 * scales rather than as bar labels: Recharts draws no label on a bar of
 * length 0, and those still show their "0". */
function BarEndLabels({ data }: { data: readonly { status: string; count: number }[] }) {
  const x = useXAxisScale();
  const y = useYAxisScale();
  if (!x || !y) return null;
  return (
    <g>
      {data.map((d) => {
        const px = x(d.count);
        const py = y(d.status, { position: "middle" });
        if (px === undefined || py === undefined || Number.isNaN(px) || Number.isNaN(py)) return null;
        return (
          <text
            key={d.status}
            className="bar-end-label"
            x={px + 6}
            y={py}
            dominantBaseline="central"
            fill="var(--foreground)"
            fontSize={13}
            fontWeight={600}
          >
            {d.count.toLocaleString("en-US")}
          </text>
        );
      })}
    </g>
  );
}

function FunnelCard({ figures }: { figures: JobFigures }) {
  const data = figures.funnel.map((f) => ({
    ...f,
    fill: `var(--status-${statusToken(f.status) ?? "applied"}-solid)`,
  }));
  return (
    <Card>
      <CardHeader>
        <CardTitle>Pipeline funnel</CardTitle>
      </CardHeader>
      <CardContent>
        <ChartContainer config={applications} height={220}>
          <BarChart data={data} layout="vertical" margin={{ left: 8, right: 24 }} accessibilityLayer={false}>
            <CartesianGrid horizontal={false} />
            <XAxis type="number" dataKey="count" hide allowDecimals={false} />
            <YAxis
              type="category"
              dataKey="status"
              width={80}
              axisLine={false}
              tickLine={false}
              tick={axisTick}
            />
            <Tooltip cursor={false} isAnimationActive={false} content={(p) => <ChartTooltipContent {...p} config={applications} />} />
            <Bar dataKey="count" radius={4} isAnimationActive={false}>
              {data.map((d) => (
                <Cell key={d.status} fill={d.fill} />
              ))}
            </Bar>
            <BarEndLabels data={data} />
          </BarChart>
        </ChartContainer>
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
  const data = weeks.map((w) => ({ weekLabel: w.weekLabel, weekEndLabel: w.weekEndLabel, count: w.count }));
  return (
    <Card>
      <CardHeader>
        <CardTitle>Momentum</CardTitle>
        <CardDescription>Applications per week (Mon–Sun)</CardDescription>
      </CardHeader>
      <CardContent>
        <ChartContainer config={momentum} height={220}>
          <LineChart data={data} margin={{ top: 12, left: 8, right: 8 }} accessibilityLayer={false}>
            <CartesianGrid vertical={false} />
            {/* Inset so the first and last labels are not cut at the edges; on a
                narrow card every other label gives way. */}
            <XAxis
              dataKey="weekLabel"
              axisLine={false}
              tickLine={false}
              tickMargin={8}
              tick={axisTick}
              padding={{ left: 14, right: 14 }}
              interval="equidistantPreserveStart"
            />
            <YAxis hide allowDecimals={false} />
            <Tooltip
              cursor={false}
              isAnimationActive={false}
              content={(p) => (
                <ChartTooltipContent {...p} config={momentum} title={(d) => weekRangeLabel(d as WeekBucket)} />
              )}
            />
            <Line
              type="monotone"
              dataKey="count"
              stroke="var(--color-count)"
              strokeWidth={2}
              dot={{ fill: "var(--color-count)", r: 3 }}
              isAnimationActive={false}
            />
          </LineChart>
        </ChartContainer>
        <ChartFigures
          caption="Applications per week, Monday to Sunday"
          columns={["Week", "Applications"]}
          rows={weeks.map((w) => [weekRangeLabel(w), w.count] as const)}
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
        <ChartContainer config={rateConfig} height={220} className="max-w-[220px]">
          <RadialBarChart
            data={[{ rate: rate.percent }]}
            startAngle={90}
            endAngle={-270}
            innerRadius={70}
            outerRadius={95}
            accessibilityLayer={false}
          >
            <PolarGrid
              gridType="circle"
              radialLines={false}
              stroke="none"
              polarRadius={[86, 74]}
              className="first:fill-muted last:fill-background"
            />
            <PolarAngleAxis type="number" domain={[0, 100]} tick={false} axisLine={false} />
            <RadialBar
              dataKey="rate"
              fill="var(--color-rate)"
              background={{ fill: "var(--border)" }}
              cornerRadius={10}
              isAnimationActive={false}
            />
            <text x="50%" y="50%" textAnchor="middle" dominantBaseline="central">
              <tspan x="50%" y="50%" className="fill-foreground text-4xl font-bold">
                {rate.percent}%
              </tspan>
              <tspan x="50%" dy={24 + 12} className="fill-muted-foreground text-sm">
                {rate.reached} of {rate.total}
              </tspan>
            </text>
          </RadialBarChart>
        </ChartContainer>
        <p className="sr-only">
          {rate.percent}%: {rate.reached} of {rate.total} applications reached Interview or Offer
        </p>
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
        <ChartContainer config={applications} height={240}>
          <BarChart data={cities} layout="vertical" margin={{ left: 8 }} accessibilityLayer={false}>
            <CartesianGrid horizontal={false} />
            <XAxis type="number" dataKey="count" hide allowDecimals={false} />
            <YAxis type="category" dataKey="name" width={110} axisLine={false} tickLine={false} tick={axisTick} />
            <Tooltip cursor={false} isAnimationActive={false} content={(p) => <ChartTooltipContent {...p} config={applications} />} />
            <Bar dataKey="count" fill="var(--color-count)" radius={4} isAnimationActive={false} />
          </BarChart>
        </ChartContainer>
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
