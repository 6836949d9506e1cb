import { describe, expect, test } from "vitest";
import {
  applicationsWithoutReply,
  historyLines,
  jobHistoryFigures,
  leadsWithoutReply,
  median,
  responseBySource,
  stageConversion,
  timeInStage,
  timeToWin,
} from "./history";
import type { NullableText } from "./nullable";
import type { InterviewRound, JobApplication, Lead, StatusChange } from "./records";

// Local times; the test run pins TZ to a zone with daylight saving.
// 2026-03-31 afternoon, a few days after the clocks went forward.
const NOW = new Date(2026, 2, 31, 15, 30);
const CHAIN = ["Applied", "Screening", "Interview", "Offer"];

const nt = (s: string | null): NullableText => ({ String: s ?? "", Valid: s !== null });

/** A history from "status@date" steps, the first one the creation. */
function history(...steps: string[]): StatusChange[] {
  let from: string | null = null;
  return steps.map((s, i) => {
    const [to = "", on = ""] = s.split("@");
    const row = { id: i + 1, from_status: from, to_status: to, changed_on: on, changed_at: `${on}T10:00:00.000Z` };
    from = to;
    return row;
  });
}

function app(id: number, status: string, lastUpdate: string | null, source: string | null = null): JobApplication {
  return {
    id,
    company_name: `Company ${id}`,
    position: "Role",
    source_platform: nt(source),
    job_url: nt(null),
    location_type: nt(null),
    employment_type: nt(null),
    status,
    applied_date: "2026-01-05",
    last_update_date: nt(lastUpdate),
    next_action_date: nt(null),
    cv_version: nt(null),
    cover_letter_note: nt(null),
    highlighted_project: nt(null),
    salary_range: nt(null),
    priority: nt(null),
    contact_name: nt(null),
    contact_channel: nt(null),
    notes: nt(null),
    created_at: "2026-01-05T09:00:00.000Z",
    updated_at: "2026-01-05T09:00:00.000Z",
    city: nt(null),
  };
}

function round(applicationId: number, date: string | null, createdAt = "2026-01-06T09:00:00.000Z"): InterviewRound {
  return { id: 1, job_application_id: applicationId, round_type: "HR", round_date: nt(date), result: nt(null), notes: nt(null), created_at: createdAt };
}

function lead(id: number, status: string, lastUpdate: string): Lead {
  return {
    id,
    business_name: `Lead ${id}`,
    category: nt(null),
    location: nt(null),
    contact_channel: nt(null),
    contact_handle: nt(null),
    source: nt(null),
    project_type: nt(null),
    status,
    deal_value: nt(null),
    next_follow_up_date: nt(null),
    notes: nt(null),
    last_update_date: nt(lastUpdate),
    created_at: "2026-01-05T09:00:00.000Z",
    updated_at: "2026-01-05T09:00:00.000Z",
  };
}

test("history lines count the days in each stage across the change of clocks", () => {
  const lines = historyLines(history("Applied@2026-03-03", "Screening@2026-03-10", "Interview@2026-03-29"), NOW);
  expect(lines.map((l) => l.text)).toEqual([
    "Created in Applied · 3 Mar 2026",
    "Applied → Screening · 10 Mar 2026 · 7 days in Applied",
    "Screening → Interview · 29 Mar 2026 · 19 days in Screening",
    "Interview for 2 days",
  ]);
  expect(historyLines(history("Applied@2026-03-31"), NOW).map((l) => l.text)).toEqual([
    "Created in Applied · 31 Mar 2026",
    "Applied for 0 days",
  ]);
  expect(historyLines([], NOW)).toEqual([]);
});

describe("No reply", () => {
  // Today is 2026-03-31: 21 days back is 2026-03-10, 14 days back 2026-03-17.
  test.each([
    ["20 days: not yet", app(1, "Applied", "2026-03-11"), [], null],
    ["21 days: flagged", app(1, "Screening", "2026-03-10"), [], 21],
    ["no last-update date: from the applied date", app(1, "Applied", null), [], 85],
    ["Interview is never silent", app(1, "Interview", "2026-01-05"), [], null],
    ["a round added 10 days ago resets it", app(1, "Applied", "2026-01-05"), [round(1, null, "2026-03-21T09:00:00.000Z")], null],
    ["an old round dated recently resets it", app(1, "Applied", "2026-01-05"), [round(1, "2026-03-20")], null],
    ["a round of another application does not", app(1, "Applied", "2026-03-01"), [round(2, "2026-03-30")], 30],
    ["an old round leaves it", app(1, "Applied", "2026-03-01"), [round(1, "2026-02-01")], 30],
  ] as const)("%s", (_name, a, rounds, want) => {
    expect(applicationsWithoutReply([a], rounds, NOW).get(1) ?? null).toBe(want);
  });

  test.each([
    ["13 days", lead(1, "Contacted", "2026-03-18"), null],
    ["14 days", lead(1, "Proposal Sent", "2026-03-17"), 14],
    ["Interested is not waiting on them", lead(1, "Interested", "2026-01-01"), null],
    ["a closed lead", lead(1, "Lost", "2026-01-01"), null],
  ] as const)("lead: %s", (_name, l, want) => {
    expect(leadsWithoutReply([l], NOW).get(1) ?? null).toBe(want);
  });
});

test("median: odd, even (mean of the middle two) and none", () => {
  expect(median([9, 1, 4])).toBe(4);
  expect(median([10, 1, 4, 7])).toBe(5.5);
  expect(median([])).toBeNull();
});

test("stage conversion: a skipped stage counts as passed, an empty step has no share", () => {
  const steps = stageConversion(
    [
      history("Applied@2026-01-01", "Screening@2026-01-05", "Rejected@2026-01-09"),
      history("Applied@2026-01-01", "Interview@2026-01-10"), // skipped Screening
      history("Applied@2026-01-01"),
      history("Applied@2026-01-01", "Withdrawn@2026-01-02"),
      history("Screening@2026-01-01", "Applied@2026-01-02"), // went back: still reached Screening
      history("Rejected@2026-01-01"), // never in the chain
    ],
    CHAIN,
  );
  expect(steps).toEqual([
    { status: "Applied", reached: 5, base: 5, percent: 100 },
    { status: "Screening", reached: 3, base: 5, percent: 60 },
    { status: "Interview", reached: 1, base: 3, percent: 33 },
    { status: "Offer", reached: 0, base: 1, percent: 0 },
  ]);
  expect(stageConversion([], CHAIN)[1]).toEqual({ status: "Screening", reached: 0, base: 0, percent: null });
});

test("time in stage: finished stays only, each return counted, even medians", () => {
  const stages = timeInStage(
    [
      history("Applied@2026-01-01", "Screening@2026-01-05", "Interview@2026-01-15"),
      history("Applied@2026-01-01", "Screening@2026-01-08", "Applied@2026-01-09", "Screening@2026-01-10"),
      history("Applied@2026-03-01"), // still in Applied: not counted
    ],
    ["Applied", "Screening", "Interview"],
  );
  expect(stages).toEqual([
    { status: "Applied", median: 4, stays: 3 }, // 4, 7, 1
    { status: "Screening", median: 5.5, stays: 2 }, // 10, 1
    { status: "Interview", median: null, stays: 0 },
  ]);
});

test("response rate by source: top six, Other and Unknown; Withdrawn is no answer", () => {
  const apps: JobApplication[] = [];
  const histories = new Map<number, StatusChange[]>();
  const add = (source: string | null, ...steps: string[]) => {
    const id = apps.length + 1;
    apps.push(app(id, "Applied", null, source));
    histories.set(id, history(...steps));
  };
  for (const p of ["A", "B", "C", "D", "E", "F"]) {
    add(p, "Applied@2026-01-01");
    add(p, "Applied@2026-01-01");
  }
  add("A", "Applied@2026-01-01", "Rejected@2026-01-03"); // a rejection is an answer
  add("G", "Applied@2026-01-01", "Screening@2026-01-03");
  add("H", "Applied@2026-01-01", "Withdrawn@2026-01-03");
  add(null, "Applied@2026-01-01", "Withdrawn@2026-01-03");
  add(null, "Interview@2026-01-01");
  add(null, "Applied@2026-01-01");
  const rows = responseBySource(apps, histories);
  expect(rows.map((r) => [r.name, r.applications, r.responded, r.percent])).toEqual([
    ["A", 3, 1, 33],
    ["Unknown", 3, 1, 33],
    ["B", 2, 0, 0],
    ["C", 2, 0, 0],
    ["D", 2, 0, 0],
    ["E", 2, 0, 0],
    ["Other", 4, 1, 25], // F, F, G, H
  ]);
});

test("time to win: from the first row to the first Won", () => {
  expect(
    timeToWin([
      history("Scraped@2026-01-01", "Won@2026-01-11"),
      history("Scraped@2026-01-01", "Contacted@2026-01-02", "Won@2026-01-21", "Lost@2026-02-01", "Won@2026-03-01"),
      history("Scraped@2026-01-01", "Lost@2026-01-05"),
    ]),
  ).toEqual({ median: 15, won: 2 });
  expect(timeToWin([])).toEqual({ median: null, won: 0 });
});

test("the jobs dashboard's No reply list: longest silence first, deleted records' rows left out", () => {
  const apps = [app(1, "Applied", "2026-03-01"), app(2, "Screening", "2026-02-01"), app(3, "Applied", "2026-03-30"), app(4, "Applied", "2026-03-01")];
  const changes = [
    ...history("Applied@2026-03-01").map((r) => ({ ...r, job_application_id: 1 })),
    ...history("Applied@2026-01-01", "Screening@2026-01-03").map((r) => ({ ...r, job_application_id: 9 })),
  ];
  const f = jobHistoryFigures(apps, [], changes, NOW);
  expect(f.noReply.map((s) => [s.application.id, s.days])).toEqual([
    [2, 58],
    [1, 30],
    [4, 30],
  ]);
  expect(f.conversion[0]).toEqual({ status: "Applied", reached: 1, base: 1, percent: 100 });
  expect(f.conversion[1]?.reached).toBe(0);
});
