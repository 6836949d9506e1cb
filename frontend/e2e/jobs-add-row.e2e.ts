import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";
import { expectNoSeriousViolations } from "./axe";
import { applicationInput, setupKorvalo } from "./harness";

const k = setupKorvalo();

interface Stored {
  id: number;
  company_name: string;
  [column: string]: unknown;
}

const SIDEBAR_OPEN = { "korvalo-sidebar-open": "true" };
const utcToday = () => new Date().toISOString().slice(0, 10);
const nt = (s: string | null) => ({ String: s ?? "", Valid: s !== null });

/** Opens the jobs table; counts the create calls the page sends. */
async function openTable(options: Parameters<typeof k.open>[0] = {}) {
  const page = await k.open({ storage: SIDEBAR_OPEN, ...options });
  const creates = { count: 0 };
  page.on("request", (r) => {
    if (r.url().endsWith("/__bridge/call") && (r.postData() ?? "").includes("CreateJobApplication")) creates.count++;
  });
  await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Table" }).click();
  await page.getByLabel("company", { exact: true }).waitFor();
  return { page, creates };
}

const field = (page: Page, label: string) => page.getByLabel(label, { exact: true });

const choose = async (page: Page, label: string, option: string) => {
  await page.getByRole("combobox", { name: label, exact: true }).click();
  await page.getByRole("option", { name: option, exact: true }).click();
};

const byCompany = async (company: string) =>
  ((await k.call<Stored[] | null>("ListJobApplications")) ?? []).filter((a) => a.company_name === company);

describe("defaults", () => {
  // First in the file: the database is still empty.
  test("with nothing stored the platform list holds the ten fixed names", async () => {
    const { page } = await openTable();
    await page.getByText("No applications yet").waitFor();
    expect(await page.getByRole("combobox", { name: "platform" }).innerText()).toBe("Platform...");
    expect(await page.getByRole("combobox", { name: "work type" }).innerText()).toBe("Work type...");
    expect(await page.getByRole("combobox", { name: "status" }).innerText()).toBe("Applied");
    await page.getByRole("combobox", { name: "platform" }).click();
    expect(await page.getByRole("option").allInnerTexts()).toEqual([
      "JobStreet",
      "Glints",
      "Kalibrr",
      "LinkedIn",
      "Instagram",
      "We Work Remotely",
      "RemoteOK",
      "Wellfound",
      "Referral",
      "Company Website",
    ]);
  });

  test("the default applied date is the UTC date, the day before just after midnight east of UTC", async () => {
    const { page } = await openTable({
      timezoneId: "Asia/Jakarta", // UTC+7
      before: (p) => p.clock.install({ time: new Date("2026-03-10T00:30:00+07:00") }),
    });
    expect(await page.evaluate(() => new Date().getDate())).toBe(10);
    expect(await field(page, "applied date").inputValue()).toBe("2026-03-09");
  });
});

describe("adding", () => {
  test("Enter on a highlighted suggestion only takes it; the next Enter adds, read back column by column", async () => {
    await k.call("CreateJobApplication", applicationInput({ CompanyName: "Suggest Co", City: "Bali" }));
    const { page, creates } = await openTable();
    await field(page, "position").fill("  Backend Dev ");
    await choose(page, "platform", "LinkedIn");
    await field(page, "city").fill(" Medan ");
    await choose(page, "work type", "Remote");

    const company = field(page, "company");
    await company.fill("sugg");
    await company.press("ArrowDown");
    const option = page.getByRole("option", { name: "Suggest Co" });
    expect(await option.getAttribute("aria-selected")).toBe("true");
    expect(await company.getAttribute("aria-activedescendant")).toBe(await option.getAttribute("id"));
    await company.press("Enter");
    expect(await company.inputValue()).toBe("Suggest Co");
    expect(await company.getAttribute("aria-expanded")).toBe("false");
    // Typing does not bring a list back that a taken entry closed.
    await company.press("Backspace");
    expect(await page.getByRole("listbox").count()).toBe(0);
    await company.press("o");
    expect(creates.count).toBe(0);

    await company.press("Enter");
    await page.getByText("Added Suggest Co").waitFor();
    expect(creates.count).toBe(1);
    const added = (await byCompany("Suggest Co")).find((a) => a.position === "Backend Dev");
    expect(added).toMatchObject({
      position: "Backend Dev",
      source_platform: nt("LinkedIn"),
      city: nt("Medan"),
      location_type: nt("Remote"),
      status: "Applied",
      applied_date: utcToday(),
      job_url: nt(null),
      employment_type: nt(null),
      next_action_date: nt(null),
      cv_version: nt(null),
      cover_letter_note: nt(null),
      highlighted_project: nt(null),
      salary_range: nt(null),
      priority: nt(null),
      contact_name: nt(null),
      contact_channel: nt(null),
      notes: nt(null),
    });

    // Every control is back at its default.
    for (const label of ["company", "position", "city"]) expect(await field(page, label).inputValue()).toBe("");
    expect(await page.getByRole("combobox", { name: "platform" }).innerText()).toBe("Platform...");
    expect(await page.getByRole("combobox", { name: "work type" }).innerText()).toBe("Work type...");
    expect(await field(page, "applied date").inputValue()).toBe(utcToday());
  });

  test("a blank company outlines it and keeps the focus; a blank position outlines and focuses it", async () => {
    const { page, creates } = await openTable();
    const company = field(page, "company");
    const position = field(page, "position");
    await company.fill("   ");
    await position.fill("Dev");
    await position.press("Enter");
    expect(await company.getAttribute("aria-invalid")).toBe("true");
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("position");
    await company.fill("Blank Co");
    expect(await company.getAttribute("aria-invalid")).toBeNull();

    await position.fill("  ");
    await page.getByRole("button", { name: "add" }).click();
    expect(await position.getAttribute("aria-invalid")).toBe("true");
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("position");
    await position.fill("QA");
    expect(await position.getAttribute("aria-invalid")).toBeNull();
    expect(creates.count).toBe(0);
  });

  test("a Rejected add raises the toast but stays hidden while active only is on", async () => {
    const { page } = await openTable();
    await field(page, "company").fill("Rejected Co");
    await field(page, "position").fill("Dev");
    await choose(page, "status", "Rejected");
    await page.getByRole("button", { name: "add" }).click();
    await page.getByText("Added Rejected Co").waitFor();
    expect(await byCompany("Rejected Co")).toHaveLength(1);
    expect(await page.getByRole("button", { name: "Edit Rejected Co — Dev" }).count()).toBe(0);
  });

  test("while adding the button is busy; a failure keeps the values and shows the message until the next call", async () => {
    const { page } = await openTable();
    await k.failNext("CreateJobApplication", "database is locked");
    await field(page, "company").fill("Retry Co");
    await field(page, "position").fill("Dev");
    await field(page, "position").press("Enter");
    const line = page.getByRole("alert").filter({ hasText: "database is locked" });
    await line.waitFor();
    expect(await field(page, "company").inputValue()).toBe("Retry Co");
    expect(await field(page, "position").inputValue()).toBe("Dev");

    // Hold the next answer back to see the busy button.
    let release = () => {};
    const held = new Promise<void>((r) => (release = r));
    await page.route("**/__bridge/call", async (route) => {
      if ((route.request().postData() ?? "").includes("CreateJobApplication")) await held;
      await route.continue();
    });
    await page.getByRole("button", { name: "add" }).click();
    const button = page.getByRole("button", { name: "add" });
    await expect.poll(() => button.innerText()).toBe("Adding…");
    expect(await button.isDisabled()).toBe(true);
    expect(await line.count()).toBe(0);
    release();
    await page.getByText("Added Retry Co").waitFor();
    expect(await byCompany("Retry Co")).toHaveLength(1);
  });
});

test.each(["light", "dark"] as const)("axe: the table with its add row, error line and open list, %s theme", async (colorScheme) => {
  await k.call("CreateJobApplication", applicationInput({ CompanyName: `Axe ${colorScheme}`, City: "Bali" }));
  const { page } = await openTable({ colorScheme, storage: { ...SIDEBAR_OPEN, "korvalo-theme": colorScheme } });
  await field(page, "company").fill("  ");
  await page.getByRole("button", { name: "add" }).click();
  await k.failNext("CreateJobApplication", "database is locked");
  await field(page, "company").fill("Axe Co");
  await field(page, "position").fill("Dev");
  await page.getByRole("button", { name: "add" }).click();
  await page.getByRole("alert").filter({ hasText: "database is locked" }).waitFor();
  await field(page, "company").fill("");
  await field(page, "company").blur();
  await field(page, "company").focus();
  await page.getByRole("listbox").waitFor();
  await expectNoSeriousViolations(page);
});
