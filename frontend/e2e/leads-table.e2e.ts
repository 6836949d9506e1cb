import { describe, expect, test } from "vitest";
import { expectNoSeriousViolations } from "./axe";
import { leadInput, localDate } from "./harness";
import { choose, go, setupLeads, summary } from "./leads";

const { k, listLeads, openLeads } = setupLeads();

describe("leads table", () => {
  test("active only with the status Won: no matches and 0 total", async () => {
    await k.call("CreateLead", leadInput({ BusinessName: "Won Co", Status: "Won" }));
    await k.call("CreateLead", leadInput({ BusinessName: "Open Co" }));
    const page = await openLeads("Table");
    await page.getByRole("button", { name: "Edit Open Co" }).waitFor();
    await choose(page, "filter by status", "Won");
    await page.getByText("No matches").waitFor();
    await page.getByText("No leads match the current filter.").waitFor();
    expect(await summary(page)).toMatch(/^0 total · 0 Scraped · 0 Contacted/);
    // Switched off, the won lead shows.
    await page.getByRole("switch", { name: "active only" }).click();
    await page.getByRole("button", { name: "Edit Won Co" }).waitFor();
    expect(await summary(page)).toBe(
      "1 total · 0 Scraped · 0 Contacted · 0 Interested · 0 Proposal Sent · 1 Won · 0 Lost",
    );
  });

  test("sort and filter start afresh when the table is shown again; undated leads sort last", async () => {
    await k.call("CreateLead", leadInput({ BusinessName: "Undated" }));
    await k.call("CreateLead", leadInput({ BusinessName: "Later", NextFollowUpDate: localDate(5) }));
    await k.call("CreateLead", leadInput({ BusinessName: "Sooner", NextFollowUpDate: localDate(1) }));
    const page = await openLeads("Table");
    const rows = page.locator("[data-slot=table-row]");
    await page.getByRole("button", { name: "Edit Undated" }).waitFor();
    expect(await rows.allInnerTexts().then((t) => t.map((r) => r.split("\n")[0]))).toEqual(["Sooner", "Later", "Undated"]);
    await choose(page, "sort by", "Next follow-up date");
    await choose(page, "filter by status", "Scraped");
    expect(await rows.allInnerTexts().then((t) => t.map((r) => r.split("\n")[0]))).toEqual(["Sooner", "Later", "Undated"]);
    await choose(page, "sort by", "Default order");
    await choose(page, "sort by", "Next follow-up date");
    await go(page, "Leads", "Kanban");
    await go(page, "Leads", "Table");
    expect(await page.getByRole("combobox", { name: "sort by" }).innerText()).toBe("Default order");
    expect(await page.getByRole("combobox", { name: "filter by status" }).innerText()).toBe("All statuses");
  });

  test("the add row: a blank name is marked and keeps the focus; an add is read back", async () => {
    await k.call("CreateLead", leadInput({ BusinessName: "Seed", Category: "Bengkel Motor" }));
    const page = await openLeads("Table");
    const name = page.getByRole("textbox", { name: "business name" });
    await name.fill("   ");
    await name.press("Enter");
    expect(await name.getAttribute("aria-invalid")).toBe("true");
    expect(await name.evaluate((el) => el === document.activeElement)).toBe(true);

    await name.fill("  Warung Sate  ");
    expect(await name.getAttribute("aria-invalid")).toBeNull();
    const category = page.getByRole("combobox", { name: "category" });
    await category.fill("Beng");
    await category.press("ArrowDown");
    await category.press("Enter"); // takes the suggestion only
    expect(await category.inputValue()).toBe("Bengkel Motor");
    await choose(page, "status", "Contacted");
    await category.press("Enter");
    await page.getByText("Added Warung Sate").waitFor();
    await page.getByRole("button", { name: "Edit Warung Sate" }).waitFor();
    expect(await name.inputValue()).toBe("");
    expect(await page.getByRole("combobox", { name: "status", exact: true }).innerText()).toBe("Scraped");
    const stored = (await listLeads()).find((l) => l.business_name === "Warung Sate");
    expect(stored).toMatchObject({
      status: "Contacted",
      category: { String: "Bengkel Motor", Valid: true },
      location: { Valid: false },
      next_follow_up_date: { Valid: false },
      deal_value: { Valid: false },
    });
  });

  test("the add row shows a refused create below the row and keeps its fields", async () => {
    await k.failNext("CreateLead", "database is locked");
    const page = await openLeads("Table");
    const name = page.getByRole("textbox", { name: "business name" });
    await name.fill("Kopi Lab");
    await page.getByRole("button", { name: "add" }).click();
    await page.locator("[data-slot=lead-add-row]").getByRole("alert").filter({ hasText: "database is locked" }).waitFor();
    expect(await name.inputValue()).toBe("Kopi Lab");
  });
});

describe("list failure after an earlier list", () => {
  test("each leads view shows the alert in place of its content until a fetch succeeds", async () => {
    await k.call("CreateLead", leadInput({ BusinessName: "Seen Co" }));
    const page = await openLeads("Table");
    await page.getByRole("button", { name: "Edit Seen Co" }).waitFor();
    // The add's refetch fails, and so does the fetch each view makes when shown again.
    await k.failNext("ListLeads", "disk I/O error", 3);
    await page.getByRole("textbox", { name: "business name" }).fill("New Co");
    await page.getByRole("button", { name: "add" }).click();
    const alert = page.getByRole("alert").filter({ hasText: "Failed to load leads" });
    for (const item of ["Table", "Kanban", "Dashboard"] as const) {
      if (item !== "Table") await go(page, "Leads", item);
      await alert.waitFor();
      expect(await alert.innerText()).toBe("Failed to load leads\nRuntimeError: disk I/O error");
      expect(await page.getByRole("heading", { name: "Leads" }).count()).toBe(0);
    }
    await go(page, "Leads", "Table");
    await page.getByRole("button", { name: "Edit New Co" }).waitFor();
    expect(await alert.count()).toBe(0);
  });
});

describe("accessibility", () => {
  test.each(["light", "dark"] as const)("the three views and the open dialog, %s theme", async (scheme) => {
    await k.call("CreateLead", leadInput({ BusinessName: "Won Co", Status: "Won", Category: "Cafe" }));
    await k.call("CreateLead", leadInput({ BusinessName: "Late Co", Status: "Interested", NextFollowUpDate: localDate(-2) }));
    const page = await openLeads("Dashboard", scheme);
    const tolerated: string[] = [];
    const check = async (view: string) => {
      for (const f of await expectNoSeriousViolations(page))
        tolerated.push(`${scheme} ${view}: ${f.id} ${f.targets.join(" ")} ${f.summaries.join(" ").replace(/\s+/g, " ").slice(0, 200)}`);
    };
    await page.getByText("Pipeline by status").waitFor();
    await check("dashboard");
    await page.screenshot({ path: `/tmp/leads-e2e/dashboard-${scheme}.png`, fullPage: true });
    await go(page, "Leads", "Kanban");
    await page.getByRole("region", { name: "Interested" }).waitFor();
    await check("board");
    await page.screenshot({ path: `/tmp/leads-e2e/board-${scheme}.png` });
    await go(page, "Leads", "Table");
    await page.getByRole("button", { name: "Edit Late Co" }).waitFor();
    await check("table");
    await page.screenshot({ path: `/tmp/leads-e2e/table-${scheme}.png` });
    await page.getByRole("button", { name: "Edit Late Co" }).click();
    await page.getByRole("dialog", { name: "Late Co" }).waitFor();
    await check("dialog");
    // Tolerated findings (colour tokens the product fixes) are listed, not failed.
    if (tolerated.length > 0) console.log(tolerated.join("\n"));
    await page.screenshot({ path: `/tmp/leads-e2e/dialog-${scheme}.png` });
  }, 90_000); // four axe runs on a shared machine
});
