import { expect, test } from "vitest";
import { progressText } from "./import-progress";

test.each([
  [{ running: true, rows_done: 3240, rows_total: 10000, imported: 3198, skipped: 42 }, "3,240 of 10,000 rows · 3,198 imported · 42 skipped"],
  [{ running: true, rows_done: 0, rows_total: 1, imported: 0, skipped: 0 }, "0 of 1 rows · 0 imported · 0 skipped"],
])("progressText(%o)", (p, want) => {
  expect(progressText(p)).toBe(want);
});
