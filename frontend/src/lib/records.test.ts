import { expect, test } from "vitest";
import type { NullableText } from "./nullable";
import { applicationInput, leadInput, type JobApplication, type Lead } from "./records";

const v = (s: string): NullableText => ({ String: s, Valid: true });
const none: NullableText = { String: "", Valid: false };

test("full input of a stored application: every key, renamed ones included, empty texts as null", () => {
  const app: JobApplication = {
    id: 7,
    company_name: "Acme",
    position: "Engineer",
    source_platform: v("LinkedIn"),
    job_url: v("https://acme.example/jobs/1"),
    location_type: v("Remote"),
    employment_type: v("Contract"),
    status: "Interview",
    applied_date: "2026-03-01",
    last_update_date: v("2026-03-05"),
    next_action_date: none,
    cv_version: v("v3"),
    cover_letter_note: v(""), // present but empty counts as absent
    highlighted_project: { String: "stale", Valid: false },
    salary_range: v("10-12"),
    priority: v("High"),
    contact_name: none,
    contact_channel: v("email"),
    notes: v("  spaced  "),
    created_at: "2026-03-01T00:00:00.000Z",
    updated_at: "2026-03-05T00:00:00.000Z",
    city: v("Jakarta"),
  };
  expect(applicationInput(app)).toStrictEqual({
    CompanyName: "Acme",
    Position: "Engineer",
    SourcePlatform: "LinkedIn",
    JobURL: "https://acme.example/jobs/1",
    LocationType: "Remote",
    City: "Jakarta",
    EmploymentType: "Contract",
    Status: "Interview",
    AppliedDate: "2026-03-01",
    NextActionDate: null,
    CVVersion: "v3",
    CoverLetterNote: null,
    HighlightedProject: null,
    SalaryRange: "10-12",
    Priority: "High",
    ContactName: null,
    ContactChannel: "email",
    Notes: "  spaced  ",
  });
});

test("full input of a stored lead: the eleven keys", () => {
  const lead: Lead = {
    id: 3,
    business_name: "Kopi Lab",
    category: v("Cafe"),
    location: none,
    contact_channel: v("Instagram"),
    contact_handle: v("@kopilab"),
    source: v(""),
    project_type: v("Website"),
    status: "Proposal Sent",
    deal_value: v("5m"),
    next_follow_up_date: v("2026-04-01"),
    notes: none,
    last_update_date: v("2026-03-20"),
    created_at: "2026-03-01T00:00:00.000Z",
    updated_at: "2026-03-20T00:00:00.000Z",
  };
  expect(leadInput(lead)).toStrictEqual({
    BusinessName: "Kopi Lab",
    Category: "Cafe",
    Location: null,
    ContactChannel: "Instagram",
    ContactHandle: "@kopilab",
    Source: null,
    ProjectType: "Website",
    Status: "Proposal Sent",
    DealValue: "5m",
    NextFollowUpDate: "2026-04-01",
    Notes: null,
  });
});
