import { describe, expect, test } from "vitest";
import { applicationIndex, commandIndex, leadIndex, roundIndex } from "./record-search";
import type { NullableText } from "./nullable";
import type { InterviewRound, JobApplication, Lead } from "./records";

const t = (s: string): NullableText => ({ String: s, Valid: true });
const app = (id: number, company: string, status: string, more: Partial<JobApplication> = {}) =>
  ({ id, company_name: company, position: "Engineer", status, city: null, notes: null, ...more }) as JobApplication;

describe("record indexes", () => {
  const apps = [
    app(1, "Acme", "Rejected"),
    app(2, "Acme", "Applied", { city: t("Zürich") }),
    app(3, "Initech", "Offer", { notes: t("met the recruiter at a meetup") }),
  ];

  test.each([
    ["closed below open", "acme", [2, 1]],
    ["city with accent", "zurich", [2]],
    ["notes", "recruiter", [3]],
    ["a typo", "inietch", [3]],
  ])("applications: %s", (_, q, ids) => {
    expect(applicationIndex(apps).search(q).map((h) => h.item.id)).toEqual(ids);
  });

  test("a round is found by its application's company and carries it", () => {
    const rounds = [
      { id: 7, job_application_id: 3, round_type: "Technical", notes: null },
      { id: 8, job_application_id: 99, round_type: "Technical", notes: null },
    ] as unknown as InterviewRound[];
    const hits = roundIndex(rounds, apps).search("technical initech");
    expect(hits.map((h) => [h.item.round.id, h.item.application.id])).toEqual([[7, 3]]);
  });

  test("leads: Won and Lost below open ones", () => {
    const leads = [
      { id: 1, business_name: "Bakery Nord", status: "Won" },
      { id: 2, business_name: "Bakery Süd", status: "Contacted" },
    ] as Lead[];
    expect(leadIndex(leads).search("bakery").map((h) => h.item.id)).toEqual([2, 1]);
    expect(leadIndex(leads).search("sud").map((h) => h.item.id)).toEqual([2]);
  });

  test.each([
    ["theme", ["toggle-theme"]],
    ["tehme toggle", ["toggle-theme"]],
    ["leads table", ["lead-table"]],
    ["new lead", ["new-lead"]],
  ])("commands: %j", (q, ids) => {
    expect(commandIndex.search(q).map((h) => h.item.id)).toEqual(ids);
  });
});
