// The four chart cards of the leads dashboard.
import {
  Bar,
  BarChart,
  CartesianGrid,
  Cell,
  Line,
  LineChart,
  Pie,
  PieChart,
  PolarAngleAxis,
  RadialBar,
  RadialBarChart,
  Tooltip,
  XAxis,
  YAxis,
} from "recharts";
import { ChartContainer, ChartFigures, ChartTooltipContent, type ChartConfig } from "@/components/chart";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { weekRangeLabel, type WeekBucket } from "@/lib/dates";
import type { LeadFigures } from "./lead-figures";

// Slice colours of the six statuses, in status order.
const PIPELINE_COLORS = ["var(--chart-1)", "var(--chart-2)", "var(--chart-3)", "var(--chart-4)", "var(--chart-5)", "var(--chart-2)"];

const pipelineConfig: ChartConfig = { count: { label: "Leads" } };
const trendConfig: ChartConfig = { count: { label: "New leads", color: "var(--chart-3)" } };
const categoryConfig: ChartConfig = { count: { label: "Leads", color: "var(--chart-4)" } };
const winConfig: ChartConfig = { rate: { label: "Win rate", color: "var(--chart-1)" } };

const axisTick = { fill: "var(--muted-foreground)" };

function Empty({ text }: { text: string }) {
  return <div className="flex h-[220px] items-center justify-center text-sm text-muted-foreground">{text}</div>;
}

function PipelineCard({ pipeline }: { pipeline: LeadFigures["pipeline"] }) {
  const data = pipeline
    .map((p, i) => ({ ...p, fill: PIPELINE_COLORS[i] ?? "var(--chart-1)" }))
    .filter((p) => p.count > 0);
  return (
    <Card>
      <CardHeader>
        <CardTitle>Pipeline by status</CardTitle>
      </CardHeader>
      <CardContent>
        {data.length === 0 ? (
          <Empty text="No leads yet." />
        ) : (
          <>
            <ChartContainer config={pipelineConfig} height={220}>
              <PieChart accessibilityLayer={false}>
                <Tooltip
                  isAnimationActive={false}
                  content={(p) => <ChartTooltipContent {...p} config={pipelineConfig} title={(d) => (d as { status: string }).status} />}
                />
                <Pie
                  data={data}
                  dataKey="count"
                  nameKey="status"
                  innerRadius={50}
                  outerRadius={80}
                  rootTabIndex={-1}
                  stroke="var(--card)"
                  strokeWidth={2}
                  isAnimationActive={false}
                >
                  {data.map((d) => (
                    <Cell key={d.status} fill={d.fill} />
                  ))}
                </Pie>
              </PieChart>
            </ChartContainer>
            <ul aria-hidden="true" className="mt-2 flex flex-wrap justify-center gap-x-4 gap-y-1 text-xs">
              {data.map((d) => (
                <li key={d.status} className="flex items-center gap-1.5">
                  <span className="size-2.5 shrink-0 rounded-[2px]" style={{ backgroundColor: d.fill }} />
                  {d.status}
                </li>
              ))}
            </ul>
            <ChartFigures
              caption="Leads by status"
              columns={["Status", "Leads"]}
              rows={data.map((d) => [d.status, d.count] as const)}
            />
          </>
        )}
      </CardContent>
    </Card>
  );
}

function TrendCard({ weeks }: { weeks: WeekBucket[] }) {
  const data = weeks.map((w) => ({ weekLabel: w.weekLabel, weekEndLabel: w.weekEndLabel, count: w.count }));
  return (
    <Card>
      <CardHeader>
        <CardTitle>New leads trend</CardTitle>
        <CardDescription>New leads per week (Mon–Sun)</CardDescription>
      </CardHeader>
      <CardContent>
        <ChartContainer config={trendConfig} height={220}>
          <LineChart data={data} margin={{ top: 12, left: 8, right: 8 }} accessibilityLayer={false}>
            <CartesianGrid vertical={false} />
            <XAxis dataKey="weekLabel" axisLine={false} tickLine={false} tickMargin={8} tick={axisTick} />
            <YAxis hide allowDecimals={false} />
            <Tooltip
              cursor={false}
              isAnimationActive={false}
              content={(p) => (
                <ChartTooltipContent {...p} config={trendConfig} title={(d) => weekRangeLabel(d as WeekBucket)} />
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
          caption="New leads per week, Monday to Sunday"
          columns={["Week", "New leads"]}
          rows={weeks.map((w) => [weekRangeLabel(w), w.count] as const)}
        />
      </CardContent>
    </Card>
  );
}

function CategoriesCard({ categories }: { categories: LeadFigures["categories"] }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Top categories</CardTitle>
      </CardHeader>
      <CardContent>
        {categories.length === 0 ? (
          <Empty text="No leads yet." />
        ) : (
          <>
            <ChartContainer config={categoryConfig} height={220}>
              <BarChart data={categories} layout="vertical" margin={{ left: 8, right: 8 }} accessibilityLayer={false}>
                <CartesianGrid horizontal={false} />
                <XAxis type="number" dataKey="count" hide allowDecimals={false} />
                <YAxis type="category" dataKey="name" width={100} axisLine={false} tickLine={false} tick={axisTick} />
                <Tooltip
                  cursor={false}
                  isAnimationActive={false}
                  content={(p) => <ChartTooltipContent {...p} config={categoryConfig} />}
                />
                <Bar dataKey="count" fill="var(--color-count)" radius={4} isAnimationActive={false} />
              </BarChart>
            </ChartContainer>
            <ChartFigures
              caption="Leads by category, largest first"
              columns={["Category", "Leads"]}
              rows={categories.map((c) => [c.name, c.count] as const)}
            />
          </>
        )}
      </CardContent>
    </Card>
  );
}

function WinRateCard({ win }: { win: LeadFigures["win"] }) {
  return (
    <Card>
      <CardHeader>
        <CardTitle>Win rate</CardTitle>
      </CardHeader>
      <CardContent className="flex justify-center">
        {win.won + win.lost === 0 ? (
          <Empty text="No closed deals yet." />
        ) : (
          <>
            <ChartContainer config={winConfig} height={220} className="max-w-[220px]">
              <RadialBarChart
                data={[{ rate: win.percent }]}
                startAngle={90}
                endAngle={-270}
                innerRadius="70%"
                outerRadius="100%"
                accessibilityLayer={false}
              >
                <PolarAngleAxis type="number" domain={[0, 100]} tick={false} axisLine={false} />
                <RadialBar
                  dataKey="rate"
                  fill="var(--color-rate)"
                  background={{ fill: "var(--muted)" }}
                  cornerRadius={10}
                  isAnimationActive={false}
                />
                <text x="50%" y="50%" textAnchor="middle" dominantBaseline="central">
                  <tspan x="50%" y="50%" className="fill-foreground text-4xl font-bold">
                    {win.percent}%
                  </tspan>
                  <tspan x="50%" dy={36} className="fill-muted-foreground text-sm">
                    {win.won} won · {win.lost} lost
                  </tspan>
                </text>
              </RadialBarChart>
            </ChartContainer>
            <p className="sr-only">
              Win rate {win.percent}%: {win.won} won · {win.lost} lost
            </p>
          </>
        )}
      </CardContent>
    </Card>
  );
}

/** The chart grid: one column, two from 48rem. */
export function LeadDashboardCharts({ figures }: { figures: LeadFigures }) {
  return (
    <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
      <PipelineCard pipeline={figures.pipeline} />
      <TrendCard weeks={figures.weeks} />
      <CategoriesCard categories={figures.categories} />
      <WinRateCard win={figures.win} />
    </div>
  );
}
