import type { Page } from "playwright-core";
import { beforeEach, expect, test } from "vitest";
import { longDate } from "../src/lib/history";
import { applicationInput, clicksPass, localDate, setupKorvalo } from "./harness";

const k = setupKorvalo();

interface Row {
  id: number;
  company_name: string;
}

beforeEach(async () => {
  for (const a of (await k.call<Row[] | null>("ListJobApplications")) ?? []) await k.call("DeleteJobApplication", a.id);
});

const column = (page: Page, status: string) => page.getByRole("region", { name: status, exact: true });
const card = (page: Page, company: string) =>
  page.locator("[data-slot=board-card]").filter({ hasText: company }).getByRole("button").first();

/** Drags the card onto the column and waits until it is drawn there and
 * clicks pass again. */
async function drag(page: Page, company: string, status: string) {
  const from = await card(page, company).boundingBox();
  const to = await column(page, status).boundingBox();
  if (!from || !to) throw new Error("card or column not drawn");
  await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
  await page.mouse.down();
  await page.mouse.move(from.x + from.width / 2 + 10, from.y + from.height / 2, { steps: 3 });
  await page.mouse.move(to.x + to.width / 2, to.y + 20, { steps: 10 });
  await page.mouse.up();
  await column(page, status).getByText(company).waitFor();
  await clicksPass(page);
}

test("two drags on the board are read back in the dialog's history; a silent application is flagged", async () => {
  await k.call("CreateJobApplication", applicationInput({ CompanyName: "Acme", AppliedDate: localDate(-10) }));
  await k.call("CreateJobApplication", applicationInput({ CompanyName: "Quiet", AppliedDate: localDate(-30) }));
  const page = await k.open({ storage: { "korvalo-sidebar-open": "true", "korvalo-kanban-hint-dismissed": "true" } });
  await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Kanban" }).click();
  await card(page, "Acme").waitFor();
  await card(page, "Quiet").getByText("No reply · 30d").waitFor();
  expect(await card(page, "Acme").getByText(/No reply/).count()).toBe(0);

  await drag(page, "Acme", "Screening");
  await drag(page, "Acme", "Interview");
  await card(page, "Acme").click();
  const dialog = page.getByRole("dialog", { name: /Acme/ });
  const history = dialog.getByTestId("status-history");
  await history.getByText("Interview for 0 days").waitFor();
  expect(await history.getByRole("listitem").allTextContents()).toEqual([
    `Created in Applied · ${longDate(localDate(-10))}`,
    `Applied → Screening · ${longDate(localDate(0))} · 10 days in Applied`,
    `Screening → Interview · ${longDate(localDate(0))} · 0 days in Screening`,
    "Interview for 0 days",
  ]);

  await page.keyboard.press("Escape");
  await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Table" }).click();
  await page.getByRole("button", { name: "Edit Quiet — Engineer" }).getByText("No reply · 30d").waitFor();
  expect(await page.getByRole("button", { name: "Edit Acme — Engineer" }).getByText(/No reply/).count()).toBe(0);
}, 60_000);
