import { expect, test } from "vitest";
import { gridTemplateColumns, minimumRowWidth } from "./table";

const cols = [
  { minWidth: 100, share: 1 },
  { minWidth: 50, share: 3 },
  { minWidth: 88 },
];

// The track sizes of a template, split at the spaces outside parentheses.
function tracks(template: string): string[] {
  const out = [""];
  let depth = 0;
  for (const c of template) {
    depth += c === "(" ? 1 : c === ")" ? -1 : 0;
    if (c === " " && depth === 0) out.push("");
    else out[out.length - 1] += c;
  }
  return out;
}

// The width in px of each column in a row `width` px wide, resolving calc(),
// max() and percentages as the browser does.
const widths = (template: string, width: number): number[] =>
  tracks(template).map((track) => {
    const expr = track.replaceAll("calc", "").replaceAll("max", "Math.max").replaceAll("100%", String(width));
    return new Function(`return ${expr.replaceAll("px", "")};`)() as number;
  });

test.each([
  ["wide: the minimums plus 1 : 3 of what is left", 654, [200, 350, 88]],
  ["exactly the minimums and gaps", 254, [100, 50, 88]],
  ["narrower: every column keeps its minimum", 200, [100, 50, 88]],
])("each shared column gets its minimum plus its part of what the minimums and gaps leave: %s", (_name, width, want) => {
  expect(widths(gridTemplateColumns(cols), width)).toEqual(want);
  expect(minimumRowWidth(cols)).toBe(254 + 32);
});
