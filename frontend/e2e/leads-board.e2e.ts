import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";
import { leadInput, localDate } from "./harness";
import { go, setupLeads } from "./leads";

const { k, listLeads } = setupLeads();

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
