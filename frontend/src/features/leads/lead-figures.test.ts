import { describe, expect, test } from "vitest";
import type { NullableText } from "@/lib/nullable";
import type { Lead } from "@/lib/records";
import { leadFigures } from "./lead-figures";

// Local times; the test run pins TZ to Europe/Berlin (east of UTC).
// Wednesday 2026-03-11, mid-afternoon: the current week is Mar 9 – Mar 15.
const NOW = new Date(2026, 2, 11, 15, 30);

const nt = (s: string | null): NullableText => ({ String: s ?? "", Valid: s !== null });

let nextId = 1;
function lead(
  fields: { status?: string; category?: string | null; next?: string | null; created?: Date } = {},
): Lead {
  const id = nextId++;
  const created = (fields.created ?? new Date(2025, 0, 1)).toISOString();
  return {
    id,
    business_name: `Business ${id}`,
    category: nt(fields.category ?? null),
    location: nt(null),
    contact_channel: nt(null),
    contact_handle: nt(null),
    source: nt(null),
    project_type: nt(null),
    status: fields.status ?? "Scraped",
    deal_value: nt(null),
    next_follow_up_date: nt(fields.next ?? null),
    notes: nt(null),
    last_update_date: nt(null),
    created_at: created,
    updated_at: created,
  };
}

const many = (n: number, f: Parameters<typeof lead>[0]) => Array.from({ length: n }, () => lead(f));

describe("leadFigures", () => {
  test("no leads: zero counters, eight empty weeks, no categories, rate 0", () => {
    const f = leadFigures([], NOW);
    expect([f.active, f.hot, f.newThisWeek, f.overdue]).toEqual([0, 0, 0, 0]);
    expect(f.weeks.map((w) => w.count)).toEqual([0, 0, 0, 0, 0, 0, 0, 0]);
    expect(f.weeks.map((w) => w.weekLabel)).toEqual([
      "Jan 19", "Jan 26", "Feb 2", "Feb 9", "Feb 16", "Feb 23", "Mar 2", "Mar 9",
    ]);
    expect(f.categories).toEqual([]);
    expect(f.win).toEqual({ percent: 0, won: 0, lost: 0 });
    expect(f.pipeline.every((p) => p.count === 0)).toBe(true);
  });

  test.each([
    ["1 won, 7 lost rounds 12.5 up", 1, 7, 13],
    ["2 won, 1 lost", 2, 1, 67],
    ["all won", 3, 0, 100],
    ["all lost", 0, 4, 0],
  ])("win rate: %s", (_name, won, lost, rate) => {
    const f = leadFigures([...many(won, { status: "Won" }), ...many(lost, { status: "Lost" }), lead()], NOW);
    expect(f.win).toEqual({ percent: rate, won, lost });
  });

  test("counters: active, hot, overdue follow-ups (today is not overdue)", () => {
    const f = leadFigures(
      [
        lead({ status: "Interested", next: "2026-03-10" }),
        lead({ status: "Proposal Sent", next: "2026-03-11" }),
        lead({ status: "Contacted", next: "not a date" }),
        lead({ status: "Won", next: "2026-01-01" }),
        lead({ status: "Lost" }),
      ],
      NOW,
    );
    expect({ active: f.active, hot: f.hot, overdue: f.overdue }).toEqual({ active: 3, hot: 2, overdue: 2 });
    expect(f.pipeline.map((p) => p.count)).toEqual([0, 1, 1, 1, 1, 1]);
  });

  test.each([
    // Local Monday 00:30 in Berlin is still Sunday in UTC: the lead counts
    // in the week before, by its UTC creation date.
    ["Monday 00:30 local (Sunday in UTC)", new Date(2026, 2, 9, 0, 30), 6],
    ["Monday 01:30 local", new Date(2026, 2, 9, 1, 30), 7],
    ["Sunday evening of this week", new Date(2026, 2, 15, 20, 0), 7],
    ["nine weeks ago", new Date(2026, 0, 12, 12, 0), null],
  ])("weekly count: a lead created %s", (_name, created, bucket) => {
    const f = leadFigures([lead({ created })], NOW);
    const counts = f.weeks.map((w) => w.count);
    expect(counts.indexOf(1)).toBe(bucket ?? -1);
    expect(f.newThisWeek).toBe(bucket === 7 ? 1 : 0);
  });

  test("categories: empty ones are Uncategorized, largest first, ties by first occurrence, six kept", () => {
    const leads = [
      lead({ category: "G" }),
      lead({ category: null }),
      lead({ category: "" }),
      lead({ category: "A" }),
      lead({ category: "B" }),
      lead({ category: "C" }),
      lead({ category: "D" }),
      lead({ category: "E" }),
      lead({ category: "F" }),
      lead({ category: "A" }),
    ];
    expect(leadFigures(leads, NOW).categories).toEqual([
      { name: "Uncategorized", count: 2 },
      { name: "A", count: 2 },
      { name: "G", count: 1 },
      { name: "B", count: 1 },
      { name: "C", count: 1 },
      { name: "D", count: 1 },
    ]);
  });
});
