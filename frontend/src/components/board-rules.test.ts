import { expect, test } from "vitest";
import type { DroppableContainer } from "@dnd-kit/core";
import { columnUnderPointerOrMostOverlapped, dropTarget, sameRecord } from "./board-rules";

interface Rec {
  id: number;
  status: string;
}
const spec = { id: (r: Rec) => r.id, status: (r: Rec) => r.status };
const items: Rec[] = [
  { id: 1, status: "Applied" },
  { id: 2, status: "Interview" },
];

test.each([
  ["another column", 1, "Interview", { item: items[0], status: "Interview" }],
  ["its own column", 1, "Applied", null],
  ["no target", 1, null, null],
  ["a target that is not a column (a numeric id)", 1, 2, null],
  ["a record no longer visible", 9, "Offer", null],
])("a drop on %s", (_name, active, over, expected) => {
  expect(dropTarget(spec, items, active, over)).toEqual(expected);
});

// Three columns side by side, 100 px wide with 10 px between them.
const rect = (left: number, top: number, width: number, height: number) => ({
  left,
  top,
  width,
  height,
  right: left + width,
  bottom: top + height,
});
const columns = ["Applied", "Interview", "Offer"];
const droppableRects = new Map(columns.map((id, i) => [id, rect(i * 110, 0, 100, 400)]));
const droppableContainers = columns.map((id) => ({ id }) as unknown as DroppableContainer);
type Args = Parameters<typeof columnUnderPointerOrMostOverlapped>[0];
const collide = (pointer: { x: number; y: number } | null, card: ReturnType<typeof rect>) =>
  columnUnderPointerOrMostOverlapped({
    active: {} as Args["active"],
    collisionRect: card,
    droppableRects,
    droppableContainers,
    pointerCoordinates: pointer,
  }).map((c) => c.id);

test.each([
  ["the column under the pointer, whatever the card overlaps", { x: 50, y: 10 }, rect(90, 0, 100, 80), ["Applied"]],
  ["with the pointer in a gap, the column the card overlaps most", { x: 105, y: 10 }, rect(60, 0, 100, 80), ["Interview"]],
  ["with no pointer, the column the card overlaps most", null, rect(20, 0, 100, 80), ["Applied"]],
  ["with the pointer outside and no overlap, none", { x: 500, y: 10 }, rect(400, 0, 100, 80), []],
  ["a card only touching a column's edge overlaps nothing", { x: 105, y: 10 }, rect(100, 0, 10, 80), []],
])("collision: %s", (_name, pointer, card, want) => {
  expect(collide(pointer, card)).toEqual(want);
});

const rec = { id: 7, status: "Applied", city: { String: "Jakarta", Valid: true }, notes: "a" };
test.each([
  ["the same values in new objects", { ...rec, city: { ...rec.city } }, true],
  ["a changed plain field", { ...rec, status: "Offer" }, false],
  ["a changed nullable field", { ...rec, city: { String: "Jakarta", Valid: false } }, false],
  ["a nullable field now null", { ...rec, city: null }, false],
  ["a field missing", { id: 7, status: "Applied", city: rec.city }, false],
  ["a field added", { ...rec, extra: 1 }, false],
])("a card's record against %s", (_name, other, same) => {
  expect(sameRecord(rec, other)).toBe(same);
  expect(sameRecord(other, rec)).toBe(same);
});
