import { describe, expect, test } from "vitest";
import type { NullableText } from "./nullable";
import type { JobApplication } from "./records";
import {
  SOURCE_PLATFORMS,
  isActiveApplicationStatus,
  isActiveLeadStatus,
  leadStatusToken,
  platformSuggestions,
  priorityRank,
  statusToken,
} from "./vocabulary";

const nt = (s: string | null): NullableText => ({ String: s ?? "", Valid: s !== null });
const withPlatform = (p: string | null) => ({ source_platform: nt(p) }) as JobApplication;

describe("statuses", () => {
  test.each([
    ["Applied", true],
    ["Offer", true],
    ["Rejected", false],
    ["Withdrawn", false],
    ["rejected", true], // exact comparison: an unknown text counts as active
    ["Archived", true],
  ])("application %j active: %s", (status, want) => {
    expect(isActiveApplicationStatus(status)).toBe(want);
  });

  test.each([
    ["Proposal Sent", true],
    ["Won", false],
    ["Lost", false],
    ["won", true],
  ])("lead %j active: %s", (status, want) => {
    expect(isActiveLeadStatus(status)).toBe(want);
  });

  test.each([
    ["Interview", "interview"],
    ["Rejected", "rejected"],
    ["interview", null],
    ["toString", null], // no prototype keys
    ["", null],
  ])("status token of %j", (status, want) => {
    expect(statusToken(status)).toBe(want);
  });

  test("lead status tokens", () => {
    expect(leadStatusToken("Proposal Sent")).toBe("proposal-sent");
    expect(leadStatusToken("ProposalSent")).toBeNull();
  });
});

test.each([
  ["High", 0],
  ["Medium", 1],
  ["Low", 2],
  ["", 3],
  ["high", 3],
  ["Urgent", 3],
])("priority rank of %j is %i", (p, want) => {
  expect(priorityRank(p)).toBe(want);
});

describe("platformSuggestions", () => {
  test("the fixed list, then stored platforms in list order without exact duplicates", () => {
    const apps = [
      withPlatform("Upwork"),
      withPlatform("LinkedIn"),
      withPlatform(null),
      withPlatform("linkedin"),
      withPlatform("Upwork"),
      { source_platform: { String: "Stale", Valid: false } } as JobApplication,
      withPlatform(""),
    ];
    expect(platformSuggestions(apps)).toEqual([...SOURCE_PLATFORMS, "Upwork", "linkedin"]);
  });

  test("no applications gives the fixed list", () => {
    expect(platformSuggestions([])).toEqual([...SOURCE_PLATFORMS]);
  });
});
