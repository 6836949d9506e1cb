import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";
import { applicationInput, leadInput, localDate, setupKorvalo } from "./harness";

const k = setupKorvalo();

const go = (page: Page, group: "Jobs" | "Leads", item: string) =>
  page.getByRole("group", { name: group }).getByRole("button", { name: item }).click();

const alertText = (page: Page) => page.getByRole("alert").innerText();

describe("list failures", () => {
  // The page opens on the jobs dashboard, which reads the applications too:
  // there the first failure shows; the section's own fetch meets the second.
  test.each([
    ["ListJobApplications", "Jobs", "Table", "Failed to load job applications", "Korvalo"],
    ["ListJobApplications", "Jobs", "Kanban", "Failed to load job applications", null],
    ["ListAllInterviewRounds", "Jobs", "Dashboard", "Failed to load dashboard data", "Korvalo"],
    ["ListLeads", "Leads", "Table", "Failed to load leads", "Leads"],
  ] as const)("%s failing on %s %s shows the alert; a later success brings the view back", async (op, group, item, title, heading) => {
    const onDashboard = op !== "ListLeads";
    const viaDashboard = op === "ListJobApplications";
    // The page also reads the leads at start-up, for the daily reminder,
    // which drops a failure: the Leads Table's own fetch meets the second.
    await k.failNext(op, "disk I/O error", viaDashboard || op === "ListLeads" ? 2 : 1);
    const page = await k.open({ storage: { "korvalo-sidebar-open": "true" } });
    if (onDashboard) {
      await page.getByRole("alert").waitFor();
      expect(await alertText(page)).toBe("Failed to load dashboard data\nRuntimeError: disk I/O error");
    }
    if (group !== "Jobs" || item !== "Dashboard") {
      await go(page, group, item);
      await page.getByRole("alert").filter({ hasText: title }).waitFor();
      expect(await alertText(page)).toBe(`${title}\nRuntimeError: disk I/O error`);
    }

    // Shown again, the failed list is fetched again and succeeds.
    await go(page, group === "Jobs" ? "Leads" : "Jobs", "Table");
    await go(page, group, item);
    if (heading) await page.getByRole("heading", { name: heading }).waitFor();
    else await page.getByRole("region", { name: "Applied" }).waitFor();
    expect(await page.getByRole("alert").count()).toBe(0);
  });
});

describe("records reach the views", () => {
  test("seeded applications and rounds show on the dashboard; an item opens the application dialog", async () => {
    const late = await k.call<{ id: number }>(
      "CreateJobApplication",
      applicationInput({ CompanyName: "Late Co", Position: "Backend", NextActionDate: localDate(-1) }),
    );
    await k.call(
      "CreateJobApplication",
      applicationInput({ CompanyName: "Closed Co", Status: "Rejected", AppliedDate: localDate(-30) }),
    );
    await k.call("CreateInterviewRound", late.id, {
      RoundType: "HR Screening",
      RoundDate: localDate(0),
      Result: null,
      Notes: null,
    });

    const page = await k.open();
    const item = page.getByRole("button", { name: /Late Co — Backend/ });
    await item.waitFor();
    expect(await item.innerText()).toContain(`Overdue ${localDate(-1)}`);
    expect(await page.getByRole("button", { name: /Late Co — HR Screening/ }).innerText()).toContain(localDate(0));

    await item.click();
    const dialog = page.getByRole("dialog", { name: "Late Co" });
    await dialog.waitFor();
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
  });

  test("leads list in the leads views; the active-only switch hides closed ones", async () => {
    await k.call("CreateLead", leadInput({ BusinessName: "Open Lead", Status: "Contacted" }));
    await k.call("CreateLead", leadInput({ BusinessName: "Won Lead", Status: "Won" }));
    const page = await k.open({ storage: { "korvalo-sidebar-open": "true" } });
    await go(page, "Leads", "Kanban");
    await page.getByRole("button", { name: /^Open Lead/ }).waitFor();
    expect(await page.getByRole("button", { name: /^Won Lead/ }).count()).toBe(0);
    await page.getByRole("switch", { name: "active only" }).click();
    await page.getByRole("button", { name: /^Won Lead/ }).waitFor();

    await go(page, "Leads", "Table"); // the switch holds across board and table
    await page.getByRole("button", { name: /Won Lead/ }).click();
    await page.getByRole("dialog", { name: "Won Lead" }).waitFor();
  });
});
