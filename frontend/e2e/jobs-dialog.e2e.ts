import type { Locator, Page } from "playwright-core";
import { describe, expect, test } from "vitest";
import { expectNoSeriousViolations } from "./axe";
import { applicationInput, localDate, setupKorvalo } from "./harness";

const k = setupKorvalo();

interface Stored {
  id: number;
  [column: string]: unknown;
}

const SIDEBAR_OPEN = { "korvalo-sidebar-open": "true" };

const go = (page: Page, item: string) =>
  page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: item }).click();

async function seed(fields: Partial<Record<string, string | null>>): Promise<Stored> {
  return k.call<Stored>("CreateJobApplication", applicationInput(fields));
}

async function stored(id: number): Promise<Stored> {
  const all = (await k.call<Stored[] | null>("ListJobApplications")) ?? [];
  const found = all.find((a) => a.id === id);
  if (!found) throw new Error(`application ${id} is gone`);
  return found;
}

/** Opens the jobs table and the dialog of one application from its row. */
async function openDialog(page: Page, company: string, position = "Engineer"): Promise<Locator> {
  await go(page, "Table");
  await page.getByRole("button", { name: `Edit ${company} — ${position}` }).click();
  const dialog = page.getByRole("dialog", { name: `${company} — ${position}` });
  await dialog.waitFor();
  return dialog;
}

const choose = async (page: Page, scope: Locator, label: string, option: string) => {
  await scope.getByRole("combobox", { name: label, exact: true }).click();
  await page.getByRole("option", { name: option, exact: true }).click();
};

const nt = (s: string | null) => ({ String: s ?? "", Valid: s !== null });

describe("saving", () => {
  test("a save sends the whole form as typed and keeps the six hidden values", async () => {
    const hidden = {
      JobURL: "https://jobs.example/1",
      EmploymentType: "Contract",
      CoverLetterNote: "short note",
      HighlightedProject: "Kiosk app",
      SalaryRange: "10-12",
      ContactName: "Dewi",
    };
    const a = await seed({ CompanyName: "Keep Co", City: "Bali", NextActionDate: localDate(3), ...hidden });
    const page = await k.open({ storage: SIDEBAR_OPEN });
    const dialog = await openDialog(page, "Keep Co");

    await dialog.getByLabel("City").fill(" Medan ");
    await dialog.getByLabel("Next action date").fill(""); // cleared: stored as null
    await choose(page, dialog, "Priority", "High");
    await dialog.getByRole("textbox", { name: "Notes", exact: true }).first().fill("call back");
    await dialog.getByRole("button", { name: "Save" }).click();
    await page.getByText("Changes saved").waitFor();
    await dialog.waitFor({ state: "detached" });

    const s = await stored(a.id);
    expect(s).toMatchObject({
      company_name: "Keep Co",
      city: nt(" Medan "), // sent as typed, not trimmed
      next_action_date: nt(null),
      priority: nt("High"),
      notes: nt("call back"),
      job_url: nt(hidden.JobURL),
      employment_type: nt(hidden.EmploymentType),
      cover_letter_note: nt(hidden.CoverLetterNote),
      highlighted_project: nt(hidden.HighlightedProject),
      salary_range: nt(hidden.SalaryRange),
      contact_name: nt(hidden.ContactName),
    });
    // The row that opened the dialog has the focus back.
    expect(
      await page.evaluate(() => document.activeElement?.getAttribute("aria-label")),
    ).toBe("Edit Keep Co — Engineer");
  });

  test("an emptied applied date keeps the dialog open with the backend's message; a reopening shows no stale line or edits", async () => {
    await seed({ CompanyName: "Dated Co", City: "Bali" });
    const page = await k.open({ storage: SIDEBAR_OPEN });
    let dialog = await openDialog(page, "Dated Co");
    await dialog.getByLabel("City").fill("Padang");
    await dialog.getByLabel("Applied date *").fill("");
    await dialog.getByRole("button", { name: "Save" }).click();
    await dialog.getByText("applied_date is required").waitFor();
    expect(await dialog.getByLabel("City").inputValue()).toBe("Padang");

    await page.keyboard.press("Escape");
    await page.getByRole("dialog", { name: "Discard changes?" }).getByRole("button", { name: "Discard" }).click();
    await dialog.waitFor({ state: "detached" });
    dialog = await openDialog(page, "Dated Co");
    expect(await dialog.getByRole("alert").count()).toBe(0);
    expect(await dialog.getByLabel("City").inputValue()).toBe("Bali");
    expect(await dialog.getByLabel("Applied date *").inputValue()).toBe(localDate(0));
  });

  test("drop-downs have no empty entry; a company of spaces is sent as typed", async () => {
    await seed({ CompanyName: "Spaces Co" });
    const page = await k.open({ storage: SIDEBAR_OPEN });
    const dialog = await openDialog(page, "Spaces Co");
    expect(await dialog.getByRole("combobox", { name: "Work type" }).innerText()).toBe("—");
    await dialog.getByRole("combobox", { name: "Source platform" }).click();
    const options = await page.getByRole("option").allInnerTexts();
    expect(options.slice(0, 10)).toEqual([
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
    expect(options).not.toContain("—");
    await page.keyboard.press("Escape"); // the list first, the dialog stays
    await dialog.getByLabel("Company *").fill("   ");
    await dialog.getByRole("button", { name: "Save" }).click();
    await page.getByText("Changes saved").waitFor();
    const all = (await k.call<Stored[]>("ListJobApplications")) ?? [];
    expect(all.some((a) => a.company_name === "   ")).toBe(true);
  });
});

test("a dialog opened from a board card gives the focus back to the card on Escape", async () => {
  await seed({ CompanyName: "Card Co" });
  const page = await k.open({ storage: SIDEBAR_OPEN });
  await go(page, "Kanban");
  await page.getByRole("button", { name: /Card Co/ }).first().click();
  const dialog = page.getByRole("dialog", { name: "Card Co — Engineer" });
  await dialog.waitFor();
  expect(await dialog.evaluate((d) => d.contains(document.activeElement))).toBe(true);
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "detached" });
  await expect.poll(() => page.evaluate(() => document.activeElement?.textContent ?? "")).toContain("Card Co");
});

describe("deleting", () => {
  test("the confirmation shows a failure inside it; a retry deletes, closes both and raises the toast", async () => {
    const a = await seed({ CompanyName: "Gone Co", Position: "QA" });
    const page = await k.open({ storage: SIDEBAR_OPEN });
    const dialog = await openDialog(page, "Gone Co", "QA");
    await dialog.getByRole("button", { name: "Delete", exact: true }).last().click();
    const confirm = page.getByRole("dialog", { name: "Delete Gone Co — QA?" });
    await confirm.getByText("This permanently removes this job application. This cannot be undone.").waitFor();

    // Escape closes the confirmation only.
    await page.keyboard.press("Escape");
    await confirm.waitFor({ state: "detached" });
    await dialog.waitFor();

    await dialog.getByRole("button", { name: "Delete", exact: true }).last().click();
    await k.failNext("DeleteJobApplication", "database is locked");
    await confirm.getByRole("button", { name: "Delete" }).click();
    await confirm.getByRole("alert").filter({ hasText: "database is locked" }).waitFor();

    await confirm.getByRole("button", { name: "Delete" }).click();
    await page.getByText("Deleted Gone Co — QA").waitFor();
    await dialog.waitFor({ state: "detached" });
    expect(await page.getByRole("dialog").count()).toBe(0);
    const all = (await k.call<Stored[] | null>("ListJobApplications")) ?? [];
    expect(all.some((x) => x.id === a.id)).toBe(false);
  });

  test("deleting an application with a round this week drops it from the dashboard's interview count", async () => {
    const a = await seed({ CompanyName: "Round Co" });
    await k.call("CreateInterviewRound", a.id, { RoundType: "HR", RoundDate: localDate(0), Result: null, Notes: null });
    const page = await k.open({ storage: SIDEBAR_OPEN });
    const counter = page.getByText("Interviews this week", { exact: true }).locator("xpath=..");
    const count = async () => Number(/(\d+)\s*$/.exec(await counter.innerText())?.[1]);
    await counter.waitFor();
    const before = await count();
    expect(before).toBeGreaterThanOrEqual(1);

    const dialog = await openDialog(page, "Round Co");
    await dialog.getByText("HR", { exact: true }).waitFor();
    await dialog.getByRole("button", { name: "Delete", exact: true }).last().click();
    await page.getByRole("dialog", { name: "Delete Round Co — Engineer?" }).getByRole("button", { name: "Delete" }).click();
    await dialog.waitFor({ state: "detached" });

    await go(page, "Dashboard");
    await expect.poll(count).toBe(before - 1);
  });
});

const panel = (dialog: Locator) => dialog.getByRole("region", { name: "Interview Rounds" });
const addButton = (p: Locator) => p.getByRole("button", { name: /^(Add|Save|Saving…)$/ });

describe("interview rounds", () => {

  test("add, edit, switch, cancel and delete the edited round; a blank type sends nothing", async () => {
    const a = await seed({ CompanyName: "Rounds Co" });
    const page = await k.open({ storage: SIDEBAR_OPEN });
    const dialog = await openDialog(page, "Rounds Co");
    const p = panel(dialog);
    await p.getByText("No rounds recorded yet.").waitFor();

    // Blank type: outlined, nothing sent; typing clears the mark.
    const type = p.getByLabel("Round type");
    await type.fill("   ");
    await addButton(p).click();
    expect(await type.getAttribute("aria-invalid")).toBe("true");
    await type.fill(" Tech ");
    expect(await type.getAttribute("aria-invalid")).toBeNull();

    // Enter in the form submits nothing.
    await type.press("Enter");
    await p.getByLabel("Date").fill(localDate(2));
    await choose(page, p, "Result", "Pending");
    await p.getByLabel("Notes").fill("live coding");
    await addButton(p).click();
    await p.getByRole("button", { name: /Tech/ }).waitFor();
    // The form empties once the add has answered, which may be a frame after
    // the refetched list shows the new round.
    await expect.poll(() => type.inputValue()).toBe("");
    await p.getByLabel("Round type").fill("HR");
    await addButton(p).click();
    const lines = p.getByRole("listitem");
    await expect.poll(() => lines.count()).toBe(2);
    // Dated rounds first.
    expect(await lines.allInnerTexts()).toEqual([
      expect.stringMatching(new RegExp(`^Tech\\s*${localDate(2)}\\s*live coding\\s*Pending\\s*Delete$`)),
      expect.stringMatching(/^HR\s*Delete$/),
    ]);
    let rounds = await k.call<Stored[]>("ListInterviewRoundsByJobApplication", a.id);
    expect(rounds[0]).toMatchObject({
      round_type: "Tech",
      round_date: nt(localDate(2)),
      result: nt("Pending"),
      notes: nt("live coding"),
    });

    // Edit Tech, change it, then switch to HR: the unsaved edits are dropped.
    await p.getByRole("button", { name: /^Tech/ }).click();
    expect(await p.getByLabel("Round type").inputValue()).toBe("Tech");
    await p.getByText('Editing "Tech" —').waitFor();
    await p.getByLabel("Round type").fill("Tech 2");
    await p.getByText('Editing "Tech 2" —').waitFor();
    await p.getByRole("button", { name: /^HR/ }).click();
    expect(await p.getByLabel("Round type").inputValue()).toBe("HR");
    expect(await p.getByLabel("Notes").inputValue()).toBe("");
    await p.getByRole("button", { name: "cancel" }).click();
    expect(await p.getByLabel("Round type").inputValue()).toBe("");
    expect(await addButton(p).innerText()).toBe("Add");

    // "Pending" can be changed, but the list offers no way back to none.
    await p.getByRole("button", { name: /^Tech/ }).click();
    await p.getByRole("combobox", { name: "Result" }).click();
    expect(await page.getByRole("option").allInnerTexts()).toEqual(["Passed", "Failed", "Pending", "N/A"]);
    await page.getByRole("option", { name: "Passed" }).click();
    await addButton(p).click();
    await expect.poll(() => addButton(p).innerText()).toBe("Add");
    await p.getByRole("listitem").getByText("Passed").waitFor();
    rounds = await k.call<Stored[]>("ListInterviewRoundsByJobApplication", a.id);
    expect(rounds[0]).toMatchObject({ round_type: "Tech", result: nt("Passed") });

    // Deleting the round being edited returns to adding mode.
    await p.getByRole("button", { name: /^HR/ }).click();
    await lines.filter({ hasText: "HR" }).getByRole("button", { name: "Delete" }).click();
    const confirm = page.getByRole("dialog", { name: "Delete this round?" });
    await confirm.getByText('Removes "HR" from this job application. This cannot be undone.').waitFor();
    await confirm.getByRole("button", { name: "Delete" }).click();
    await confirm.waitFor({ state: "detached" });
    await expect.poll(() => lines.count()).toBe(1);
    expect(await p.getByLabel("Round type").inputValue()).toBe("");
    expect(await addButton(p).innerText()).toBe("Add");
    expect(await p.getByText(/^Editing/).count()).toBe(0);
  });

  test("the single error line shows add before save before delete failures", async () => {
    const a = await seed({ CompanyName: "Failing Co" });
    await k.call("CreateInterviewRound", a.id, { RoundType: "Onsite", RoundDate: null, Result: null, Notes: null });
    const page = await k.open({ storage: SIDEBAR_OPEN });
    const dialog = await openDialog(page, "Failing Co");
    const p = panel(dialog);
    const line = p.getByRole("alert");

    await k.failNext("DeleteInterviewRound", "delete failed");
    await p.getByRole("listitem").getByRole("button", { name: "Delete" }).click();
    await page.getByRole("dialog", { name: "Delete this round?" }).getByRole("button", { name: "Delete" }).click();
    // The confirmation stays until the round is gone; the line shows behind it.
    await page.keyboard.press("Escape");
    await line.filter({ hasText: "delete failed" }).waitFor();

    await k.failNext("UpdateInterviewRound", "save failed");
    await p.getByRole("button", { name: /^Onsite/ }).click();
    await addButton(p).click();
    await line.filter({ hasText: "save failed" }).waitFor();

    await p.getByRole("button", { name: "cancel" }).click();
    await k.failNext("CreateInterviewRound", "");
    await p.getByLabel("Round type").fill("Final");
    await addButton(p).click();
    await line.filter({ hasText: "Something went wrong. Please try again." }).waitFor();
    expect(await line.count()).toBe(1);
  });
});

describe("dates, unsaved changes and more details", () => {
  test("an empty date reads \"No date\" and has no clear button; a set one keeps its value and clears to null", async () => {
    const a = await seed({ CompanyName: "Date Co", NextActionDate: null });
    const page = await k.open({ storage: SIDEBAR_OPEN });
    const dialog = await openDialog(page, "Date Co");
    const field = (label: string) => dialog.locator("[data-slot=date-input]").filter({ has: page.getByLabel(label) });
    const clear = (name: string) => dialog.getByRole("button", { name: `Clear ${name}` });

    expect(await field("Next action date").getByText("No date").isVisible()).toBe(true);
    expect(await clear("next action date").count()).toBe(0);
    expect(await field("Applied date *").getByText("No date").count()).toBe(0);

    // Typed: the field shows it, "No date" goes, the clear button comes.
    await dialog.getByLabel("Next action date").fill("2027-02-03");
    await dialog.getByLabel("City").focus();
    expect(await field("Next action date").getByText("No date").count()).toBe(0);
    await clear("next action date").click();
    expect(await dialog.getByLabel("Next action date").inputValue()).toBe("");
    expect(await field("Next action date").getByText("No date").isVisible()).toBe(true);

    await dialog.getByLabel("Next action date").fill("2027-02-04");
    await dialog.getByRole("button", { name: "Save" }).click();
    await dialog.waitFor({ state: "detached" });
    expect((await stored(a.id)).next_action_date).toEqual(nt("2027-02-04"));

    const again = await openDialog(page, "Date Co");
    await again.getByRole("button", { name: "Clear next action date" }).click();
    await again.getByRole("button", { name: "Save" }).click();
    await again.waitFor({ state: "detached" });
    expect((await stored(a.id)).next_action_date).toEqual(nt(null));
  });

  test.each([
    ["Escape", (page: Page) => page.keyboard.press("Escape")],
    ["the close button", (page: Page) => page.getByRole("button", { name: "Close" }).click()],
    ["a click outside", (page: Page) => page.mouse.click(5, 5)],
  ])("%s asks before unsaved changes are lost; without changes it closes at once", async (how, close) => {
    const company = `Typed ${how}`;
    const a = await seed({ CompanyName: company, Notes: "before" });
    const page = await k.open({ storage: SIDEBAR_OPEN });
    let dialog = await openDialog(page, company);
    await close(page);
    await dialog.waitFor({ state: "detached" });

    dialog = await openDialog(page, company);
    const notes = dialog.getByRole("textbox", { name: "Notes", exact: true }).first();
    await notes.fill("typed but not saved");
    await close(page);
    const prompt = page.getByRole("dialog", { name: "Discard changes?" });
    await prompt.waitFor();
    // "Keep editing" is the default: Enter keeps the dialog and the text.
    expect(await prompt.getByRole("button", { name: "Keep editing" }).evaluate((b) => b === document.activeElement)).toBe(true);
    await page.keyboard.press("Enter");
    await prompt.waitFor({ state: "detached" });
    expect(await notes.inputValue()).toBe("typed but not saved");

    // Typed back to the record as opened: nothing to ask.
    await notes.fill("before");
    await close(page);
    await dialog.waitFor({ state: "detached" });

    dialog = await openDialog(page, company);
    await dialog.getByLabel("City").fill("Medan");
    await close(page);
    await page.getByRole("dialog", { name: "Discard changes?" }).getByRole("button", { name: "Discard" }).click();
    await dialog.waitFor({ state: "detached" });
    expect(await stored(a.id)).toMatchObject({ notes: nt("before"), city: nt(null) });
  });

  test("more details: collapsed at first, remembered open, its five fields saved, the job link opened outside", async () => {
    const a = await seed({ CompanyName: "Detail Co", JobURL: "https://jobs.example/7" });
    const page = await k.open({ storage: SIDEBAR_OPEN });
    let dialog = await openDialog(page, "Detail Co");
    const toggle = dialog.getByRole("button", { name: "More details" });
    expect(await toggle.getAttribute("aria-expanded")).toBe("false");
    expect(await dialog.getByLabel("Job link").count()).toBe(0);
    await toggle.click();

    const typed = {
      "Job link": "https://jobs.example/8",
      "Salary range": "Rp 10–12 jt",
      "Contact name": "Dewi",
      "Highlighted project": "Kiosk app",
      "Cover-letter note": "mention the kiosk",
    };
    for (const [label, value] of Object.entries(typed)) await dialog.getByLabel(label, { exact: true }).fill(value);
    await dialog.getByRole("link", { name: "Open job link" }).click();
    await expect.poll(() => k.opened()).toEqual(["https://jobs.example/8"]);
    expect(page.url()).toBe(k.server.url + "/");

    await dialog.getByRole("button", { name: "Save" }).click();
    await dialog.waitFor({ state: "detached" });
    expect(await stored(a.id)).toMatchObject({
      job_url: nt(typed["Job link"]),
      salary_range: nt(typed["Salary range"]),
      contact_name: nt(typed["Contact name"]),
      highlighted_project: nt(typed["Highlighted project"]),
      cover_letter_note: nt(typed["Cover-letter note"]),
    });

    // Open stays open, across dialogs and a reload.
    await k.reload(page);
    dialog = await openDialog(page, "Detail Co");
    expect(await dialog.getByRole("button", { name: "More details" }).getAttribute("aria-expanded")).toBe("true");
    // An address that is not http(s) gets no link.
    await dialog.getByLabel("Job link").fill("javascript:alert(1)");
    expect(await dialog.getByRole("link", { name: "Open job link" }).count()).toBe(0);
  });

  test("OpenExternal refuses what is not an http or https address", async () => {
    for (const url of ["file:///etc/passwd", "javascript:alert(1)", "korvalo://app/"]) {
      await expect(k.call("OpenExternal", url)).rejects.toThrow(
        `open link: only http and https addresses can be opened: ${url}`,
      );
    }
    expect(await k.opened()).not.toContain("file:///etc/passwd");
  });
});

describe("accessibility", () => {
  test.each(["light", "dark"] as const)("the open dialog, in edit mode and with a confirmation, in the %s theme", async (colorScheme) => {
    const a = await seed({ CompanyName: `Axe ${colorScheme}`, City: "Bali", Priority: "High", ContactChannel: "Email" });
    await k.call("CreateInterviewRound", a.id, {
      RoundType: "HR",
      RoundDate: localDate(1),
      Result: "Pending",
      Notes: "bring portfolio",
    });
    const page = await k.open({ colorScheme, storage: { ...SIDEBAR_OPEN, "korvalo-theme": colorScheme } });
    const dialog = await openDialog(page, `Axe ${colorScheme}`);
    const p = panel(dialog);
    await p.getByRole("button", { name: /^HR/ }).waitFor();
    // Focus moved into the dialog.
    expect(await dialog.evaluate((d) => d.contains(document.activeElement))).toBe(true);
    await expectNoSeriousViolations(page);

    await p.getByRole("button", { name: /^HR/ }).click();
    const channel = dialog.getByLabel("Contact channel");
    await channel.fill("");
    await page.getByRole("listbox").waitFor();
    await expectNoSeriousViolations(page);
    // Escape closes the open list, not the dialog.
    await channel.press("Escape");
    expect(await page.getByRole("listbox").count()).toBe(0);
    expect(await dialog.isVisible()).toBe(true);

    await dialog.getByRole("button", { name: "Delete", exact: true }).last().click();
    await page.getByRole("dialog", { name: /^Delete Axe/ }).waitFor();
    await expectNoSeriousViolations(page);
  });
});
