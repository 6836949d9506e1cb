// The parts both dashboards draw around their charts: the counters and the
// placeholder shown while the lists or the chart chunk load.
import { Card, CardContent } from "@/components/ui/card";
import { Skeleton } from "@/components/ui/skeleton";
import { cn } from "@/lib/utils";

/** A counter card: a small upper-case label over a large figure, in the
 * destructive colour when `alert` is on. */
export function Counter({ label, value, alert = false }: { label: string; value: number; alert?: boolean }) {
  return (
    <Card size="sm">
      <CardContent className="flex flex-col gap-1">
        <span className="text-xs font-medium tracking-wider text-muted-foreground uppercase">{label}</span>
        <span className={cn("text-3xl font-semibold tabular-nums", alert && "text-destructive")}>{value}</span>
      </CardContent>
    </Card>
  );
}

/** The dashboard's shape in grey: a title, four counters, four charts and,
 * with `list`, a block for the list under the charts. */
export function DashboardPlaceholder({ list = false }: { list?: boolean }) {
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
      {list && <Skeleton className="h-32" />}
    </div>
  );
}
