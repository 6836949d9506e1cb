import { expect, test } from "vitest";
import type { JobApplication } from "./records";
import { applyJobSettings, type JobSettings } from "./view-settings";

const nt = (s: string | null) => ({ String: s ?? "", Valid: s !== null });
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
