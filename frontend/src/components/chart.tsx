// One wrapper for every chart of the page: it maps series to colour tokens,
// styles the drawing (muted axis text, faint grid lines), draws the tooltip
// box and carries the figures as text for assistive technology.
import type { CSSProperties, ReactNode } from "react";
import { ResponsiveContainer, type TooltipContentProps } from "recharts";
import { formatCount } from "@/lib/figures";
import { cn } from "@/lib/utils";

/** Series by data key: the label shown in tooltips and the colour (a CSS
 * value, normally a token such as "var(--chart-2)"), which the chart reads
 * back as `var(--color-<key>)`. */
export type ChartConfig = Record<string, { label: string; color?: string }>;

/** The drawing area of a chart: fills its parent's width at `height` (a
 * number of pixels) and holds one Recharts chart. The drawing is hidden from
 * assistive technology; put a `ChartFigures` beside it. */
export function ChartContainer({
  config,
  height,
  className,
  children,
}: {
  config: ChartConfig;
  height: number;
  className?: string;
  children: ReactNode;
}) {
  const style: Record<string, string | number> = { height };
  for (const [key, series] of Object.entries(config)) if (series.color) style[`--color-${key}`] = series.color;
  return (
    <div
      data-slot="chart"
      aria-hidden="true"
      style={style as CSSProperties}
      className={cn(
        "w-full text-xs [&_.recharts-surface]:outline-none",
        "[&_.recharts-cartesian-axis-tick-value]:fill-muted-foreground",
        "[&_.recharts-cartesian-grid_line]:stroke-border/50",
        className,
      )}
    >
      <ResponsiveContainer width="100%" height="100%">
        {children}
      </ResponsiveContainer>
    </div>
  );
}

/** The tooltip box: an optional title line, then per series a colour marker,
 * the series label and its value right-aligned with thousands separators.
 * Pass it as `content` of a Recharts `Tooltip` (with `cursor={false}`: no
 * chart highlights the pointed column or row). */
export function ChartTooltipContent({
  active,
  payload,
  config,
  title,
}: Pick<TooltipContentProps, "active" | "payload"> & {
  config: ChartConfig;
  /** The title line for the pointed datum; none when absent. */
  title?: (datum: unknown) => string;
}) {
  if (!active || !payload || payload.length === 0) return null;
  const datum: unknown = payload[0]?.payload;
  return (
    <div className="grid min-w-32 gap-1.5 rounded-lg border bg-background px-2.5 py-1.5 text-xs shadow-xl">
      {title && <div className="font-medium">{title(datum)}</div>}
      {payload.map((item) => {
        const key = String(item.dataKey ?? item.name ?? "");
        const series = config[key];
        const fill = (item.payload as { fill?: unknown } | undefined)?.fill;
        const color = typeof fill === "string" ? fill : (series?.color ?? item.color);
        return (
          <div key={key} className="flex items-center gap-2">
            <span className="size-2.5 shrink-0 rounded-[2px]" style={{ backgroundColor: color }} />
            <span className="text-muted-foreground">{series?.label ?? key}</span>
            <span className="ml-auto pl-4 font-mono font-medium tabular-nums text-foreground">
              {typeof item.value === "number" ? formatCount(item.value) : String(item.value)}
            </span>
          </div>
        );
      })}
    </div>
  );
}

/** A chart's figures as a visually hidden table, read by screen readers in
 * place of the drawing. */
export function ChartFigures({
  caption,
  columns,
  rows,
}: {
  caption: string;
  columns: readonly [string, string];
  rows: readonly (readonly [string, number | string])[];
}) {
  return (
    <table className="sr-only">
      <caption>{caption}</caption>
      <thead>
        <tr>
          <th scope="col">{columns[0]}</th>
          <th scope="col">{columns[1]}</th>
        </tr>
      </thead>
      <tbody>
        {rows.map(([label, value], i) => (
          <tr key={i}>
            <th scope="row">{label}</th>
            <td>{typeof value === "number" ? formatCount(value) : value}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
