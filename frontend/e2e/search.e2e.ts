import type { Page } from "playwright-core";
import { beforeEach, describe, expect, test } from "vitest";
import { expectNoSeriousViolations } from "./axe";
import { applicationInput, leadInput, localDate } from "./harness";
import { choose, go, setupLeads, summary } from "./leads";

const { k, openLeads } = setupLeads();

beforeEach(async () => {
  const apps = (await k.call<{ id: number }[] | null>("ListJobApplications")) ?? [];
  for (const a of apps) await k.call("DeleteJobApplication", a.id);
});

const palette = (page: Page) => page.getByRole("dialog", { name: "Search" });
const field = (page: Page) => palette(page).getByRole("combobox");

async function search(page: Page, query: string) {
  await page.keyboard.press("Control+k");
  await field(page).waitFor();
  await field(page).fill(query);
}

describe("search palette", () => {
  test("Ctrl+K, a typo of a company and Enter open its dialog; Escape then gives the focus back", async () => {
    await k.call("CreateJobApplication", applicationInput({ CompanyName: "Zürich Robotics", Position: "Engineer" }));
    await k.call("CreateJobApplication", applicationInput({ CompanyName: "Globex", Position: "Analyst" }));
    const page = await openLeads("Table");
    await page.getByRole("heading", { name: "Leads" }).waitFor();
    await search(page, "robtoics zurich");
    await palette(page).getByRole("option", { name: /Zürich Robotics/ }).waitFor();
    await page.getByRole("status").filter({ hasText: "result" }).waitFor();
    await page.keyboard.press("Enter");
    await page.getByRole("dialog", { name: "Zürich Robotics — Engineer" }).waitFor();
    expect(await palette(page).count()).toBe(0);
    await page.keyboard.press("Escape");

    // From a focused table field; Escape closes and the focus goes back.
    await go(page, "Jobs", "Table");
    const tableSearch = page.getByRole("textbox", { name: "Search applications" });
    await tableSearch.focus();
    await page.keyboard.press("Control+k");
    await field(page).waitFor();
    await page.keyboard.press("Escape");
    await palette(page).waitFor({ state: "detached" });
    expect(await tableSearch.evaluate((el) => el === document.activeElement)).toBe(true);
  });

  test("Cmd+K; a long group is cut at 50 with the rest counted; Home and End jump", async () => {
    for (let i = 1; i <= 55; i++) await k.call("CreateLead", leadInput({ BusinessName: `Bakery ${i}` }));
    const page = await openLeads("Table");
    await page.getByRole("heading", { name: "Leads" }).waitFor();
    await page.keyboard.press("Meta+k");
    await field(page).fill("bakery");
    const leads = palette(page).getByRole("group", { name: "Leads" });
    await leads.getByText("and 5 more").waitFor();
    expect(await leads.getByRole("option").count()).toBe(50);
    const selected = () => palette(page).locator("[role=option][aria-selected=true]").textContent();
    const options = palette(page).getByRole("option");
    // The new query's first line is highlighted, with the list at its top
    // (not a command the empty field listed, drawn for a moment below).
    expect(await selected()).toBe(await options.first().textContent());
    expect(await palette(page).locator("[cmdk-list]").evaluate((el) => el.scrollTop)).toBe(0);
    await page.keyboard.press("End");
    expect(await selected()).toBe(await options.last().textContent());
    // ...and scrolled into view (the scroll may land a frame later).
    const shown = () =>
      palette(page)
        .locator("[cmdk-list]")
        .evaluate((list) => {
          const line = list.querySelector("[aria-selected=true]")?.getBoundingClientRect();
          const box = list.getBoundingClientRect();
          return line !== undefined && line.top >= box.top && line.bottom <= box.bottom;
        });
    await expect.poll(shown).toBe(true);
    await page.keyboard.press("Home");
    expect(await selected()).toBe(await options.first().textContent());
    await page.keyboard.press("ArrowDown");
    expect(await selected()).toBe(await options.nth(1).textContent());
  });

  test("a round opens its application; a command switches section", async () => {
    const a = await k.call<{ id: number }>(
      "CreateJobApplication",
      applicationInput({ CompanyName: "Initech", Position: "Developer" }),
    );
    await k.call("CreateInterviewRound", a.id, {
      RoundType: "Technical",
      RoundDate: localDate(0),
      Result: null,
      Notes: "whiteboard about queues",
    });
    const page = await k.open({ storage: { "korvalo-sidebar-open": "true" } });
    await page.getByRole("heading", { name: "Korvalo" }).waitFor();
    // The sidebar's Search item opens it too.
    await page.getByRole("button", { name: "Search" }).click();
    await field(page).fill("whitebaord");
    const round = palette(page).getByRole("group", { name: "Interview rounds" }).getByRole("option");
    await round.first().click();
    await page.getByRole("dialog", { name: "Initech — Developer" }).waitFor();
    await page.keyboard.press("Escape");

    await search(page, "leads table");
    await page.keyboard.press("Enter");
    await page.getByRole("heading", { name: "Leads" }).waitFor();
    expect(await page.getByRole("group", { name: "Leads" }).getByRole("button", { name: "Table" }).getAttribute("aria-current")).toBe(
      "page",
    );

    // "New application" shows the jobs table with the focus in its add row.
    await search(page, "new aplication");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.activeElement?.closest("[data-slot=add-row]") != null);
  });

  test("the narrow window's Sections menu opens it", async () => {
    const page = await k.open({ viewport: { width: 600, height: 800 } });
    await page.getByRole("button", { name: "Sections" }).click();
    await page.getByRole("menuitem", { name: "Search" }).click();
    await field(page).waitFor();
  });

  test.each(["light", "dark"] as const)("axe finds nothing serious in the open palette (%s)", async (scheme) => {
    await k.call("CreateLead", leadInput({ BusinessName: "Bäckerei Nord", Status: "Won" }));
    await k.call("CreateLead", leadInput({ BusinessName: "Bakery Süd" }));
    const page = await k.open({ colorScheme: scheme });
    await page.getByRole("heading", { name: "Korvalo" }).waitFor();
    await search(page, "backerei");
    await palette(page).getByRole("option", { name: /Bäckerei Nord/ }).waitFor();
    await expectNoSeriousViolations(page);
  });
});

describe("table search", () => {
  test("filters after the status filter, the summary follows, Escape clears, and it starts empty", async () => {
    await k.call("CreateLead", leadInput({ BusinessName: "Kopi Lab", Category: "Café" }));
    await k.call("CreateLead", leadInput({ BusinessName: "Kopi Bar", Status: "Contacted" }));
    await k.call("CreateLead", leadInput({ BusinessName: "Brot Haus", Category: "Bakery" }));
    const page = await openLeads("Table");
    await page.getByRole("button", { name: "Edit Brot Haus" }).waitFor();
    const box = page.getByRole("textbox", { name: "Search leads" });
    await box.fill("kopi");
    await page.getByRole("button", { name: "Edit Brot Haus" }).waitFor({ state: "detached" });
    expect(await summary(page)).toMatch(/^2 total · 1 Scraped · 1 Contacted/);
    await choose(page, "filter by status", "Contacted");
    expect(await summary(page)).toMatch(/^1 total · 0 Scraped · 1 Contacted/);
    await box.fill("cafe");
    await page.getByText("No leads match the current filter.").waitFor();
    await box.press("Escape");
    expect(await box.inputValue()).toBe("");
    await page.getByRole("button", { name: "Edit Kopi Bar" }).waitFor();

    await box.fill("kopi");
    await go(page, "Leads", "Kanban");
    await go(page, "Leads", "Table");
    expect(await page.getByRole("textbox", { name: "Search leads" }).inputValue()).toBe("");
  });
});
