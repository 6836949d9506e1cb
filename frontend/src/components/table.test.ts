import { expect, test } from "vitest";
import { gridTemplateColumns, minimumRowWidth } from "./table";

const cols = [
  { minWidth: 100, share: 1 },
  { minWidth: 50, share: 3 },
  { minWidth: 88 },
];

test("each shared column gets its minimum plus its part of what the minimums and gaps leave", () => {
  expect(gridTemplateColumns(cols)).toBe(
    "calc(100px + max(0px, (100% - 254px) * 0.25)) calc(50px + max(0px, (100% - 254px) * 0.75)) 88px",
  );
  expect(minimumRowWidth(cols)).toBe(254 + 32);
});
