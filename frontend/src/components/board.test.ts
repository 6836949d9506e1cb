import { expect, test } from "vitest";
import { dropTarget } from "./board";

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
