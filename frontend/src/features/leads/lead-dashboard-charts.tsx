// The four chart cards of the leads dashboard.
import { Cell, Pie, PieChart, Tooltip } from "recharts";
import { ChartContainer, ChartFigures, ChartTooltipContent, type ChartConfig } from "@/components/chart";
import { HorizontalBarChart, RingGauge, WeeklyLineChart, type Series } from "@/components/dashboard-charts";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import type { WeekBucket } from "@/lib/dates";
import type { LeadFigures } from "./lead-figures";

// Slice colours of the six statuses, in status order.
const PIPELINE_COLORS = ["var(--chart-1)", "var(--chart-2)", "var(--chart-3)", "var(--chart-4)", "var(--chart-5)", "var(--chart-2)"];

const pipelineConfig: ChartConfig = { count: { label: "Leads" } };
const newLeads: Series = { label: "New leads", color: "var(--chart-3)" };
const categoryLeads: Series = { label: "Leads", color: "var(--chart-4)" };
const winRate: Series = { label: "Win rate", color: "var(--chart-1)" };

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
  return (
    <Card>
      <CardHeader>
        <CardTitle>New leads trend</CardTitle>
        <CardDescription>New leads per week (Mon–Sun)</CardDescription>
      </CardHeader>
      <CardContent>
        <WeeklyLineChart
          weeks={weeks}
          series={newLeads}
          caption="New leads per week, Monday to Sunday"
          valueHeading="New leads"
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
            <HorizontalBarChart
              data={categories}
              nameKey="name"
              series={categoryLeads}
              height={220}
              nameWidth={100}
              margin={{ left: 8, right: 8 }}
            />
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
          <RingGauge
            percent={win.percent}
            series={winRate}
            size="full"
            detail={`${win.won} won · ${win.lost} lost`}
            spoken={`Win rate ${win.percent}%: ${win.won} won · ${win.lost} lost`}
          />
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
