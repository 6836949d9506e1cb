import { describe, expect, test } from "vitest";
import { ageInDays, dateText, isDateText, isOverdue, parseDate, weekBuckets, weekRangeLabel, weekStart } from "./dates";

// Local times; the test run pins TZ to a zone with daylight saving.
const at = (y: number, m: number, d: number, h = 12) => new Date(y, m - 1, d, h);

describe("parseDate", () => {
  test.each([
    ["2026-03-05", at(2026, 3, 5, 0)],
    ["", null],
    ["2026-3-5", null],
    ["2026-02-30", null],
    ["2026-13-01", null],
    [" 2026-03-05", null],
    ["05/03/2026", null],
  ])("%j", (text, want) => {
    expect(parseDate(text)).toEqual(want);
  });
});

describe("isOverdue", () => {
  const now = at(2026, 3, 10, 0);
  test.each([
    ["2026-03-09", true],
    ["2025-12-31", true],
    ["2026-03-10", false], // today is not overdue, even at 00:00
    ["2026-03-11", false],
    ["", false],
    ["garbage", false],
  ])("%j", (text, want) => {
    expect(isOverdue(text, now)).toBe(want);
    expect(isOverdue(text, at(2026, 3, 10, 23))).toBe(want);
  });
});

describe("ageInDays", () => {
  test.each([
    ["2026-03-10", at(2026, 3, 10, 23), 0],
    ["2026-03-09", at(2026, 3, 10, 0), 1],
    ["2026-03-28", at(2026, 3, 30, 1), 2], // across the spring-forward night (47 h)
    ["2026-10-24", at(2026, 10, 26, 1), 2], // across the fall-back night (49 h)
    ["2026-03-11", at(2026, 3, 10), 0], // future dates never go below 0
    ["2025-03-10", at(2026, 3, 10), 365],
    ["", at(2026, 3, 10), null],
  ])("%s at %s", (text, now, want) => {
    expect(ageInDays(text, now)).toBe(want);
  });
});

describe("weeks run Monday to Sunday", () => {
  test.each([
    ["Monday", at(2026, 3, 9, 0), at(2026, 3, 9, 0)],
    ["Wednesday", at(2026, 3, 11, 18), at(2026, 3, 9, 0)],
    ["Sunday belongs to the week six days before", at(2026, 3, 15, 23), at(2026, 3, 9, 0)],
    ["week holding the spring-forward Sunday", at(2026, 3, 29, 12), at(2026, 3, 23, 0)],
  ])("%s", (_name, date, monday) => {
    expect(weekStart(date)).toEqual(monday);
  });

  test("buckets count applied dates by week, labels are Monday and Sunday", () => {
    const now = at(2026, 3, 15); // a Sunday
    const dates = [
      "2026-03-15", // Sunday: current week
      "2026-03-09", // Monday: current week
      "2026-03-16", // next Monday: later week, not counted
      "2026-03-08", // previous Sunday: previous week
      "2026-01-18", // before the oldest week
      "",
      "not a date",
    ];
    const buckets = weekBuckets(8, dates, now);
    expect(buckets).toHaveLength(8);
    expect(buckets.map((b) => b.count)).toEqual([0, 0, 0, 0, 0, 0, 1, 2]);
    expect(buckets[7]).toMatchObject({ weekLabel: "Mar 9", weekEndLabel: "Mar 15" });
    expect(buckets[0]).toMatchObject({ weekLabel: "Jan 19", weekEndLabel: "Jan 25" });
    expect(buckets[7]?.end).toEqual(at(2026, 3, 16, 0));
  });
});

test("a week's range label runs Monday to Sunday", () => {
  const [week] = weekBuckets(1, [], at(2026, 3, 1)); // a Sunday
  expect(week && weekRangeLabel(week)).toBe("Feb 23 – Mar 1");
});

describe("isDateText accepts exactly what parseDate reads", () => {
  test.each([
    "2026-03-05",
    "2024-02-29",
    "2000-02-29",
    "2100-02-29",
    "2026-02-29",
    "2026-04-31",
    "2026-12-31",
    "2026-00-10",
    "2026-01-00",
    "0000-02-29",
    "2026-3-5",
    "2026-03-05 ",
    "2026/03/05",
    "２026-03-05",
    "",
  ])("%j", (text) => {
    expect(isDateText(text)).toBe(parseDate(text) !== null);
  });

  test("dateText is the local day, zero-padded", () => {
    expect(dateText(at(2026, 3, 5, 23))).toBe("2026-03-05");
    expect(dateText(at(2026, 12, 31, 0))).toBe("2026-12-31");
  });
});
