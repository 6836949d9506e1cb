import type { Page, Request } from "playwright-core";
import { beforeEach, describe, expect, test } from "vitest";
import { expectNoSeriousViolations } from "./axe";
import { applicationInput, clicksPass, localDate, qualified, setupKorvalo } from "./harness";

const k = setupKorvalo();

interface Row {
  id: number;
  company_name: string;
  status: string;
  [key: string]: unknown;
}

const list = async () => (await k.call<Row[] | null>("ListJobApplications")) ?? [];
const create = (fields: Partial<Record<string, string | null>>) =>
  k.call<Row>("CreateJobApplication", applicationInput(fields));

beforeEach(async () => {
  for (const a of await list()) await k.call("DeleteJobApplication", a.id);
});

/** Opens the jobs board (sidebar open, tip dismissed unless asked). */
async function openBoard(options: { tip?: boolean; colorScheme?: "light" | "dark" } = {}): Promise<Page> {
  const storage: Record<string, string> = { "korvalo-sidebar-open": "true" };
  if (!options.tip) storage["korvalo-kanban-hint-dismissed"] = "true";
  const page = await k.open({ storage, colorScheme: options.colorScheme });
  await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Kanban" }).click();
  await page.locator("[data-slot=board-column]").first().waitFor();
  return page;
}

const column = (page: Page, status: string) => page.getByRole("region", { name: status, exact: true });
const card = (page: Page, company: string) =>
  page.locator("[data-slot=board-card]").filter({ hasText: company }).getByRole("button").first();
const heads = (page: Page) => page.locator("[data-slot=board-column] h2").allTextContents();

/** Records every UpdateJobApplication the page sends. */
function watchUpdates(page: Page): Request[] {
  const seen: Request[] = [];
  page.on("request", (r) => {
    if (r.url().endsWith("/__bridge/call") && r.postData()?.includes(qualified("UpdateJobApplication"))) seen.push(r);
  });
  return seen;
}

/** Presses on the centre of `from`, moves by steps to (x, y) and releases;
 * then waits until clicks pass again. */
async function dragTo(page: Page, from: ReturnType<typeof card>, x: number, y: number, release = true) {
  const box = await from.boundingBox();
  if (!box) throw new Error("card not drawn");
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 + 10, box.y + box.height / 2, { steps: 3 });
  await page.mouse.move(x, y, { steps: 10 });
  if (!release) return;
  await page.mouse.up();
  await clicksPass(page);
}

/** Waits until no drag is under way (no card held out of its column), then
 * for two frames: a drop's call, sent before the board redraws, has gone out
 * by then. */
async function dragEnded(page: Page) {
  await page.locator("[data-slot=board-card].invisible").waitFor({ state: "detached" });
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

async function centreOf(page: Page, status: string) {
  const box = await column(page, status).boundingBox();
  if (!box) throw new Error(`no column ${status}`);
  return { x: box.x + box.width / 2, y: box.y + 20 };
}

describe("columns", () => {
  test("four active columns by default, six without active only; empty heads end in 0", async () => {
    const page = await openBoard();
    expect(await heads(page)).toEqual(["Applied · 0", "Screening · 0", "Interview · 0", "Offer · 0"]);
    await page.getByRole("switch", { name: "active only" }).click();
    expect(await heads(page)).toEqual([
      "Applied · 0",
      "Screening · 0",
      "Interview · 0",
      "Offer · 0",
      "Rejected · 0",
      "Withdrawn · 0",
    ]);
  });

  test("a card shows its badges; placeholders while loading, an alert when the list fails", async () => {
    await create({
      CompanyName: "Nimbus",
      Position: "Frontend Engineer",
      Priority: "High",
      City: "Bandung",
      NextActionDate: localDate(-1),
    });
    const page = await openBoard();
    const c = card(page, "Nimbus");
    expect(await c.innerText()).toMatch(/Nimbus\s+Frontend Engineer\s+Applied\s+High\s+Bandung\s+Overdue /);

    await k.failNext("ListJobApplications", "disk on fire");
    let release = () => {};
    const held = new Promise<void>((r) => (release = r));
    // Hold the list's answer to see the placeholder, then let it fail.
    await page.route("**/__bridge/call", async (route) => {
      await held;
      await route.continue();
    });
    await k.reload(page);
    await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Kanban" }).click();
    // The board's code may still be loading: wait for its placeholders.
    await expect.poll(() => page.locator("[aria-busy=true] > div").count()).toBe(6);
    release();
    const alert = page.getByRole("alert").filter({ hasText: "Failed to load job applications" });
    await alert.waitFor();
    expect(await alert.innerText()).toContain("disk on fire");
  });
});

describe("drag and drop", () => {
  test("Applied → Interview sends the full input with only Status changed, the card moves after the refetch", async () => {
    const before = await create({
      CompanyName: "Acme",
      Position: "Engineer",
      SourcePlatform: "LinkedIn",
      City: "Jakarta",
      Priority: "Medium",
      NextActionDate: localDate(3),
      Notes: "call back",
      AppliedDate: localDate(-10),
    });
    const page = await openBoard();
    const updates = watchUpdates(page);
    const target = await centreOf(page, "Interview");
    await dragTo(page, card(page, "Acme"), target.x, target.y);

    await column(page, "Interview").getByText("Acme").waitFor();
    expect(await column(page, "Applied").getByText("Acme").count()).toBe(0);
    expect(updates).toHaveLength(1);
    const body = updates[0]?.postDataJSON() as { args: unknown[] };
    expect(body.args).toEqual([
      before.id,
      applicationInput({
        CompanyName: "Acme",
        Position: "Engineer",
        SourcePlatform: "LinkedIn",
        City: "Jakarta",
        Priority: "Medium",
        NextActionDate: localDate(3),
        Notes: "call back",
        AppliedDate: localDate(-10),
        Status: "Interview",
      }),
    ]);

    const after = (await list()).find((a) => a.id === before.id);
    // Everything but the status and the two change dates stays as it was.
    const stable = (r: Row) =>
      Object.fromEntries(
        Object.entries(r).filter(([key]) => !["status", "last_update_date", "updated_at"].includes(key)),
      );
    expect(after && stable(after)).toEqual(stable(before));
    expect(after?.status).toBe("Interview");
    expect(after?.job_url).toEqual({ String: "", Valid: false });

    await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Table" }).click();
    const row = page.getByRole("button", { name: "Edit Acme — Engineer" });
    expect(await row.innerText()).toContain("Interview · 0d");
  });

  test.each([
    ["on its own column", "own"],
    ["outside every column", "outside"],
    ["cancelled with Escape", "escape"],
  ])("a drop %s sends nothing", async (_name, how) => {
    await create({ CompanyName: "Stay" });
    const page = await openBoard();
    const updates = watchUpdates(page);
    const c = card(page, "Stay");
    if (how === "own") {
      const own = await centreOf(page, "Applied");
      await dragTo(page, c, own.x + 30, own.y + 60);
    } else if (how === "outside") {
      await dragTo(page, c, 640, 790);
    } else {
      const target = await centreOf(page, "Offer");
      await dragTo(page, c, target.x, target.y, false);
      await page.keyboard.press("Escape");
      await page.mouse.up();
    }
    await dragEnded(page);
    expect(updates).toHaveLength(0);
    await column(page, "Applied").getByText("Stay").waitFor();
    expect(await page.getByRole("dialog").count()).toBe(0);
  });

  test("a click opens the dialog; a 5 px move starts a drag instead", async () => {
    await create({ CompanyName: "Clicky", Position: "Dev" });
    const page = await openBoard();
    const c = card(page, "Clicky");
    await c.click();
    await page.getByRole("dialog", { name: "Clicky" }).waitFor();
    await expectNoSeriousViolations(page);
    await page.keyboard.press("Escape");
    await page.getByRole("dialog").waitFor({ state: "detached" });

    const box = await c.boundingBox();
    if (!box) throw new Error("card not drawn");
    await page.mouse.move(box.x + 40, box.y + 20);
    await page.mouse.down();
    await page.mouse.move(box.x + 45, box.y + 20);
    // The drag starts (the card leaves its place for the overlay) in place of a click.
    await page.locator("[data-slot=board-card].invisible").waitFor({ state: "attached" });
    await page.mouse.up();
    await dragEnded(page);
    expect(await page.getByRole("dialog").count()).toBe(0);

    // Enter and Space on the focused card open it too.
    await clicksPass(page);
    for (const key of ["Enter", " "]) {
      await c.focus();
      await page.keyboard.press(key);
      await page.getByRole("dialog", { name: "Clicky" }).waitFor();
      await page.keyboard.press("Escape");
      await page.getByRole("dialog").waitFor({ state: "detached" });
    }
  });

  test("a failed move leaves the card where it was and shows nothing", async () => {
    await create({ CompanyName: "Fragile" });
    const page = await openBoard();
    await k.failNext("UpdateJobApplication", "database is locked");
    const updates = watchUpdates(page);
    const target = await centreOf(page, "Screening");
    await dragTo(page, card(page, "Fragile"), target.x, target.y);
    await expect.poll(() => updates.length).toBe(1);
    // The failure has come back and the page has drawn whatever it does with it.
    await updates[0]?.response();
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    await column(page, "Applied").getByText("Fragile").waitFor();
    expect(await page.getByRole("alert").count()).toBe(0);
    expect(await page.locator("[data-sonner-toast]").count()).toBe(0);
    expect((await list())[0]?.status).toBe("Applied");
  });
});

describe("keyboard move", () => {
  test("the card's move menu sends the same update, announces it and keeps the focus on the card", async () => {
    const a = await create({ CompanyName: "Keys", Position: "Typist", Priority: "Low" });
    const page = await openBoard();
    const updates = watchUpdates(page);
    await card(page, "Keys").focus();
    await page.keyboard.press("Tab");
    const move = page.getByRole("button", { name: "Move Keys — Typist to…" });
    expect(await move.evaluate((el) => el === document.activeElement)).toBe(true);
    await page.keyboard.press("Enter");
    await page.getByRole("menuitem", { name: "Offer" }).waitFor();
    expect(await page.getByRole("menuitem").allTextContents()).toEqual(["Screening", "Interview", "Offer"]);
    await page.getByRole("menuitem", { name: "Offer" }).press("Enter");

    await column(page, "Offer").getByText("Keys").waitFor();
    await expect.poll(() => page.getByRole("status").filter({ hasText: "Moved" }).textContent()).toBe(
      "Moved Keys — Typist to Offer.",
    );
    expect((updates[0]?.postDataJSON() as { args: unknown[] }).args).toEqual([
      a.id,
      applicationInput({ CompanyName: "Keys", Position: "Typist", Priority: "Low", Status: "Offer" }),
    ]);
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.textContent ?? ""))
      .toContain("Keys");
  });

  test("a move's toast offers Undo, which sends the same full update with the earlier status", async () => {
    const a = await create({ CompanyName: "Undo Co", Position: "Tester" });
    const page = await openBoard();
    const updates = watchUpdates(page);
    await card(page, "Undo Co").focus();
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    await page.getByRole("menuitem", { name: "Interview" }).press("Enter");
    const toast = page.locator("[data-sonner-toast]").filter({ hasText: "Moved Undo Co — Tester to Interview" });
    await toast.waitFor();
    expect(await toast.innerText()).toContain("last update date becomes today");
    await column(page, "Interview").getByText("Undo Co").waitFor();

    await toast.getByRole("button", { name: "Undo" }).click();
    await expect.poll(() => updates.length).toBe(2);
    expect((updates[1]?.postDataJSON() as { args: unknown[] }).args).toEqual([
      a.id,
      applicationInput({ CompanyName: "Undo Co", Position: "Tester", Status: "Applied" }),
    ]);
    await column(page, "Applied").getByText("Undo Co").waitFor();
    expect((await list()).find((r) => r.id === a.id)?.status).toBe("Applied");
  });
});

describe("tip", () => {
  test("dismissal is stored, survives a reload and leaves the leads tip alone", async () => {
    const page = await openBoard({ tip: true });
    const tip = page.getByText("Tip: drag cards between columns to update status.");
    await tip.waitFor();
    await page.getByRole("button", { name: "Dismiss tip" }).click();
    expect(await tip.count()).toBe(0);
    expect(await page.evaluate(() => localStorage.getItem("korvalo-kanban-hint-dismissed"))).toBe("true");
    expect(await page.evaluate(() => localStorage.getItem("korvalo-lead-kanban-hint-dismissed"))).toBeNull();

    await page.getByRole("group", { name: "Leads" }).getByRole("button", { name: "Kanban" }).click();
    await tip.waitFor();
    await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Kanban" }).click();
    await page.locator("[data-slot=board-column]").first().waitFor();
    expect(await tip.count()).toBe(0);

    await k.reload(page);
    await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Kanban" }).click();
    await page.locator("[data-slot=board-column]").first().waitFor();
    expect(await tip.count()).toBe(0);
  });
});

describe("accessibility", () => {
  test.each(["light", "dark"] as const)("the board with its tip in the %s theme", async (colorScheme) => {
    await create({ CompanyName: "Axe", Priority: "High", City: "Surabaya", NextActionDate: localDate(-2) });
    await create({ CompanyName: "Later", Status: "Interview", NextActionDate: localDate(5) });
    const page = await openBoard({ tip: true, colorScheme });
    await card(page, "Axe").waitFor();
    const tolerated = await expectNoSeriousViolations(page);
    for (const f of tolerated) console.log(`[${colorScheme}] tolerated ${f.id}: ${f.summaries.join(" | ")}`);
  });
});
