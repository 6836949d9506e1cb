import { describe, expect, test } from "vitest";
import type { JobApplication, Lead } from "./records";
import { applyJobSettings, applyLeadSettings, type JobSettings, type LeadTableSettings } from "./view-settings";

const nt = (s: string | null) => ({ String: s ?? "", Valid: s !== null });

describe("applyJobSettings", () => {
  const app = (id: number, status: string, priority: string | null, next: string | null) =>
    ({ id, status, priority: nt(priority), next_action_date: nt(next) }) as JobApplication;

  // Received order: ids 1..6.
  const list = [
    app(1, "Applied", null, "2026-03-20"),
    app(2, "Rejected", "High", "2026-03-01"),
    app(3, "Interview", "Low", null),
    app(4, "Offer", "High", "2026-03-10"),
    app(5, "Screening", "Medium", null),
    app(6, "Archived", "Urgent", "2026-03-10"),
  ];

  const s = (patch: Partial<JobSettings>): JobSettings => ({
    sortBy: "none",
    priorityFilter: "all",
    activeOnly: false,
    ...patch,
  });

  test.each([
    ["nothing set keeps the received order", s({}), [1, 2, 3, 4, 5, 6]],
    ["active only drops closed statuses, keeps unknown ones", s({ activeOnly: true }), [1, 3, 4, 5, 6]],
    ["priority filter drops others and those without", s({ priorityFilter: "High" }), [2, 4]],
    ["next action date: dated first by text, ties and undated in received order", s({ sortBy: "next_action_date" }), [2, 4, 6, 1, 3, 5]],
    ["priority rank, unknown and none last in received order", s({ sortBy: "priority" }), [2, 4, 5, 3, 1, 6]],
    ["combined", s({ activeOnly: true, priorityFilter: "High", sortBy: "priority" }), [4]],
  ])("%s", (_name, settings, ids) => {
    expect(applyJobSettings(list, settings).map((a) => a.id)).toEqual(ids);
  });

  test("never reorders the cached list itself", () => {
    const copy = [...list];
    applyJobSettings(list, s({ sortBy: "priority" }));
    expect(list).toEqual(copy);
  });
});

describe("applyLeadSettings", () => {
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
});
