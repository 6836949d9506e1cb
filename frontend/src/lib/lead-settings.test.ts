import { expect, test } from "vitest";
import type { Lead } from "./records";
import { applyLeadSettings, type LeadTableSettings } from "./view-settings";

const nt = (s: string | null) => ({ String: s ?? "", Valid: s !== null });
const lead = (id: number, status: string, next: string | null) =>
  ({ id, status, next_follow_up_date: nt(next) }) as Lead;

// Received order: ids 1..7.
const list = [
  lead(1, "Scraped", null),
  lead(2, "Won", "2026-03-01"),
  lead(3, "Interested", "2026-03-20"),
  lead(4, "Lost", null),
  lead(5, "Scraped", "2026-03-05"),
  lead(6, "Interested", null),
  lead(7, "Contacted", "2026-03-05"),
];

const t = (patch: Partial<LeadTableSettings>): LeadTableSettings => ({ sortBy: "none", statusFilter: "all", ...patch });

test.each<[string, boolean, LeadTableSettings | undefined, number[]]>([
  ["board defaults, active only", true, undefined, [1, 3, 5, 6, 7]],
  ["board defaults, everything", false, undefined, [1, 2, 3, 4, 5, 6, 7]],
  ["status filter", false, t({ statusFilter: "Interested" }), [3, 6]],
  ["active only hides a closed status filter", true, t({ statusFilter: "Won" }), []],
  ["follow-up sort: dated ascending, ties and undated in received order", false, t({ sortBy: "next_follow_up_date" }), [2, 5, 7, 3, 1, 4, 6]],
  ["filter and sort together", true, t({ statusFilter: "Scraped", sortBy: "next_follow_up_date" }), [5, 1]],
])("%s", (_name, activeOnly, table, ids) => {
  expect(applyLeadSettings(list, activeOnly, table).map((l) => l.id)).toEqual(ids);
});
