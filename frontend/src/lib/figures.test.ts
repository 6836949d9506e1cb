import { describe, expect, test } from "vitest";
import { perList, percent, topGroups } from "./figures";

describe("topGroups", () => {
  const byName = (names: string[], limit = 6) => topGroups(names, (n) => n, limit);

  test.each([
    ["empty", [], []],
    ["largest first, ties in first-occurrence order", ["b", "a", "c", "a", "c"], [["a", 2], ["c", 2], ["b", 1]]],
    ["six groups: no Other", ["a", "b", "c", "d", "e", "f"], [["a", 1], ["b", 1], ["c", 1], ["d", 1], ["e", 1], ["f", 1]]],
    [
      "seven groups: the seventh becomes Other",
      ["a", "b", "c", "d", "e", "f", "g"],
      [["a", 1], ["b", 1], ["c", 1], ["d", 1], ["e", 1], ["f", 1], ["Other", 1]],
    ],
    [
      "Other sums every group after the sixth",
      ["g", "h", "h", "a", "a", "b", "b", "c", "c", "d", "d", "e", "e", "f", "f"],
      [["h", 2], ["a", 2], ["b", 2], ["c", 2], ["d", 2], ["e", 2], ["Other", 3]],
    ],
  ] as const)("%s", (_name, names, want) => {
    expect(byName([...names]).map((g) => [g.name, g.count])).toEqual(want);
  });
});

describe("percent", () => {
  test.each([
    [2, 3, 67],
    [1, 3, 33],
    [1, 8, 13], // 12.5 rounds up
    [3, 8, 38], // 37.5 rounds up
    [0, 5, 0],
    [5, 5, 100],
    [0, 0, 0], // nothing to divide by
  ])("%i of %i is %i%%", (part, total, want) => {
    expect(percent(part, total)).toBe(want);
  });
});

test("perList computes once per list and further arguments, again when any differs", () => {
  let runs = 0;
  const count = perList((list: readonly number[], today: number) => {
    runs++;
    return list.length + today;
  });
  const a = [1, 2];
  expect(count.peek(a, 10)).toBeUndefined();
  expect([count(a, 10), count(a, 10)]).toEqual([12, 12]);
  expect(runs).toBe(1);
  expect([count.peek(a, 10), count.peek(a, 11), runs]).toEqual([12, undefined, 1]);
  expect(count(a, 11)).toBe(13);
  expect(count([1, 2], 11)).toBe(13);
  expect(runs).toBe(3);
});
