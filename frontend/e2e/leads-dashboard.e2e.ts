import { describe, expect, test } from "vitest";
import { leadInput, localDate } from "./harness";
import { setupLeads } from "./leads";

const { k, openLeads } = setupLeads();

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
