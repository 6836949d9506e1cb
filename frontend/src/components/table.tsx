import { useVirtualizer } from "@tanstack/react-virtual";
import { InboxIcon, SearchIcon } from "lucide-react";
import { useLayoutEffect, useMemo, useRef, useState, type HTMLAttributes, type ReactNode } from "react";
import { Input } from "@/components/ui/input";
import { Skeleton } from "@/components/ui/skeleton";
import { Tooltip, TooltipContent, TooltipTrigger } from "@/components/ui/tooltip";
import { perList } from "@/lib/figures";
import type { SearchIndex } from "@/lib/search";
import { cn } from "@/lib/utils";

/** One column of a table grid: at least `minWidth` px, plus `share` parts
 * of the width left over; without a share exactly `minWidth` px. */
export interface GridColumn {
  heading?: string;
  minWidth: number;
  share?: number;
}

// Row padding (1rem each side) and the 0.5rem gaps, in px.
const ROW_PADDING = 32;
const GAP = 8;

/** The CSS grid template of the columns: each column gets its minimum plus
 * its share of the width left once every minimum and gap is taken (none
 * when the row is narrower; the row then scrolls sideways). */
export function gridTemplateColumns(cols: readonly GridColumn[]): string {
  const taken = cols.reduce((sum, c) => sum + c.minWidth, 0) + GAP * Math.max(0, cols.length - 1);
  const shares = cols.reduce((sum, c) => sum + (c.share ?? 0), 0);
  return cols
    .map((c) =>
      c.share === undefined || shares === 0
        ? `${c.minWidth}px`
        : `calc(${c.minWidth}px + max(0px, (100% - ${taken}px) * ${+(c.share / shares).toFixed(6)}))`,
    )
    .join(" ");
}

/** The narrowest a row can be: every column at its minimum, gaps and padding. */
export function minimumRowWidth(cols: readonly GridColumn[]): number {
  return cols.reduce((sum, c) => sum + c.minWidth, 0) + GAP * Math.max(0, cols.length - 1) + ROW_PADDING;
}

/** A div laying its children out on the table grid (0.5rem gaps, 1rem of
 * space left and right). The header row, the add row and the data rows all
 * use it, so their cells line up. */
export function TableGridRow({
  columns,
  className,
  children,
  style,
  ...props
}: { columns: readonly GridColumn[]; className?: string; children: ReactNode } & HTMLAttributes<HTMLDivElement>) {
  return (
    <div
      data-slot="table-grid-row"
      className={cn("grid items-center gap-2 px-4", className)}
      style={{ gridTemplateColumns: gridTemplateColumns(columns), ...style }}
      {...props}
    >
      {children}
    </div>
  );
}

/** The headings on a muted bar: small, upper-case, never wrapped. */
function HeaderRow({ columns }: { columns: readonly GridColumn[] }) {
  return (
    <TableGridRow
      columns={columns}
      role="presentation"
      className="h-9 border-b bg-muted text-xs font-medium tracking-wider whitespace-nowrap text-muted-foreground uppercase"
    >
      {columns.map((c, i) => (
        <span key={i} className="truncate">
          {c.heading ?? ""}
        </span>
      ))}
    </TableGridRow>
  );
}

/** A one-line text cut with an ellipsis; with `tooltip`, pointing at it
 * shows the whole text above it at once. */
export function EllipsisCell({ text, tooltip = false, className }: { text: string; tooltip?: boolean; className?: string }) {
  const cell = <span className={cn("block min-w-0 truncate", className)}>{text}</span>;
  if (!tooltip) return cell;
  return (
    <Tooltip>
      <TooltipTrigger asChild>{cell}</TooltipTrigger>
      <TooltipContent side="top">{text}</TooltipContent>
    </Tooltip>
  );
}

/** The mark of an empty cell. */
export const Dash = () => <span className="text-muted-foreground">—</span>;

/** The total and the count of every status, in the given order, zeros
 * included. */
// Kept per visible list: a switch back to a large table does not count it again.
const countByStatus = perList((rows: readonly { status: string }[]) => {
  const counts = new Map<string, number>();
  for (const r of rows) counts.set(r.status, (counts.get(r.status) ?? 0) + 1);
  return counts;
});

export function StatusSummary({
  statuses,
  visible,
}: {
  statuses: readonly string[];
  visible: readonly { status: string }[];
}) {
  const counts = countByStatus(visible);
  return (
    <p data-slot="status-summary" className="rounded-lg border bg-muted px-3 py-2 text-sm text-muted-foreground">
      <span className="font-medium text-foreground">{visible.length} total</span>
      {statuses.map((s) => (
        <span key={s}>
          {" "}
          · {counts.get(s) ?? 0} {s}
        </span>
      ))}
    </p>
  );
}

/** A centred block: an inbox icon in a small muted square, a title and a
 * description. */
export function TableEmptyState({ title, description }: { title: string; description: string }) {
  return (
    <div data-slot="table-empty" className="flex flex-col items-center gap-2 px-4 py-10 text-center">
      <div className="flex size-10 items-center justify-center rounded-md bg-muted text-muted-foreground">
        <InboxIcon className="size-5" aria-hidden="true" />
      </div>
      <p className="font-medium">{title}</p>
      <p className="text-sm text-muted-foreground">{description}</p>
    </div>
  );
}

export const TABLE_ROW_HEIGHT = 36;

/** What a table measured when last drawn, by its label: the size of its
 * scroll box and the height above its rows. A table shown again starts from
 * them, so that its first render already holds the rows in view; measuring
 * then finds nothing changed and asks for no second render. */
const lastLayout = new Map<string, { rect: { width: number; height: number }; top: number }>();

/** A windowed table: a bordered scroll box holding the header row, the
 * optional add row, the empty state (when `rows` is empty) and the data
 * rows, 36 px each, only those near the visible part built. Each row is a
 * button named by `rowName` calling `onRowClick`. */
export function DataTable<T>({
  columns,
  rows,
  rowKey,
  rowName,
  rowHint,
  renderCells,
  onRowClick,
  addRow,
  empty,
  label,
}: {
  columns: readonly GridColumn[];
  rows: readonly T[];
  rowKey: (row: T) => string | number;
  rowName: (row: T) => string;
  rowHint?: string;
  renderCells: (row: T) => ReactNode;
  onRowClick: (row: T) => void;
  addRow?: ReactNode;
  empty: ReactNode;
  /** The accessible name of the scroll box. */
  label: string;
}) {
  const boxRef = useRef<HTMLDivElement>(null);
  const topRef = useRef<HTMLDivElement>(null);
  // The rows start below the header, add row and empty state; their height
  // can change (an add row's error line), so it is watched.
  const [top, setTop] = useState(() => lastLayout.get(label)?.top ?? 0);
  useLayoutEffect(() => {
    const el = topRef.current;
    if (!el) return;
    setTop(el.offsetHeight);
    const observer = new ResizeObserver(() => setTop(el.offsetHeight));
    observer.observe(el);
    return () => observer.disconnect();
  }, []);

  // No memoised component reads the virtualizer; it is used fresh on every render.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => boxRef.current,
    estimateSize: () => TABLE_ROW_HEIGHT,
    overscan: 10,
    scrollMargin: top,
    initialRect: lastLayout.get(label)?.rect,
  });
  useLayoutEffect(() => {
    if (virtualizer.scrollRect) lastLayout.set(label, { rect: virtualizer.scrollRect, top });
  });

  return (
    <div
      ref={boxRef}
      data-slot="table-box"
      role="region"
      aria-label={label}
      // Reachable by keyboard for scrolling when it holds nothing focusable.
      tabIndex={rows.length === 0 && addRow === undefined ? 0 : undefined}
      className="max-h-[70vh] overflow-auto rounded-lg border outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50"
    >
      <div style={{ minWidth: minimumRowWidth(columns) }}>
        <div ref={topRef}>
          <HeaderRow columns={columns} />
          {addRow}
          {rows.length === 0 && empty}
        </div>
        <div className="relative" style={{ height: virtualizer.getTotalSize() }}>
          {virtualizer.getVirtualItems().map((item) => {
            const row = rows[item.index];
            if (row === undefined) return null;
            return (
              <button
                key={rowKey(row)}
                type="button"
                data-slot="table-row"
                aria-label={rowName(row)}
                title={rowHint}
                onClick={() => onRowClick(row)}
                className="absolute top-0 left-0 grid w-full cursor-pointer items-center gap-2 border-b px-4 text-left text-sm outline-none hover:bg-accent/60 focus-visible:bg-accent/60 focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-inset"
                style={{
                  height: TABLE_ROW_HEIGHT,
                  transform: `translateY(${item.start - virtualizer.options.scrollMargin}px)`,
                  gridTemplateColumns: gridTemplateColumns(columns),
                }}
              >
                {renderCells(row)}
              </button>
            );
          })}
        </div>
      </div>
    </div>
  );
}

/** The table's placeholder: heading block, a bar, five rows in a frame. */
export function TablePlaceholder() {
  return (
    <div className="mx-auto flex w-full max-w-[100rem] flex-col gap-4 p-8" aria-busy="true">
      <Skeleton className="h-8 w-40" />
      <Skeleton className="h-9 w-full" />
      <div className="flex flex-col gap-2 rounded-lg border p-2">
        {Array.from({ length: 5 }, (_, i) => (
          <Skeleton key={i} className="h-9" />
        ))}
      </div>
    </div>
  );
}

/** A table's search field; Escape clears it. */
export function TableSearch({
  value,
  onChange,
  placeholder,
}: {
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
}) {
  return (
    <div className="relative w-64">
      <SearchIcon
        className="pointer-events-none absolute top-1/2 left-2.5 size-4 -translate-y-1/2 text-muted-foreground"
        aria-hidden="true"
      />
      <Input
        data-slot="table-search"
        aria-label={placeholder.replace(/…$/, "")}
        placeholder={placeholder}
        value={value}
        onChange={(e) => onChange(e.target.value)}
        onKeyDown={(e) => {
          if (e.key === "Escape" && value !== "") {
            e.preventDefault();
            e.stopPropagation();
            onChange("");
          }
        }}
        className="pl-8"
      />
    </div>
  );
}

/** The rows that match `query`, in their order; all of them for a blank
 * query. The index is built from `list` on the first search and again only
 * when the list changes. */
export function useSearchFilter<T>(
  list: readonly T[] | undefined,
  rows: readonly T[],
  query: string,
  makeIndex: (list: readonly T[]) => SearchIndex<T>,
): readonly T[] {
  const index = useMemo(() => {
    let built: SearchIndex<T> | null = null;
    return () => (built ??= makeIndex(list ?? []));
  }, [list, makeIndex]);
  return useMemo(() => {
    if (query.trim() === "") return rows;
    const found = index().matches(query);
    return found ? rows.filter((r) => found.has(r)) : rows;
  }, [index, rows, query]);
}
