import { expect, test } from "vitest";
import { backupDateLabel, countsLabel, sizeLabel } from "./backups";

test.each([
  [0, "0 B"],
  [1023, "1023 B"],
  [1024, "1.0 KB"],
  [12_595, "12.3 KB"],
  [1024 * 1024 - 1, "1024.0 KB"],
  [4 * 1024 * 1024, "4.0 MB"],
])("size %d is %s", (bytes, label) => {
  expect(sizeLabel(bytes)).toBe(label);
});

test("dates show in local time; a text that is no time shows as it is", () => {
  const d = new Date("2026-03-07T14:05:09Z");
  const local = `Mar ${d.getDate()}, 2026, ${String(d.getHours()).padStart(2, "0")}:${String(d.getMinutes()).padStart(2, "0")}`;
  expect(backupDateLabel("2026-03-07T14:05:09Z")).toBe(local);
  expect(backupDateLabel("soon")).toBe("soon");
});

test("counts name each kind, singular for one", () => {
  expect(countsLabel({ applications: 1, rounds: 12_000, leads: 0 })).toBe("1 application · 12,000 rounds · 0 leads");
});
