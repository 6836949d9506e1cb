import { describe, expect, test } from "vitest";
import { distinctValues, listKey, visibleSuggestions, type ListState } from "./suggestions";

describe("visibleSuggestions", () => {
  const all = ["Acme", "ACME Labs", "Globex", "acme", "Initech"];
  test.each([
    ["", all],
    ["acme", ["ACME Labs"]], // "Acme" and "acme" equal the text apart from case
    ["ACM", ["Acme", "ACME Labs", "acme"]],
    ["e", ["Acme", "ACME Labs", "Globex", "acme", "Initech"]],
    ["tech", ["Initech"]],
    ["zzz", []],
    [" ", ["ACME Labs"]],
  ])("%j shows %j", (text, expected) => {
    expect(visibleSuggestions(all, text)).toEqual(expected);
  });
});

test("distinctValues keeps first appearances, exact comparison, no empty texts", () => {
  expect(distinctValues(["Bali", "", "bali", "Bali", "Bali ", "Jakarta", "bali"])).toEqual([
    "Bali",
    "bali",
    "Bali ",
    "Jakarta",
  ]);
});

describe("listKey", () => {
  const open = (highlight: number | null): ListState => ({ open: true, highlight });
  const closed: ListState = { open: false, highlight: null };
  test.each([
    // name, state, key, count, next state, taken, consumed
    ["down from none: first", open(null), "ArrowDown", 3, open(0), null, true],
    ["down moves on", open(0), "ArrowDown", 3, open(1), null, true],
    ["down stops at the last", open(2), "ArrowDown", 3, open(2), null, true],
    ["up from none: first", open(null), "ArrowUp", 3, open(0), null, true],
    ["up moves back", open(2), "ArrowUp", 3, open(1), null, true],
    ["up stops at the first", open(0), "ArrowUp", 3, open(0), null, true],
    ["enter takes the highlighted entry and closes", open(1), "Enter", 3, closed, 1, true],
    ["enter with none highlighted is left to the form", open(null), "Enter", 3, open(null), null, false],
    ["escape closes and clears the highlight", open(1), "Escape", 3, closed, null, true],
    ["other keys pass", open(1), "a", 3, open(1), null, false],
    ["a closed list ignores the arrows", closed, "ArrowDown", 3, closed, null, false],
    ["a closed list leaves enter to the form", closed, "Enter", 3, closed, null, false],
    ["an open list without entries is not displayed", open(null), "ArrowDown", 0, open(null), null, false],
    ["nor is escape used by it", open(null), "Escape", 0, open(null), null, false],
  ] as const)("%s", (_name, state, key, count, next, take, consumed) => {
    expect(listKey(state, key, count)).toEqual({ state: next, take, consumed });
  });
});
