import type { Page } from "playwright-core";
import { beforeEach, describe, expect, test } from "vitest";
import { expectNoSeriousViolations } from "./axe";
import { applicationInput, localDate, setupKorvalo } from "./harness";

const k = setupKorvalo();

const list = async () => (await k.call<{ id: number }[] | null>("ListJobApplications")) ?? [];
const create = (fields: Partial<Record<string, string | null>>) =>
  k.call("CreateJobApplication", applicationInput(fields));

beforeEach(async () => {
  for (const a of await list()) await k.call("DeleteJobApplication", a.id);
});

async function openTable(options: { colorScheme?: "light" | "dark" } = {}): Promise<Page> {
  const page = await k.open({
    storage: { "korvalo-sidebar-open": "true" },
    colorScheme: options.colorScheme,
  });
  await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Table" }).click();
  await page.locator("[data-slot=table-box]").waitFor();
  return page;
}

const summary = (page: Page) => page.locator("[data-slot=status-summary]").innerText();
const emptyText = async (page: Page) =>
  (await page.locator("[data-slot=table-empty]").innerText()).replace(/\n+/g, "\n");

describe("empty states and summary", () => {
  test("an empty database: no applications yet, every status at 0", async () => {
    const page = await openTable();
    expect(await emptyText(page)).toBe(
      "No applications yet\nAdd your first job application above to start tracking your pipeline.",
    );
    expect(await summary(page)).toBe(
      "0 total · 0 Applied · 0 Screening · 0 Interview · 0 Offer · 0 Rejected · 0 Withdrawn",
    );
    await expectNoSeriousViolations(page);
  });

  test("a filter that hides everything: no matches; closed statuses count 0 while active only is on", async () => {
    await create({ CompanyName: "A", Status: "Interview" });
    await create({ CompanyName: "B", Status: "Rejected", Priority: "High" });
    await create({ CompanyName: "C", Status: "Applied", Priority: "High" });
    const page = await openTable();
    expect(await summary(page)).toBe(
      "2 total · 1 Applied · 0 Screening · 1 Interview · 0 Offer · 0 Rejected · 0 Withdrawn",
    );
    await page.getByRole("switch", { name: "active only" }).click();
    expect(await summary(page)).toBe(
      "3 total · 1 Applied · 0 Screening · 1 Interview · 0 Offer · 1 Rejected · 0 Withdrawn",
    );
    await page.getByRole("combobox", { name: "filter by priority" }).click();
    await page.getByRole("option", { name: "Low" }).click();
    expect(await emptyText(page)).toBe("No matches\nNo applications match the current filter.");
    expect(await summary(page)).toMatch(/^0 total · 0 Applied/);
    await expectNoSeriousViolations(page);
  });
});

describe("rows", () => {
  test("cells, row name and hint, and a cut company shown whole in its tooltip", async () => {
    const long = "Extraordinarily Long Company Name Holdings International Limited";
    await create({
      CompanyName: long,
      Position: "Platform Engineer",
      SourcePlatform: "Glints",
      City: "Yogyakarta",
      LocationType: "Hybrid",
      Priority: "High",
      AppliedDate: localDate(-3),
      NextActionDate: localDate(-1),
    });
    await create({ CompanyName: "Plain", Position: "Dev", SourcePlatform: "Carrier pigeon" });
    const page = await openTable();

    const row = page.getByRole("button", { name: `Edit ${long} — Platform Engineer` });
    expect(await row.getAttribute("title")).toBe("Click to edit");
    expect((await row.innerText()).split("\n").map((s) => s.trim())).toEqual([
      long,
      "Platform Engineer",
      "Glints",
      "Yogyakarta",
      "Hybrid",
      "Applied · 3d",
      localDate(-3),
      "High",
      `Overdue ${localDate(-1)}`,
    ]);
    const plain = page.getByRole("button", { name: "Edit Plain — Dev" });
    expect((await plain.innerText()).split("\n").map((s) => s.trim())).toEqual([
      "Plain",
      "Dev",
      "Carrier pigeon",
      "—",
      "—",
      "Applied · 0d",
      localDate(0),
      "—",
      "—",
    ]);
    expect(await row.evaluate((el) => el.getBoundingClientRect().height)).toBe(36);

    const company = row.getByText(long);
    expect(await company.evaluate((el) => el.scrollWidth > el.clientWidth)).toBe(true);
    await company.hover();
    expect(await page.getByRole("tooltip").innerText()).toBe(long);

    await row.click();
    await page.getByRole("dialog", { name: long }).waitFor();
  });

  test("rows are windowed: a long list builds only the rows near the visible part", async () => {
    for (let i = 0; i < 120; i++) await create({ CompanyName: `Co ${String(i).padStart(3, "0")}` });
    const page = await openTable();
    const rows = page.locator("[data-slot=table-row]");
    await rows.first().waitFor();
    const built = await rows.count();
    expect(built).toBeGreaterThan(10);
    expect(built).toBeLessThan(60);
    await page.locator("[data-slot=table-box]").evaluate((el) => el.scrollTo(0, el.scrollHeight));
    await page.getByRole("button", { name: "Edit Co 000 — Engineer" }).waitFor();
  });

  test("placeholders while loading, the alert when the list fails", async () => {
    const page = await openTable();
    await k.failNext("ListJobApplications", "no such table: job_applications");
    let release = () => {};
    const held = new Promise<void>((r) => (release = r));
    await page.route("**/__bridge/call", async (route) => {
      await held;
      await route.continue();
    });
    await k.reload(page);
    await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Table" }).click();
    const placeholder = page.locator("[aria-busy=true]");
    await placeholder.waitFor();
    expect(await placeholder.locator("[data-slot=skeleton]").count()).toBe(7);
    release();
    const alert = page.getByRole("alert").filter({ hasText: "Failed to load job applications" });
    await alert.waitFor();
    expect(await alert.innerText()).toContain("no such table: job_applications");
  });
});

describe("narrow window", () => {
  test("below 768 px a Sections menu switches between all six sections", async () => {
    const page = await k.open({ storage: { "korvalo-sidebar-open": "true" }, viewport: { width: 700, height: 800 } });
    const menu = page.getByRole("button", { name: "Sections" });
    await menu.waitFor();
    expect(await page.locator("[data-slot=sidebar]").isVisible()).toBe(false);
    await menu.click();
    expect(await page.getByRole("menuitem").allTextContents()).toEqual([
      "Search",
      "Dashboard",
      "Kanban",
      "Table",
      "Dashboard",
      "Kanban",
      "Table",
      // Below the sections, the sidebar footer's items.
      "Dark theme",
      "Export to CSV",
      "Export leads",
      "Export calendar",
      "Backups",
    ]);
    await expectNoSeriousViolations(page);
    await page.getByRole("group", { name: "Leads" }).getByRole("menuitem", { name: "Kanban" }).click();
    await page.getByRole("region", { name: "Scraped" }).waitFor();
    await menu.click();
    await page.getByRole("group", { name: "Jobs" }).getByRole("menuitem", { name: "Kanban" }).click();
    await page.getByRole("region", { name: "Applied" }).waitFor();
    // The stored sidebar state is left as it was.
    expect(await page.evaluate(() => localStorage.getItem("korvalo-sidebar-open"))).toBe("true");

    await page.setViewportSize({ width: 1024, height: 800 });
    expect(await menu.isVisible()).toBe(false);
  });
});

describe("accessibility", () => {
  test.each(["light", "dark"] as const)("the table with rows in the %s theme", async (colorScheme) => {
    await create({ CompanyName: "Axe", SourcePlatform: "LinkedIn", Priority: "High", NextActionDate: localDate(-3) });
    await create({ CompanyName: "Plain", SourcePlatform: "Referral", Status: "Offer", NextActionDate: localDate(4) });
    const page = await openTable({ colorScheme });
    await page.getByRole("button", { name: "Edit Axe — Engineer" }).waitFor();
    const tolerated = await expectNoSeriousViolations(page);
    for (const f of tolerated) console.log(`[${colorScheme}] tolerated ${f.id}: ${f.summaries.join(" | ")}`);
  });
});
