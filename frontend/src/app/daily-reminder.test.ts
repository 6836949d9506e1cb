import { describe, expect, test } from "vitest";
import type { NullableText } from "@/lib/nullable";
import type { InterviewRound, JobApplication, Lead } from "@/lib/records";
import { dailyReminder, passedNine } from "./daily-reminder";

// Local times (the test run pins TZ). Wednesday 2026-03-11, 08:15.
const NOW = new Date(2026, 2, 11, 8, 15);

const nt = (s: string | null): NullableText => ({ String: s ?? "", Valid: s !== null });

function app(id: number, company: string, position: string, next: string | null, status = "Applied"): JobApplication {
  const none = nt(null);
  return {
    id,
    company_name: company,
    position,
    source_platform: none,
    job_url: none,
    location_type: none,
    employment_type: none,
    status,
    applied_date: "2026-01-01",
    last_update_date: none,
    next_action_date: nt(next),
    cv_version: none,
    cover_letter_note: none,
    highlighted_project: none,
    salary_range: none,
    priority: none,
    contact_name: none,
    contact_channel: none,
    notes: none,
    created_at: "2026-01-01T00:00:00.000Z",
    updated_at: "2026-01-01T00:00:00.000Z",
    city: none,
  };
}

function round(id: number, applicationId: number, type: string, date: string | null): InterviewRound {
  return {
    id,
    job_application_id: applicationId,
    round_type: type,
    round_date: nt(date),
    result: nt(null),
    notes: nt(null),
    created_at: "2026-01-01T00:00:00.000Z",
  };
}

function lead(id: number, name: string, followUp: string | null, status = "Contacted"): Lead {
  const none = nt(null);
  return {
    id,
    business_name: name,
    category: none,
    location: none,
    contact_channel: none,
    contact_handle: none,
    source: none,
    project_type: none,
    status,
    deal_value: none,
    next_follow_up_date: nt(followUp),
    notes: none,
    last_update_date: none,
    created_at: "2026-01-01T00:00:00.000Z",
    updated_at: "2026-01-01T00:00:00.000Z",
  };
}

describe("dailyReminder", () => {
  test("what is due today or overdue, in the dashboard's order, leads last", () => {
    const apps = [
      app(1, "Acme", "Backend Engineer", "2026-03-10"),
      app(2, "Initech", "QA", "2026-03-11"),
      app(3, "Later", "Dev", "2026-03-12"),
      app(4, "Closed", "Dev", "2026-03-01", "Rejected"),
      app(5, "Globex", "Dev", null),
    ];
    const rounds = [round(10, 5, "Technical", "2026-03-11"), round(11, 5, "HR", "2026-03-10"), round(12, 5, "Final", "2026-03-13")];
    const leads = [
      lead(20, "Joe's Bakery", "2026-03-09"),
      lead(21, "Won Co", "2026-03-01", "Won"),
      lead(22, "Tomorrow Co", "2026-03-12"),
      lead(23, "Today Co", "2026-03-11"),
    ];
    const all = dailyReminder(apps, rounds, leads, NOW);
    // The dashboard sorts by date: both overdue actions first (Mar 1, Mar 10).
    expect(all?.Title).toBe("6 things need attention today");
    expect(all?.Body).toBe(["Overdue: Closed — Dev", "Overdue: Acme — Backend Engineer", "Next action today: Initech — QA"].join("\n"));

    expect(dailyReminder([], rounds.slice(0, 1), [], NOW)).toBeNull(); // a round of an unknown application
    expect(dailyReminder(apps.slice(4), rounds, leads.slice(1, 3), NOW)).toEqual({
      Title: "1 thing needs attention today",
      Body: "Interview today: Globex — Technical",
    });
    expect(dailyReminder(apps.slice(2, 3), rounds.slice(2), leads.slice(0, 1), NOW)?.Body).toBe("Follow up: Joe's Bakery");
  });

  test("nothing due gives nothing", () => {
    expect(dailyReminder([], [], [], NOW)).toBeNull();
    expect(dailyReminder([app(1, "A", "B", "2026-03-12"), app(2, "C", "D", "someday")], [], [lead(3, "E", "")], NOW)).toBeNull();
  });
});

describe("passedNine", () => {
  const at = (d: number, h: number, m = 0) => new Date(2026, 2, d, h, m);
  test.each([
    ["a minute before nine", at(11, 8, 58), at(11, 8, 59), false],
    ["across nine", at(11, 8, 59), at(11, 9, 0), true],
    ["after nine", at(11, 9, 0), at(11, 9, 1), false],
    ["across midnight", at(11, 23, 59), at(12, 0, 0), false],
    ["waking from sleep past the next nine", at(11, 22, 0), at(12, 10, 0), true],
  ])("%s", (_name, before, now, want) => {
    expect(passedNine(before, now)).toBe(want);
  });
});
