import {
  DndContext,
  DragOverlay,
  MouseSensor,
  TouchSensor,
  useDraggable,
  useDroppable,
  useSensor,
  useSensors,
  type Announcements,
  type DragEndEvent,
  type DragStartEvent,
  type UniqueIdentifier,
} from "@dnd-kit/core";
import { useVirtualizer, type VirtualItem } from "@tanstack/react-virtual";
import { ArrowRightLeftIcon, InfoIcon, XIcon } from "lucide-react";
import { memo, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { Alert, AlertAction, AlertDescription } from "@/components/ui/alert";
import { Button } from "@/components/ui/button";
import {
  DropdownMenu,
  DropdownMenuContent,
  DropdownMenuItem,
  DropdownMenuLabel,
  DropdownMenuTrigger,
} from "@/components/ui/dropdown-menu";
import { Skeleton } from "@/components/ui/skeleton";
import { toast } from "sonner";
import type { StatusPalette } from "@/lib/palette";
import { cn } from "@/lib/utils";
import { columnUnderPointerOrMostOverlapped, dropTarget, sameRecord } from "./board-rules";

/** What a feature tells the board about its records: their statuses,
 * colours, names and card content. */
export interface BoardSpec<T> {
  /** The columns, in order. */
  statuses: readonly string[];
  id: (item: T) => number;
  status: (item: T) => string;
  /** A short name of the record for the move button and announcements. */
  name: (item: T) => string;
  /** The status colours of column heads, cards and a dragged card. */
  palette: StatusPalette;
  /** The card's content. */
  renderCard: (item: T) => ReactNode;
}

/** The tip banner's state; dismissing it is for good. */
export interface BoardTip {
  dismissed: boolean;
  onDismiss: () => void;
}

interface Column<T> {
  status: string;
  items: T[];
}

// The columns kept per list and spec while the list is held: a switch back
// to the board does not group a large list again.
const heldColumns = new WeakMap<object, { spec: object; columns: readonly Column<unknown>[] }>();

function columnsOf<T>(items: readonly T[], spec: BoardSpec<T>): readonly Column<T>[] {
  const held = heldColumns.get(items);
  if (held?.spec === spec) return held.columns as readonly Column<T>[];
  const byStatus = new Map<string, T[]>(spec.statuses.map((s) => [s, []]));
  for (const item of items) byStatus.get(spec.status(item))?.push(item);
  const columns = spec.statuses.map((status) => ({ status, items: byStatus.get(status) ?? [] }));
  heldColumns.set(items, { spec, columns });
  return columns;
}

const TIP = "Tip: drag cards between columns to update status.";

/** How long a move's toast offers its undo. */
const UNDO_MS = 10_000;

// A drag starts after 5 px of movement or a 200 ms hold (the sensor starts
// strictly past its distance, hence just under 5); a touch after a 250 ms
// hold with at most 5 px of movement.
const MOUSE_ACTIVATION = { distance: 4.99, delay: 200, tolerance: Number.POSITIVE_INFINITY };
const TOUCH_ACTIVATION = { delay: 250, tolerance: 5 };

/** A kanban board: one column per status holding the items with that
 * status in list order. Cards open with a click, Enter or Space; dragging
 * a card to another column, or choosing a column in its move menu, calls
 * `onMove`; once it succeeded, a toast offers to undo it for ten seconds
 * (another `onMove`, back to the earlier status). The board never moves a card itself: it shows the new status
 * once `items` carries it. */
export function Board<T>({
  spec,
  items,
  onCardClick,
  onMove,
  tip,
}: {
  spec: BoardSpec<T>;
  items: readonly T[];
  onCardClick: (item: T) => void;
  /** Sends the status change; a rejection is the caller's to have shown (or not). */
  onMove: (item: T, status: string) => Promise<unknown>;
  tip: BoardTip;
}) {
  const sensors = useSensors(
    useSensor(MouseSensor, { activationConstraint: MOUSE_ACTIVATION }),
    useSensor(TouchSensor, { activationConstraint: TOUCH_ACTIVATION }),
  );
  const [active, setActive] = useState<T | null>(null);
  const [announcement, setAnnouncement] = useState("");
  const [focusId, setFocusId] = useState<number | null>(null);
  const clearFocusId = useCallback(() => setFocusId(null), []);

  const columns = useMemo(() => columnsOf(items, spec), [items, spec]);

  const find = (id: UniqueIdentifier) => items.find((i) => spec.id(i) === id);
  const announcements: Announcements = {
    onDragStart: ({ active: a }) => {
      const item = find(a.id);
      return item === undefined ? undefined : `Picked up ${spec.name(item)}.`;
    },
    onDragOver: ({ over }) => (over ? `Over ${String(over.id)}.` : undefined),
    onDragEnd: ({ active: a, over }) => {
      const item = find(a.id);
      if (item === undefined) return undefined;
      return typeof over?.id === "string" ? `Dropped ${spec.name(item)} on ${over.id}.` : `Dropped ${spec.name(item)}.`;
    },
    onDragCancel: () => "Drag cancelled.",
  };

  // The list as last drawn, for an undo that comes seconds later.
  const itemsRef = useRef(items);
  useEffect(() => {
    itemsRef.current = items;
  }, [items]);
  const offerUndo = useCallback(
    (item: T, status: string) => {
      const earlier = spec.status(item);
      const name = spec.name(item);
      toast(`Moved ${name} to ${status}`, {
        description: `Undo moves it back to ${earlier}; that is a status change too, so its last update date becomes today.`,
        duration: UNDO_MS,
        action: {
          label: "Undo",
          onClick: () => {
            // The record as it is now (it may have been edited since), with its earlier status.
            const now = itemsRef.current.find((i) => spec.id(i) === spec.id(item)) ?? item;
            onMove(now, earlier).then(
              () => setAnnouncement(`Moved ${name} back to ${earlier}.`),
              () => toast.error(`Could not move ${name} back to ${earlier}`),
            );
          },
        },
      });
    },
    [onMove, spec],
  );

  const handleDragStart = (e: DragStartEvent) => setActive(find(e.active.id) ?? null);
  const handleDragEnd = (e: DragEndEvent) => {
    const target = dropTarget(spec, items, e.active.id, e.over?.id);
    // A failed drop shows nothing; the card stays where the list says. The
    // call goes out before the board redraws for the end of the drag.
    if (target) onMove(target.item, target.status).then(() => offerUndo(target.item, target.status), () => undefined);
    setActive(null);
  };

  const moveFromMenu = useCallback(
    (item: T, status: string) => {
      const name = spec.name(item);
      onMove(item, status).then(
        () => {
          setAnnouncement(`Moved ${name} to ${status}.`);
          setFocusId(spec.id(item));
          offerUndo(item, status);
        },
        () => setAnnouncement(`Could not move ${name} to ${status}.`),
      );
    },
    [onMove, spec, offerUndo],
  );

  return (
    <div className="flex flex-col gap-3 p-8 select-none">
      {!tip.dismissed && (
        <Alert data-slot="board-tip" role="note" className="pr-12">
          <InfoIcon />
          <AlertDescription className="text-foreground">{TIP}</AlertDescription>
          <AlertAction>
            <Button variant="ghost" size="icon-sm" aria-label="Dismiss tip" onClick={tip.onDismiss}>
              <XIcon />
            </Button>
          </AlertAction>
        </Alert>
      )}
      <DndContext
        sensors={sensors}
        collisionDetection={columnUnderPointerOrMostOverlapped}
        onDragStart={handleDragStart}
        onDragEnd={handleDragEnd}
        onDragCancel={() => setActive(null)}
        accessibility={{
          announcements,
          screenReaderInstructions: {
            draggable: "Drag with the pointer to another column, or use the card's move button.",
          },
        }}
      >
        <div
          role="group"
          aria-label="Columns"
          // Reachable by keyboard for scrolling sideways when no card is there to focus.
          tabIndex={items.length === 0 ? 0 : undefined}
          className="flex gap-3 overflow-x-auto pb-2 outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50"
        >
          {columns.map((c) => (
            <BoardColumn
              key={c.status}
              status={c.status}
              items={c.items}
              spec={spec}
              onCardClick={onCardClick}
              onMoveFromMenu={moveFromMenu}
              focusId={focusId}
              onFocused={clearFocusId}
            />
          ))}
        </div>
        <DragOverlay dropAnimation={null}>
          {active !== null && (
            <div
              className={cn(
                "cursor-grabbing rounded-md opacity-50 ring-2 ring-offset-2 ring-offset-background",
                spec.palette.ring(spec.status(active)),
              )}
            >
              <CardFrame spec={spec} item={active} />
            </div>
          )}
        </DragOverlay>
      </DndContext>
      <div aria-live="polite" role="status" className="sr-only">
        {announcement}
      </div>
    </div>
  );
}

// The card heights a column measured, per column list while the list is held:
// a column drawn again for the same list starts from them, so its first
// measurements agree with its layout and do not make the virtualizer lay
// out tens of thousands of cards again.
const heldSizes = new WeakMap<object, Map<number | string | bigint, number>>();

function initialMeasurements(items: object): VirtualItem[] {
  const sizes = heldSizes.get(items);
  if (sizes === undefined) return [];
  return Array.from(sizes, ([key, size]) => ({ key, size, index: -1, start: 0, end: size, lane: 0 }));
}

// The key function of a column list, held while the list is: the virtualizer
// lays out every item again (calling it for each) whenever the function
// changes, and a column drawn again for the same list keeps its function.
// The ids are read once; a layout of tens of thousands of cards then only
// looks them up.
const heldKeys = new WeakMap<object, { spec: object; key: (i: number) => number }>();

function keyFunctionOf<T>(items: readonly T[], spec: BoardSpec<T>): (i: number) => number {
  const held = heldKeys.get(items);
  if (held?.spec === spec) return held.key;
  const ids = Float64Array.from(items, (item) => spec.id(item));
  const key = (i: number) => ids[i] ?? i;
  heldKeys.set(items, { spec, key });
  return key;
}

// Memoised: the start and end of a drag redraw the board, not every column.
const BoardColumn = memo(BoardColumnView) as typeof BoardColumnView;

function BoardColumnView<T>({
  status,
  items,
  spec,
  onCardClick,
  onMoveFromMenu,
  focusId,
  onFocused,
}: {
  status: string;
  items: readonly T[];
  spec: BoardSpec<T>;
  onCardClick: (item: T) => void;
  onMoveFromMenu: (item: T, status: string) => void;
  focusId: number | null;
  onFocused: () => void;
}) {
  const { setNodeRef, isOver } = useDroppable({ id: status });
  const scrollRef = useRef<HTMLDivElement>(null);
  const getItemKey = keyFunctionOf(items, spec);
  const [initialSizes] = useState(() => initialMeasurements(items));
  // No memoised component reads the virtualizer; it is used fresh on every render.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => 100,
    overscan: 5,
    gap: 8,
    getItemKey,
    initialMeasurementsCache: initialSizes,
  });
  // The virtualizer's own size cache, live: it fills as cards are measured.
  useEffect(() => {
    heldSizes.set(items, virtualizer.itemSizeCache);
  }, [items, virtualizer]);

  const day = new Date().toDateString();

  // A card moved from its menu gets the focus back in its new column.
  const focusIndex = focusId === null ? -1 : items.findIndex((i) => spec.id(i) === focusId);
  useEffect(() => {
    if (focusIndex < 0) return;
    virtualizer.scrollToIndex(focusIndex);
    const frame = requestAnimationFrame(() => {
      scrollRef.current?.querySelector<HTMLElement>(`[data-card-id="${String(focusId)}"]`)?.focus();
      onFocused();
    });
    return () => cancelAnimationFrame(frame);
  }, [focusIndex, focusId, virtualizer, onFocused]);

  return (
    <section
      ref={setNodeRef}
      aria-label={status}
      data-slot="board-column"
      data-over={isOver}
      className={cn(
        "flex w-72 shrink-0 flex-col gap-2 self-start rounded-lg border bg-muted/40 p-2",
        isOver && "border-primary bg-muted",
      )}
    >
      <h2
        className={cn("rounded-md px-2 py-1 text-xs font-semibold tracking-wider uppercase", spec.palette.solid(status))}
      >
        {status} · {items.length}
      </h2>
      <div ref={scrollRef} className="-mx-1 max-h-[70vh] overflow-y-auto px-1 py-1">
        <div className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
          {virtualizer.getVirtualItems().map((v) => {
            const item = items[v.index];
            if (item === undefined) return null;
            return (
              <div
                key={v.key}
                ref={virtualizer.measureElement}
                data-index={v.index}
                className="absolute top-0 left-0 w-full"
                style={{ transform: `translateY(${v.start}px)` }}
              >
                <BoardCard
                  item={item}
                  spec={spec}
                  onCardClick={onCardClick}
                  onMoveFromMenu={onMoveFromMenu}
                  day={day}
                />
              </div>
            );
          })}
        </div>
      </div>
    </section>
  );
}

/** The card's look: a rounded frame with a tinted left edge and background. */
const CARD_FRAME = "flex w-full flex-col gap-1.5 rounded-md border border-l-[6px] p-3 text-left text-sm";

function CardFrame<T>({ spec, item }: { spec: BoardSpec<T>; item: T }) {
  return (
    <div className={cn(CARD_FRAME, spec.palette.tint(spec.status(item)))}>
      {spec.renderCard(item)}
    </div>
  );
}

/** A card: the drag handle around its content. The handle follows every
 * drag (it reads the drag context); the content is drawn again only when
 * its record's values, the board's callbacks or the day change. */
function BoardCard<T>({
  item,
  spec,
  onCardClick,
  onMoveFromMenu,
  day,
}: {
  item: T;
  spec: BoardSpec<T>;
  onCardClick: (item: T) => void;
  onMoveFromMenu: (item: T, status: string) => void;
  day: string;
}) {
  const { setNodeRef, listeners, isDragging } = useDraggable({ id: spec.id(item) });
  return (
    <div
      ref={setNodeRef}
      {...listeners}
      data-slot="board-card"
      className={cn("group relative touch-none select-none [-webkit-user-drag:none]", isDragging && "invisible")}
    >
      <CardContent item={item} spec={spec} onCardClick={onCardClick} onMoveFromMenu={onMoveFromMenu} day={day} />
    </div>
  );
}

interface CardContentProps<T> {
  item: T;
  spec: BoardSpec<T>;
  onCardClick: (item: T) => void;
  onMoveFromMenu: (item: T, status: string) => void;
  /** The local day the card is drawn on: a due date turns overdue with it. */
  day: string;
}

const CardContent = memo(
  CardContentView,
  (prev, next) =>
    prev.spec === next.spec &&
    prev.onCardClick === next.onCardClick &&
    prev.onMoveFromMenu === next.onMoveFromMenu &&
    prev.day === next.day &&
    sameRecord(prev.item, next.item),
) as typeof CardContentView;

function CardContentView<T>({ item, spec, onCardClick, onMoveFromMenu }: CardContentProps<T>) {
  const id = spec.id(item);
  const status = spec.status(item);
  const others = spec.statuses.filter((s) => s !== status);
  return (
    <>
      <button
        type="button"
        data-card-id={id}
        onClick={() => onCardClick(item)}
        className={cn(
          CARD_FRAME,
          "cursor-grab outline-none hover:border-t-ring hover:border-r-ring hover:border-b-ring focus-visible:ring-[3px] focus-visible:ring-ring/50 active:cursor-grabbing",
          spec.palette.tint(status),
        )}
      >
        {spec.renderCard(item)}
      </button>
      {/* The keyboard's way to move a card: out of sight until the card or
          the button itself has keyboard focus, so pointer use is unchanged. */}
      {others.length > 0 && (
        <DropdownMenu>
          <DropdownMenuTrigger asChild>
            <Button
              variant="outline"
              size="icon-sm"
              aria-label={`Move ${spec.name(item)} to…`}
              onMouseDown={(e) => e.stopPropagation()}
              onTouchStart={(e) => e.stopPropagation()}
              className="pointer-events-none absolute top-2 right-2 opacity-0 group-has-[:focus-visible]:pointer-events-auto group-has-[:focus-visible]:opacity-100 data-[state=open]:pointer-events-auto data-[state=open]:opacity-100"
            >
              <ArrowRightLeftIcon />
            </Button>
          </DropdownMenuTrigger>
          <DropdownMenuContent align="end">
            <DropdownMenuLabel>Move to</DropdownMenuLabel>
            {others.map((s) => (
              <DropdownMenuItem key={s} onSelect={() => onMoveFromMenu(item, s)}>
                {s}
              </DropdownMenuItem>
            ))}
          </DropdownMenuContent>
        </DropdownMenu>
      )}
    </>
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
