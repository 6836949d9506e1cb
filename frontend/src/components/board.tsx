import type { ReactNode } from "react";
import { Skeleton } from "@/components/ui/skeleton";
import { solidStatusClasses } from "@/components/status-badge";
import { cn } from "@/lib/utils";

export interface BoardColumn<T> {
  status: string;
  items: T[];
}

/** Status columns side by side, scrolling sideways when wider than the view. */
export function Board<T>({
  columns,
  kind,
  renderCard,
  banner,
}: {
  columns: BoardColumn<T>[];
  kind: "application" | "lead";
  renderCard: (item: T) => ReactNode;
  banner?: ReactNode;
}) {
  return (
    <div className="flex flex-col gap-3 p-8 select-none">
      {banner}
      <div className="flex gap-3 overflow-x-auto pb-2">
        {columns.map((c) => (
          <section
            key={c.status}
            aria-label={c.status}
            className="flex w-72 shrink-0 flex-col gap-2 rounded-lg border bg-muted/40 p-2"
          >
            <h2
              className={cn(
                "rounded-md px-2 py-1 text-xs font-semibold tracking-wider uppercase",
                solidStatusClasses(c.status, kind),
              )}
            >
              {c.status} · {c.items.length}
            </h2>
            <div className="flex max-h-[70vh] flex-col gap-2 overflow-y-auto">{c.items.map(renderCard)}</div>
          </section>
        ))}
      </div>
    </div>
  );
}

/** Six placeholder columns: a title block and two card blocks each. */
export function BoardPlaceholder() {
  return (
    <div className="flex gap-3 overflow-x-hidden p-8" aria-busy="true">
      {Array.from({ length: 6 }, (_, i) => (
        <div key={i} className="flex w-72 shrink-0 flex-col gap-2 rounded-lg border bg-muted/40 p-2">
          <Skeleton className="h-4 w-20" />
          <Skeleton className="h-20" />
          <Skeleton className="h-20" />
        </div>
      ))}
    </div>
  );
}
