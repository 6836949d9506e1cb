// The board's pure rules: which column a dragged card is over, and what a
// drop asks for.
import { pointerWithin, type CollisionDetection, type UniqueIdentifier } from "@dnd-kit/core";

/** The column under the pointer; with the pointer over none, the column the
 * dragged card overlaps most. */
export const columnUnderPointerOrMostOverlapped: CollisionDetection = (args) => {
  const under = pointerWithin(args);
  if (under.length > 0) return under;
  const r = args.collisionRect;
  let best: { id: UniqueIdentifier; area: number } | null = null;
  for (const container of args.droppableContainers) {
    const c = args.droppableRects.get(container.id);
    if (!c) continue;
    const w = Math.min(r.left + r.width, c.left + c.width) - Math.max(r.left, c.left);
    const h = Math.min(r.top + r.height, c.top + c.height) - Math.max(r.top, c.top);
    const area = w > 0 && h > 0 ? w * h : 0;
    if (area > 0 && (best === null || area > best.area)) best = { id: container.id, area };
  }
  return best === null ? [] : [{ id: best.id, data: { value: best.area } }];
};

/** The status a drop asks for, or null when the drop changes nothing: no
 * target, a target that is not a column, a record no longer visible, or
 * its own column. */
export function dropTarget<T>(
  spec: { id: (item: T) => number; status: (item: T) => string },
  items: readonly T[],
  activeId: UniqueIdentifier,
  overId: UniqueIdentifier | null | undefined,
): { item: T; status: string } | null {
  if (typeof overId !== "string") return null;
  const item = items.find((i) => spec.id(i) === activeId);
  if (item === undefined || spec.status(item) === overId) return null;
  return { item, status: overId };
}

/** Whether two records hold the same values: a refetch brings new objects
 * for every record, mostly unchanged. Records are flat, with nullable
 * fields one object deep. */
export function sameRecord(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== "object" || typeof b !== "object" || a === null || b === null) return false;
  const x = a as Record<string, unknown>;
  const y = b as Record<string, unknown>;
  const keys = Object.keys(x);
  if (keys.length !== Object.keys(y).length) return false;
  for (const k of keys) {
    const u = x[k];
    const v = y[k];
    if (u === v) continue;
    if (typeof u !== "object" || typeof v !== "object" || u === null || v === null) return false;
    const inner = Object.keys(u);
    if (inner.length !== Object.keys(v).length) return false;
    for (const j of inner) {
      if ((u as Record<string, unknown>)[j] !== (v as Record<string, unknown>)[j]) return false;
    }
  }
  return true;
}
