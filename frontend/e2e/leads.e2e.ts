import { writeFileSync } from "node:fs";
import path from "node:path";
import type { Page } from "playwright-core";
import { beforeEach, describe, expect, test } from "vitest";
import { expectNoSeriousViolations } from "./axe";
import { leadInput, localDate, setupKorvalo } from "./harness";

const k = setupKorvalo();

interface StoredLead {
  id: number;
  business_name: string;
  status: string;
  category: { String: string; Valid: boolean };
  [key: string]: unknown;
}

const listLeads = async () => (await k.call<StoredLead[] | null>("ListLeads")) ?? [];

// Each test starts from an empty lead table.
beforeEach(async () => {
  for (const l of await listLeads()) await k.call("DeleteLead", l.id);
  await k.clearMessages();
});

const go = (page: Page, group: "Jobs" | "Leads", item: string) =>
  page.getByRole("group", { name: group }).getByRole("button", { name: item }).click();

async function openLeads(item: "Dashboard" | "Kanban" | "Table", colorScheme: "light" | "dark" = "light") {
  const page = await k.open({ colorScheme, storage: { "korvalo-sidebar-open": "true" } });
  await go(page, "Leads", item);
  return page;
}

const summary = (page: Page) => page.locator("[data-slot=status-summary]").innerText();

async function choose(page: Page, combobox: string, option: string) {
  await page.getByRole("combobox", { name: combobox, exact: true }).click();
  await page.getByRole("option", { name: option, exact: true }).click();
}

describe("leads dashboard", () => {
  test("with no leads: zero counters and the empty texts", async () => {
    const page = await openLeads("Dashboard");
    await page.getByRole("heading", { name: "Leads" }).waitFor();
    expect(await page.getByText("No leads yet.").count()).toBe(2);
    await page.getByText("No closed deals yet.").waitFor();
    // Eight weeks are still listed for assistive technology.
    expect(await page.getByRole("table", { name: /New leads per week/ }).getByRole("row").count()).toBe(9);
  });

  test("counters and win rate over all leads, whatever the switch says", async () => {
    await k.call("CreateLead", leadInput({ BusinessName: "Won Co", Status: "Won", Category: "Cafe" }));
    for (let i = 0; i < 7; i++) await k.call("CreateLead", leadInput({ BusinessName: `Lost ${i}`, Status: "Lost" }));
    await k.call("CreateLead", leadInput({ BusinessName: "Hot", Status: "Interested", NextFollowUpDate: localDate(-1) }));
    await k.call("CreateLead", leadInput({ BusinessName: "Today", Status: "Contacted", NextFollowUpDate: localDate(0) }));
    const page = await openLeads("Dashboard");
    await page.getByRole("heading", { name: "Leads" }).waitFor();
    const counter = async (label: string) =>
      (await page.getByText(label, { exact: true }).locator("xpath=..").innerText()).split("\n")[1];
    expect(await counter("Active pipeline")).toBe("2");
    expect(await counter("Hot leads")).toBe("1");
    expect(await counter("New this week")).toBe("10");
    expect(await counter("Overdue follow-ups")).toBe("1");
    await page.getByText("1 won · 7 lost").first().waitFor();
    await page.getByText("13%").first().waitFor();
    const categories = page.getByRole("table", { name: /Leads by category/ });
    expect(await categories.getByRole("row").allInnerTexts()).toEqual(["Category\tLeads", "Uncategorized\t9", "Cafe\t1"]);
  });
});

describe("leads board", () => {
  const column = (page: Page, status: string) => page.getByRole("region", { name: status, exact: true });
  const card = (page: Page, name: string) =>
    page.locator("[data-slot=board-card]").filter({ hasText: name }).getByRole("button").first();
  const heads = (page: Page) => page.locator("[data-slot=board-column] h2").allTextContents();
  const columnNames = async (page: Page, status: string) =>
    (await column(page, status).locator("[data-slot=board-card]").allInnerTexts()).map((t) => t.split("\n")[0]);

  async function openBoard(tip = false) {
    const storage: Record<string, string> = { "korvalo-sidebar-open": "true" };
    if (!tip) storage["korvalo-lead-kanban-hint-dismissed"] = "true";
    const page = await k.open({ storage });
    await go(page, "Leads", "Kanban");
    await page.locator("[data-slot=board-column]").first().waitFor();
    return page;
  }

  async function dragTo(page: Page, name: string, status: string) {
    const box = await card(page, name).boundingBox();
    const target = await column(page, status).boundingBox();
    if (!box || !target) throw new Error("card or column not drawn");
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + 10, box.y + box.height / 2, { steps: 3 });
    await page.mouse.move(target.x + target.width / 2, target.y + 60, { steps: 10 });
    await page.mouse.up();
  }

  test("columns follow the switch; a card shows category (or a dash) and its follow-up badge", async () => {
    await k.call("CreateLead", leadInput({ BusinessName: "Late Co", Category: "Cafe", NextFollowUpDate: localDate(-1) }));
    await k.call("CreateLead", leadInput({ BusinessName: "Bare Co", Status: "Won" }));
    const page = await openBoard();
    expect(await heads(page)).toEqual(["Scraped · 1", "Contacted · 0", "Interested · 0", "Proposal Sent · 0"]);
    expect(await card(page, "Late Co").innerText()).toMatch(/^Late Co\s+Cafe\s+Scraped\s+Overdue \d{4}-\d{2}-\d{2}$/);
    await page.getByRole("switch", { name: "active only" }).click();
    expect(await heads(page)).toEqual([
      "Scraped · 1", "Contacted · 0", "Interested · 0", "Proposal Sent · 0", "Won · 1", "Lost · 0",
    ]);
    expect(await card(page, "Bare Co").innerText()).toMatch(/^Bare Co\s+—\s+Won$/);
  });

  test("a drop sends the stored lead with only the status changed; its own column sends nothing", async () => {
    const full = leadInput({
      BusinessName: "Moving Co", Category: "Cafe", Location: "Padang", ContactChannel: "WhatsApp",
      ContactHandle: "0812", Source: "Google Maps", ProjectType: "Landing Page", DealValue: "Rp 1.000",
      NextFollowUpDate: localDate(4), Notes: "n",
    });
    const { id } = await k.call<{ id: number }>("CreateLead", full);
    await k.call("CreateLead", leadInput({ BusinessName: "Staying Co", Status: "Contacted" }));
    const page = await openBoard();
    const sent: unknown[] = [];
    page.on("request", (r) => {
      const body = r.postData();
      if (body?.includes("UpdateLead")) sent.push((JSON.parse(body) as { args: unknown[] }).args);
    });

    await dragTo(page, "Staying Co", "Contacted");
    await dragTo(page, "Moving Co", "Interested");
    await page.getByRole("region", { name: "Interested", exact: true }).getByText("Moving Co").waitFor();
    expect(sent).toEqual([[id, { ...full, Status: "Interested" }]]);
    expect(await columnNames(page, "Scraped")).toEqual([]);
    expect(await columnNames(page, "Contacted")).toEqual(["Staying Co"]);
    expect(await columnNames(page, "Interested")).toEqual(["Moving Co"]);
    expect(await columnNames(page, "Proposal Sent")).toEqual([]);
    expect((await listLeads()).find((l) => l.id === id)?.status).toBe("Interested");
  });

  test("dismissing the leads tip leaves the jobs tip in place", async () => {
    const page = await openBoard(true);
    const tip = page.getByText("Tip: drag cards between columns to update status.");
    await tip.waitFor();
    await page.getByRole("button", { name: "Dismiss tip" }).click();
    expect(await tip.count()).toBe(0);
    expect(await page.evaluate(() => localStorage.getItem("korvalo-lead-kanban-hint-dismissed"))).toBe("true");
    expect(await page.evaluate(() => localStorage.getItem("korvalo-kanban-hint-dismissed"))).toBeNull();
    await go(page, "Jobs", "Kanban");
    await tip.waitFor();
  });
});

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

describe("lead dialog", () => {
  test("a save sends every field as typed and is read back; an emptied name is refused in the footer", async () => {
    const { id } = await k.call<{ id: number }>(
      "CreateLead",
      leadInput({ BusinessName: "Toko Maju", Category: "Retail", NextFollowUpDate: localDate(3), Notes: "call" }),
    );
    const page = await openLeads("Table");
    await page.getByRole("button", { name: "Edit Toko Maju" }).click();
    const dialog = page.getByRole("dialog", { name: "Toko Maju" });
    await dialog.waitFor();
    expect(await dialog.getByPlaceholder("Rp 2.500.000").count()).toBe(1);

    await dialog.getByLabel("Business name *").fill("");
    await dialog.getByRole("button", { name: "Save" }).click();
    await dialog.getByText("business_name is required").waitFor();

    await dialog.getByLabel("Business name *").fill("Toko Maju Jaya");
    await dialog.getByLabel("Status *").click();
    await page.getByRole("option", { name: "Proposal Sent" }).click();
    await dialog.getByLabel("Next follow-up date").fill("");
    await dialog.getByLabel("Location").fill("Padang");
    await dialog.getByLabel("Contact channel").fill("WhatsApp");
    await dialog.getByLabel("Contact handle").fill("+62 812");
    await dialog.getByLabel("Source").fill("Google Maps");
    await dialog.getByLabel("Project type").fill("Landing Page");
    await dialog.getByLabel("Deal value").fill("Rp 2.500.000,00");
    await dialog.getByLabel("Category").fill("");
    await dialog.getByRole("button", { name: "Save" }).click();
    await page.getByText("Changes saved").waitFor();
    expect(await dialog.count()).toBe(0);

    const stored = (await listLeads()).find((l) => l.id === id);
    const t = (s: string | null) => ({ String: s ?? "", Valid: s !== null });
    expect(stored).toMatchObject({
      business_name: "Toko Maju Jaya",
      status: "Proposal Sent",
      next_follow_up_date: t(null),
      category: t(null),
      location: t("Padang"),
      contact_channel: t("WhatsApp"),
      contact_handle: t("+62 812"),
      source: t("Google Maps"),
      project_type: t("Landing Page"),
      deal_value: t("Rp 2.500.000,00"),
      notes: t("call"),
    });
    // The row that opened the dialog has the focus back.
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute("aria-label")))
      .toBe("Edit Toko Maju Jaya");
  });

  test("delete asks first, then removes the lead", async () => {
    await k.call("CreateLead", leadInput({ BusinessName: "Gone Co" }));
    const page = await openLeads("Table");
    await page.getByRole("button", { name: "Edit Gone Co" }).click();
    await page.getByRole("dialog", { name: "Gone Co" }).getByRole("button", { name: "Delete" }).click();
    const confirm = page.getByRole("dialog", { name: "Delete Gone Co?" });
    await confirm.getByText("This permanently removes this lead. This cannot be undone.").waitFor();
    await confirm.getByRole("button", { name: "Delete" }).click();
    await page.getByText("Deleted Gone Co").waitFor();
    await page.getByText("No leads yet", { exact: true }).waitFor();
    expect(await listLeads()).toEqual([]);
  });
});

describe("import", () => {
  const file = (name: string, body: string) => {
    const p = path.join(k.server.dir, name);
    writeFileSync(p, body);
    return p;
  };
  const HEADER = "business_name,category,location,contact_channel,contact_handle,source,project_type\n";

  async function runImport(page: Page) {
    const button = page.getByRole("button", { name: "Import CSV" });
    await button.click();
    await page.getByRole("button", { name: "Importing…" }).waitFor();
    expect(await page.getByRole("button", { name: "Importing…" }).isDisabled()).toBe(true);
    await button.waitFor();
  }

  test("a file with a bad row: the good rows appear and the report box is recorded", async () => {
    const csv = file("leads.csv", HEADER + "Bakso Pak Min,Restoran,Padang,WhatsApp,0812,Google Maps,\n,x,,,,,\nShort,row\n");
    await k.queueDialogs([{ path: csv, delay_ms: 1500 }]);
    const page = await openLeads("Table");
    await page.getByText("No leads yet", { exact: true }).waitFor();
    await runImport(page);
    await page.getByRole("button", { name: "Edit Bakso Pak Min" }).waitFor();
    expect(await k.messages()).toEqual([
      {
        kind: "info",
        title: "Import complete",
        text: "Imported 1 leads. Skipped 2 rows:\nRow 3: business_name is required\nRow 4: expected 7 columns",
      },
    ]);
    expect(await page.locator("[data-sonner-toast]").count()).toBe(0);
  });

  test.each([
    ["a cancelled picker", () => ({ cancel: true as const, delay_ms: 1500 }), []],
    [
      "a refused header",
      () => ({ path: file("bad.csv", "Business_Name,category\nX,y\n"), delay_ms: 1500 }),
      ["Import failed"],
    ],
  ])("%s changes nothing on the page", async (_name, answer, titles) => {
    await k.call("CreateLead", leadInput({ BusinessName: "Existing" }));
    await k.queueDialogs([answer()]);
    const page = await openLeads("Table");
    await page.getByRole("button", { name: "Edit Existing" }).waitFor();
    let lists = 0;
    page.on("request", (r) => {
      if (r.postData()?.includes("ListLeads")) lists++;
    });
    await runImport(page);
    expect((await k.messages()).map((m) => m.title)).toEqual(titles);
    expect(lists).toBe(0);
    expect(await page.getByRole("alert").count()).toBe(0);
    expect(await summary(page)).toMatch(/^1 total/);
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
