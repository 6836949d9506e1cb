import { describe, expect, test } from "vitest";
import type { NullableText } from "@/lib/nullable";
import type { InterviewRound, JobApplication } from "@/lib/records";
import { attentionItems, jobFigures } from "./job-figures";

// Local times; the test run pins TZ to a zone with daylight saving.
// Wednesday 2026-03-11, mid-afternoon: the current week is Mar 9 – Mar 15.
const NOW = new Date(2026, 2, 11, 15, 30);

const nt = (s: string | null): NullableText => ({ String: s ?? "", Valid: s !== null });

let nextId = 1;
function app(fields: { status?: string; applied?: string; next?: string | null; city?: string | null; position?: string } = {}): JobApplication {
  const id = nextId++;
  return {
    id,
    company_name: `Company ${id}`,
    position: fields.position ?? `Role ${id}`,
    source_platform: nt(null),
    job_url: nt(null),
    location_type: nt(null),
    employment_type: nt(null),
    status: fields.status ?? "Applied",
    applied_date: fields.applied ?? "2025-01-01",
    last_update_date: nt(null),
    next_action_date: nt(fields.next ?? null),
    cv_version: nt(null),
    cover_letter_note: nt(null),
    highlighted_project: nt(null),
    salary_range: nt(null),
    priority: nt(null),
    contact_name: nt(null),
    contact_channel: nt(null),
    notes: nt(null),
    created_at: "2026-01-01T00:00:00.000Z",
    updated_at: "2026-01-01T00:00:00.000Z",
    city: nt(fields.city ?? null),
  };
}

function round(applicationId: number, date: string | null, type = "HR"): InterviewRound {
  return {
    id: nextId++,
    job_application_id: applicationId,
    round_type: type,
    round_date: nt(date),
    result: nt(null),
    notes: nt(null),
    created_at: "2026-01-01T00:00:00.000Z",
  };
}

describe("jobFigures", () => {
  test("no applications and no rounds", () => {
    const f = jobFigures([], [], NOW);
    expect(f).toMatchObject({
      active: 0,
      overdue: 0,
      appliedThisWeek: 0,
      interviewsThisWeek: 0,
      rejected: 0,
      withdrawn: 0,
      rate: { percent: 0, reached: 0, total: 0 },
      cities: [],
      attention: [],
    });
    expect(f.funnel).toEqual([
      { status: "Applied", count: 0 },
      { status: "Screening", count: 0 },
      { status: "Interview", count: 0 },
      { status: "Offer", count: 0 },
    ]);
    expect(f.weeks.map((w) => w.count)).toEqual([0, 0, 0, 0, 0, 0, 0, 0]);
    expect(f.weeks.map((w) => w.weekLabel)).toEqual([
      "Jan 19", "Jan 26", "Feb 2", "Feb 9", "Feb 16", "Feb 23", "Mar 2", "Mar 9",
    ]);
  });

  test.each([
    ["the Monday of the current week", "2026-03-09", 1],
    ["later this week", "2026-03-13", 1],
    ["the Sunday ending the current week", "2026-03-15", 1],
    ["the Sunday before (previous week)", "2026-03-08", 0],
    ["next week's Monday", "2026-03-16", 0],
  ])("applied on %s counts %i this week", (_name, applied, want) => {
    expect(jobFigures([app({ applied })], [], NOW).appliedThisWeek).toBe(want);
  });

  test("on a Sunday the current week began six days earlier", () => {
    const sunday = new Date(2026, 2, 15, 23, 59);
    const f = jobFigures([app({ applied: "2026-03-15" }), app({ applied: "2026-03-09" })], [], sunday);
    expect(f.appliedThisWeek).toBe(2);
    expect(f.weeks.at(-1)).toMatchObject({ weekLabel: "Mar 9", weekEndLabel: "Mar 15", count: 2 });
  });

  test("counters: active, overdue of any status, interviews of any application this week", () => {
    const applied = app({ status: "Applied", next: "2026-03-11" }); // due today: not overdue
    const offer = app({ status: "Offer", next: "2026-02-01" });
    const apps = [applied, offer, app({ status: "Rejected", next: "2026-03-10" }), app({ status: "Withdrawn" })];
    const rounds = [
      round(applied.id, "2026-03-09"),
      round(9999, "2026-03-15"), // its application is missing: still counted
      round(offer.id, "2026-03-16"),
      round(offer.id, "2026-03-08"),
      round(offer.id, null),
    ];
    const f = jobFigures(apps, rounds, NOW);
    expect(f).toMatchObject({ active: 2, overdue: 2, interviewsThisWeek: 2, rejected: 1, withdrawn: 1 });
  });

  test("interview rate counts applications now in Interview or Offer", () => {
    const apps = [app({ status: "Interview" }), app({ status: "Offer" }), app({ status: "Rejected" })];
    expect(jobFigures(apps, [], NOW).rate).toEqual({ percent: 67, reached: 2, total: 3 });
  });

  test("cities: empty ones count as Unspecified, the seventh group becomes Other", () => {
    const cities = [null, "Jakarta", "", "Bandung", "Medan", "Surabaya", "Padang", "Bali"];
    const f = jobFigures(cities.map((city) => app({ city })), [], NOW);
    expect(f.cities).toEqual([
      { name: "Unspecified", count: 2 },
      { name: "Jakarta", count: 1 },
      { name: "Bandung", count: 1 },
      { name: "Medan", count: 1 },
      { name: "Surabaya", count: 1 },
      { name: "Padang", count: 1 },
      { name: "Other", count: 1 },
    ]);
  });
});

describe("attentionItems", () => {
  test.each([
    ["yesterday (overdue)", "2026-03-10", { overdue: true }],
    ["long ago (overdue)", "2025-06-01", { overdue: true }],
    ["today", "2026-03-11", { overdue: false }],
    ["seven days ahead", "2026-03-18", { overdue: false }],
    ["eight days ahead", "2026-03-19", null],
    ["not a date", "soon", null],
  ])("a next action %s", (_name, next, want) => {
    const a = app({ status: "Rejected", next });
    const items = attentionItems([a], [], NOW);
    expect(items).toEqual(
      want === null ? [] : [{ key: `app-${a.id}`, application: a, label: a.position, date: next, ...want }],
    );
  });

  test.each([
    ["yesterday", "2026-03-10", false],
    ["today", "2026-03-11", true],
    ["seven days ahead", "2026-03-18", true],
    ["eight days ahead", "2026-03-19", false],
  ])("a round dated %s is listed: %s", (_name, date, listed) => {
    const a = app();
    const r = round(a.id, date, "Technical");
    const items = attentionItems([a], [r], NOW);
    expect(items).toEqual(
      listed ? [{ key: `round-${r.id}`, application: a, label: "Technical", date, overdue: false }] : [],
    );
  });

  test("sorted by date; on equal dates actions first, each in list order; rounds of missing applications left out", () => {
    const a = app({ next: "2026-03-12" });
    const b = app({ next: "2026-03-12" });
    const c = app({ next: "2026-03-01" });
    const late = round(a.id, "2026-03-12");
    const today = round(c.id, "2026-03-11");
    const items = attentionItems([a, b, c], [late, today, round(424242, "2026-03-11")], NOW);
    expect(items.map((i) => i.key)).toEqual([`app-${c.id}`, `round-${today.id}`, `app-${a.id}`, `app-${b.id}`, `round-${late.id}`]);
  });
});
