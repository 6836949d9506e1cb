import { describe, expect, test } from "vitest";
import { drawnGroups, type GroupLines } from "./palette-lines";

const HEADINGS = ["Applications", "Interview rounds", "Leads", "Commands"];

/** Groups of `sizes[i]` lines valued `${tag}${i}.${slot}`, each with the
 * total given or its own size. */
const groups = (tag: string, sizes: number[], totals: number[] = sizes): GroupLines[] =>
  sizes.map((n, i) => ({
    heading: HEADINGS[i] ?? "",
    total: totals[i] ?? n,
    lines: Array.from({ length: n }, (_, slot) => ({
      value: `${tag}${i}.${slot}`,
      text: "",
      ranges: [],
      record: null,
      act: () => {},
    })),
  }));

/** Each group as "where its lines came from, slot ranges / more". */
function shape(drawn: ReturnType<typeof drawnGroups>) {
  return drawn.groups.map((g) => {
    const runs: string[] = [];
    g.lines.forEach((l, slot) => {
      const from = l.value[0] ?? "";
      const last = runs.at(-1);
      if (last?.startsWith(from)) runs[runs.length - 1] = `${from}${last.slice(1).split("-")[0]}-${slot}`;
      else runs.push(`${from}${slot}-${slot}`);
    });
    return `${runs.join(",")}/${g.more}`;
  });
}

// The cases assume 16 lines drawn at once.
describe("lines drawn at once", () => {
  test.each([
    {
      name: "a group fills the view: its tail and the groups below stay as they were",
      now: [50, null, null, null],
      nowTotals: [70],
      later: [50, 50, 3, 1],
      laterTotals: [90, 60, 3, 1],
      want: ["n0-15,o16-49/40", "o0-49/10", "o0-2/0", "o0-0/0"],
    },
    {
      name: "the view spans groups; a group drawn whole counts its own rest",
      now: [3, 20, null, null],
      nowTotals: [3, 25],
      later: [10, 50, 5, 0],
      laterTotals: [10, 80, 5, 0],
      want: ["n0-2/0", "n0-12,o13-49/30", "o0-4/0", "/0"],
    },
    {
      name: "a group cut at the view over fewer earlier lines: no count until drawn whole",
      now: [30, null, null, null],
      nowTotals: [30],
      later: [5, 0, 0, 2],
      laterTotals: [5, 0, 0, 2],
      want: ["n0-15/0", "/0", "/0", "o0-1/0"],
    },
    {
      name: "groups that no longer match in view go at once",
      now: [0, 4, 0, 1],
      nowTotals: [0, 4, 0, 1],
      later: [50, 50, 50, 1],
      laterTotals: [50, 50, 50, 1],
      want: ["/0", "n0-3/0", "/0", "n0-0/0"],
    },
  ])("$name", ({ now, nowTotals, later, laterTotals, want }) => {
    const fresh = groups(
      "n",
      now.map((n) => n ?? 0),
      now.map((n, i) => nowTotals[i] ?? n ?? 0),
    );
    const drawn = drawnGroups(
      now.map((n, i) => (n === null ? null : (fresh[i] ?? null))),
      groups("o", later, laterTotals),
    );
    expect(shape(drawn)).toEqual(want);
    expect(drawn.stale).toBe(want.some((g) => g.includes("o")));
  });

  test("the same results are drawn whole, each group with its rest counted", () => {
    const both = groups("n", [50, 2, 0, 1], [120, 2, 0, 1]);
    const drawn = drawnGroups(both, both);
    expect(shape(drawn)).toEqual(["n0-49/70", "n0-1/0", "/0", "n0-0/0"]);
    expect(drawn.stale).toBe(false);
  });
});
