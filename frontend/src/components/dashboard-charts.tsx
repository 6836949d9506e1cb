// The chart shapes the dashboards share: a weekly line, horizontal bars and a
// ring gauge. Each takes its data, series colour, sizes and texts; the cards
// around them stay with the dashboards.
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
import { weekRangeLabel, type WeekBucket } from "@/lib/dates";
import { formatCount } from "@/lib/figures";

const axisTick = { fill: "var(--muted-foreground)" };

/** A series: its tooltip label and colour token, e.g. "var(--chart-2)". */
export interface Series {
  label: string;
  color: string;
}

/** Counts per week as a line with dots, week labels underneath, the week's
 * date range as tooltip title, and the figures as a hidden table. */
export function WeeklyLineChart({
  weeks,
  series,
  height = 220,
  axisInset,
  caption,
  valueHeading,
}: {
  weeks: readonly WeekBucket[];
  series: Series;
  height?: number;
  /** Pixels kept free at both ends of the week axis, so the first and last
   * labels are not cut at the edges; with it, every other label gives way on
   * a narrow card. */
  axisInset?: number;
  /** Caption of the figures table. */
  caption: string;
  /** Heading of the figures table's count column. */
  valueHeading: string;
}) {
  const config: ChartConfig = { count: series };
  const data = weeks.map((w) => ({ weekLabel: w.weekLabel, weekEndLabel: w.weekEndLabel, count: w.count }));
  const inset =
    axisInset === undefined
      ? {}
      : { padding: { left: axisInset, right: axisInset }, interval: "equidistantPreserveStart" as const };
  return (
    <>
      <ChartContainer config={config} height={height}>
        <LineChart data={data} margin={{ top: 12, left: 8, right: 8 }} accessibilityLayer={false}>
          <CartesianGrid vertical={false} />
          <XAxis dataKey="weekLabel" axisLine={false} tickLine={false} tickMargin={8} tick={axisTick} {...inset} />
          <YAxis hide allowDecimals={false} />
          <Tooltip
            cursor={false}
            isAnimationActive={false}
            content={(p) => <ChartTooltipContent {...p} config={config} title={(d) => weekRangeLabel(d as WeekBucket)} />}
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
        caption={caption}
        columns={["Week", valueHeading]}
        rows={weeks.map((w) => [weekRangeLabel(w), w.count] as const)}
      />
    </>
  );
}

/** A bar of `HorizontalBarChart`; `fill` gives it its own colour. */
export type BarDatum = { count: number; fill?: string };

const END_LABEL_FONT = { size: 13, weight: 600 } as const;
const END_LABEL_GAP = 6;

let measureContext: CanvasRenderingContext2D | null | undefined;

/** The drawn width of `text` in the bar-end labels' font: measured on a
 * canvas in the page's own font, else estimated generously (no canvas). */
export function endLabelWidth(text: string): number {
  if (measureContext === undefined) {
    try {
      measureContext = document.createElement("canvas").getContext("2d");
    } catch {
      measureContext = null;
    }
  }
  if (!measureContext) return text.length * END_LABEL_FONT.size * 0.7;
  const family = getComputedStyle(document.body).fontFamily || "sans-serif";
  measureContext.font = `${END_LABEL_FONT.weight} ${END_LABEL_FONT.size}px ${family}`;
  return measureContext.measureText(text).width;
}

/** The right margin that keeps every bar-end count whole: the widest
 * label, its gap from the bar and a few pixels for rounding. */
export function endLabelsMargin(data: readonly BarDatum[]): number {
  const widest = Math.max(0, ...data.map((d) => endLabelWidth(formatCount(d.count))));
  return Math.ceil(END_LABEL_GAP + widest + 4);
}

/** The count at the right end of each bar. Placed through the chart's scales
 * rather than as bar labels: Recharts draws no label on a bar of length 0,
 * and those still show their "0". */
function BarEndLabels<T extends BarDatum>({ data, nameKey }: { data: readonly T[]; nameKey: keyof T & string }) {
  const x = useXAxisScale();
  const y = useYAxisScale();
  if (!x || !y) return null;
  return (
    <g>
      {data.map((d) => {
        const name = String(d[nameKey]);
        const px = x(d.count);
        const py = y(name, { position: "middle" });
        if (px === undefined || py === undefined || Number.isNaN(px) || Number.isNaN(py)) return null;
        return (
          <text
            key={name}
            className="bar-end-label"
            x={px + END_LABEL_GAP}
            y={py}
            dominantBaseline="central"
            fill="var(--foreground)"
            fontSize={END_LABEL_FONT.size}
            fontWeight={END_LABEL_FONT.weight}
          >
            {formatCount(d.count)}
          </text>
        );
      })}
    </g>
  );
}

/** Counts as horizontal rounded bars, names in a band at the left, no value
 * axis, vertical grid lines only and a tooltip without title. Bars take the
 * series colour unless every datum brings its own `fill`. The drawing only:
 * put the figures beside it. */
export function HorizontalBarChart<T extends BarDatum>({
  data,
  nameKey,
  series,
  height,
  nameWidth,
  margin,
  endLabels = false,
}: {
  data: readonly T[];
  /** The key of each datum's name, shown in the band and unique per bar. */
  nameKey: keyof T & string;
  series: Series;
  height: number;
  /** Width of the name band in pixels. */
  nameWidth: number;
  margin: { left?: number; right?: number };
  /** Writes each bar's count at its end; the right margin grows to the
   * widest count, so that none is cut. */
  endLabels?: boolean;
}) {
  const config: ChartConfig = { count: series };
  const right = endLabels ? Math.max(margin.right ?? 0, endLabelsMargin(data)) : margin.right;
  const ownColours = data.length > 0 && data.every((d) => d.fill !== undefined);
  return (
    <ChartContainer config={config} height={height}>
      <BarChart data={data as T[]} layout="vertical" margin={{ ...margin, right }} accessibilityLayer={false}>
        <CartesianGrid horizontal={false} />
        <XAxis type="number" dataKey="count" hide allowDecimals={false} />
        <YAxis type="category" dataKey={nameKey as string} width={nameWidth} axisLine={false} tickLine={false} tick={axisTick} />
        <Tooltip cursor={false} isAnimationActive={false} content={(p) => <ChartTooltipContent {...p} config={config} />} />
        {ownColours ? (
          <Bar dataKey="count" radius={4} isAnimationActive={false}>
            {data.map((d) => (
              <Cell key={String(d[nameKey])} fill={d.fill} />
            ))}
          </Bar>
        ) : (
          <Bar dataKey="count" fill="var(--color-count)" radius={4} isAnimationActive={false} />
        )}
        {endLabels && <BarEndLabels data={data} nameKey={nameKey} />}
      </BarChart>
    </ChartContainer>
  );
}

// The ring's two sizes in a 220 px drawing: "banded" a 25 px ring on the
// border colour over a muted band; "full" a ring from 70 % of the drawing to
// its edge on the muted colour.
const RING_SIZES = {
  banded: { innerRadius: 70, outerRadius: 95, trackColor: "var(--border)", band: [86, 74], detailOffset: 24 },
  full: { innerRadius: "70%", outerRadius: "100%", trackColor: "var(--muted)", band: undefined, detailOffset: 36 },
} as const;

/** A percentage as a ring filled clockwise from the top with rounded ends
 * over a track, the figure and a second line in the centre, and a sentence
 * for assistive technology in place of the drawing. */
export function RingGauge({
  percent,
  series,
  size,
  detail,
  spoken,
}: {
  percent: number;
  series: Series;
  size: keyof typeof RING_SIZES;
  /** The smaller line under the percentage. */
  detail: string;
  /** What screen readers read in place of the drawing. */
  spoken: string;
}) {
  const { innerRadius, outerRadius, trackColor, band: rings, detailOffset } = RING_SIZES[size];
  const config: ChartConfig = { rate: series };
  return (
    <>
      <ChartContainer config={config} height={220} className="max-w-[220px]">
        <RadialBarChart
          data={[{ rate: percent }]}
          startAngle={90}
          endAngle={-270}
          innerRadius={innerRadius}
          outerRadius={outerRadius}
          accessibilityLayer={false}
        >
          {rings && (
            <PolarGrid
              gridType="circle"
              radialLines={false}
              stroke="none"
              polarRadius={[...rings]}
              className="first:fill-muted last:fill-background"
            />
          )}
          <PolarAngleAxis type="number" domain={[0, 100]} tick={false} axisLine={false} />
          <RadialBar
            dataKey="rate"
            fill="var(--color-rate)"
            background={{ fill: trackColor }}
            cornerRadius={10}
            isAnimationActive={false}
          />
          <text x="50%" y="50%" textAnchor="middle" dominantBaseline="central">
            <tspan x="50%" y="50%" className="fill-foreground text-4xl font-bold">
              {percent}%
            </tspan>
            <tspan x="50%" dy={detailOffset} className="fill-muted-foreground text-sm">
              {detail}
            </tspan>
          </text>
        </RadialBarChart>
      </ChartContainer>
      <p className="sr-only">{spoken}</p>
    </>
  );
}
