import { execFileSync } from "node:child_process";
import path from "node:path";
import type { Locator, Page } from "playwright-core";
import { describe, expect, test } from "vitest";
import { expectNoSeriousViolations } from "./axe";
import { applicationInput, localDate, setupKorvalo } from "./harness";

const k = setupKorvalo();

const card = (page: Page, title: string) =>
  page
    .locator("[data-slot=card]")
    // A card may add its count after the title ("Needs attention · 2,614").
    .filter({ has: page.locator("[data-slot=card-title]", { hasText: new RegExp(`^${title}( · [\\d,]+)?$`) }) });
const counter = (page: Page, label: string) =>
  page
    .locator("[data-slot=card]")
    .filter({ has: page.getByText(label, { exact: true }) })
    .locator("span")
    .nth(1);
const counters = async (page: Page) =>
  Object.fromEntries(
    await Promise.all(
      ["Active pipeline", "Overdue actions", "Applications this week", "Interviews this week"].map(
        async (l) => [l, await counter(page, l).innerText()] as const,
      ),
    ),
  );
const texts = (l: Locator) => l.allTextContents();
/** The rows of a chart card's hidden figures table, as [label, value]. */
const figures = async (c: Locator) =>
  (await c.locator("table tbody tr").all()).map(async (row) => [
    await row.locator("th").innerText(),
    await row.locator("td").innerText(),
  ]);
const rowsOf = async (c: Locator) => Promise.all(await figures(c));
const attention = (page: Page) => card(page, "Needs attention").getByRole("button");

async function openDashboard(options: Parameters<typeof k.open>[0] = {}) {
  const page = await k.open(options);
  page.setDefaultTimeout(15_000);
  await card(page, "Needs attention").waitFor();
  // The charts draw once their boxes are measured (the history cards below
  // may add theirs).
  await page.waitForFunction(() => document.querySelectorAll("[data-slot=chart] svg.recharts-surface").length >= 4);
  return page;
}

async function clearApplications() {
  const apps = (await k.call<{ id: number }[] | null>("ListJobApplications")) ?? [];
  for (const a of apps) await k.call("DeleteJobApplication", a.id);
}

async function addRound(applicationId: number, type: string, date: string) {
  await k.call("CreateInterviewRound", applicationId, { RoundType: type, RoundDate: date, Result: null, Notes: null });
}

// Independent date arithmetic (the test runs in the page's time zone).
const midnight = (offset = 0) => {
  const d = new Date();
  d.setHours(0, 0, 0, 0);
  d.setDate(d.getDate() + offset);
  return d;
};
const monday = (weeksBack: number) => {
  const d = midnight();
  d.setDate(d.getDate() - ((d.getDay() + 6) % 7) - 7 * weeksBack);
  return d;
};
const inWeek = (offset: number, weeksBack = 0) => {
  const d = midnight(offset);
  const start = monday(weeksBack);
  const end = new Date(start);
  end.setDate(end.getDate() + 7);
  return start <= d && d < end;
};
const label = (d: Date) => d.toLocaleDateString("en-US", { month: "short", day: "numeric" });

describe("jobs dashboard", () => {
  test("an empty database: zeros everywhere, four bars at 0, no city line, nothing to attend to", async () => {
    const page = await openDashboard();
    expect(await counters(page)).toEqual({
      "Active pipeline": "0",
      "Overdue actions": "0",
      "Applications this week": "0",
      "Interviews this week": "0",
    });
    // Zero overdue actions are drawn in the text colour, not the destructive one.
    const colours = await counter(page, "Overdue actions").evaluate((el) => [
      getComputedStyle(el).color,
      getComputedStyle(document.body).color,
    ]);
    expect(colours[0]).toBe(colours[1]);

    const funnel = card(page, "Pipeline funnel");
    expect(await texts(funnel.locator(".bar-end-label"))).toEqual(["0", "0", "0", "0"]);
    expect(await funnel.getByText("0 rejected · 0 withdrawn").isVisible()).toBe(true);

    const momentum = card(page, "Momentum");
    expect((await rowsOf(momentum)).map((r) => r[1])).toEqual(Array(8).fill("0"));

    const rate = card(page, "Interview rate");
    expect(await texts(rate.locator("svg tspan"))).toEqual(["0%", "0 of 0"]);

    const city = card(page, "Applications by city");
    expect(await city.locator("svg .recharts-bar-rectangle").count()).toBe(0);
    expect(await city.getByText(/leads with/).count()).toBe(0);

    const list = card(page, "Needs attention");
    expect(await list.getByText("Nothing needs attention right now.", { exact: true }).isVisible()).toBe(true);
    expect(await list.getByRole("button").count()).toBe(0);
    // The first run's call to action leads to the two add paths.
    const start = page.locator("[data-slot=first-run]");
    await start.getByRole("button", { name: "Add your first application" }).click();
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.closest("[data-slot=add-row]") !== null))
      .toBe(true);
    await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Dashboard" }).click();
    await start.getByRole("button", { name: "Import leads" }).click();
    await page.getByRole("button", { name: "Import CSV" }).waitFor();
    expect(
      await page.getByRole("group", { name: "Leads" }).getByRole("button", { name: "Table" }).getAttribute("aria-current"),
    ).toBe("page");
  });

  test("a seeded dashboard: counters, charts and the attention list match the records", async () => {
    // [status, applied offset, city, next action offset]
    const seeds = [
      ["Applied", 0, "Jakarta", 0],
      ["Screening", -3, "Jakarta", -1],
      ["Interview", -10, "Bandung", null],
      ["Offer", -20, null, null],
      ["Rejected", -30, "Bandung", -2],
      ["Withdrawn", -60, "Medan", null],
      ["Applied", 2, "Jakarta", 8],
    ] as const;
    const ids: number[] = [];
    for (const [i, [status, applied, city, next]] of seeds.entries()) {
      const a = await k.call<{ id: number }>(
        "CreateJobApplication",
        applicationInput({
          CompanyName: `Company ${i}`,
          Position: `Role ${i}`,
          Status: status,
          AppliedDate: localDate(applied),
          City: city,
          NextActionDate: next === null ? null : localDate(next),
        }),
      );
      ids.push(a.id);
    }
    // [application index, type, date offset]
    const rounds = [
      [2, "Technical", 1],
      [2, "HR", -1],
      [3, "Final", 7],
    ] as const;
    for (const [i, type, offset] of rounds) await addRound(ids[i] ?? 0, type, localDate(offset));

    const page = await openDashboard();
    expect(await counters(page)).toEqual({
      "Active pipeline": "5",
      "Overdue actions": "2",
      "Applications this week": String(seeds.filter((s) => inWeek(s[1])).length),
      "Interviews this week": String(rounds.filter((r) => inWeek(r[2])).length),
    });
    const overdue = await counter(page, "Overdue actions").evaluate((el) => getComputedStyle(el).color);
    expect(overdue).toBe("rgb(220, 38, 38)");

    const funnel = card(page, "Pipeline funnel");
    expect(await texts(funnel.locator(".bar-end-label"))).toEqual(["2", "1", "1", "1"]);
    expect(await funnel.getByText("1 rejected · 1 withdrawn").isVisible()).toBe(true);

    const momentum = card(page, "Momentum");
    const weeks = [7, 6, 5, 4, 3, 2, 1, 0];
    expect(await texts(momentum.locator(".recharts-cartesian-axis-tick-value"))).toEqual(
      weeks.map((w) => label(monday(w))),
    );
    expect(await rowsOf(momentum)).toEqual(
      weeks.map((w) => {
        const sunday = monday(w);
        sunday.setDate(sunday.getDate() + 6);
        return [`${label(monday(w))} – ${label(sunday)}`, String(seeds.filter((s) => inWeek(s[1], w)).length)];
      }),
    );

    expect(await texts(card(page, "Interview rate").locator("svg tspan"))).toEqual(["29%", "2 of 7"]);

    const city = card(page, "Applications by city");
    expect(await texts(city.locator(".recharts-cartesian-axis-tick-value"))).toEqual([
      "Jakarta",
      "Bandung",
      "Unspecified",
      "Medan",
    ]);
    expect(await city.getByText("Jakarta leads with 3 applications").isVisible()).toBe(true);

    expect(await page.locator("[data-slot=first-run]").count()).toBe(0);
    expect(await texts(attention(page))).toEqual([
      `Company 4 — Role 4Overdue ${localDate(-2)}`,
      `Company 1 — Role 1Overdue ${localDate(-1)}`,
      `Company 0 — Role 0${localDate(0)}`,
      `Company 2 — Technical${localDate(1)}`,
      `Company 3 — Final${localDate(7)}`,
    ]);
  });

  test("an attention item opens the application dialog", async () => {
    const page = await openDashboard();
    await attention(page).filter({ hasText: "Company 2 — Technical" }).click();
    const dialog = page.getByRole("dialog");
    await dialog.waitFor();
    expect(await dialog.getByText("Company 2").first().isVisible()).toBe(true);
  });

  test.each(["light", "dark"] as const)("no serious accessibility findings in the %s theme", async (colorScheme) => {
    const page = await openDashboard({ colorScheme });
    await expectNoSeriousViolations(page);
  });

  test("when both lists fail, the alert shows the applications' error", async () => {
    await k.failNext("ListJobApplications", "applications broke");
    await k.failNext("ListAllInterviewRounds", "rounds broke");
    const page = await k.open();
    await page.getByRole("alert").waitFor();
    expect(await page.getByRole("alert").innerText()).toBe(
      "Failed to load dashboard data\nRuntimeError: applications broke",
    );
  });

  test("figures move on at local midnight and when the page is shown on a later day", async () => {
    await clearApplications();
    // Sunday 2026-03-15; the next Monday begins a new week.
    const a = await k.call<{ id: number }>(
      "CreateJobApplication",
      applicationInput({ CompanyName: "Nightly", AppliedDate: "2026-03-15", NextActionDate: "2026-03-23" }),
    );
    await addRound(a.id, "Panel", "2026-03-21");
    const page = await openDashboard({
      before: (p) => p.clock.install({ time: new Date(2026, 2, 15, 23, 59, 30) }),
    });
    expect(await counter(page, "Applications this week").innerText()).toBe("1");
    expect(await texts(attention(page))).toEqual(["Nightly — Panel2026-03-21"]);

    await page.clock.runFor(60_000); // past midnight: Monday 2026-03-16
    await page.waitForFunction(
      () => document.body.innerText.includes("Nightly — Engineer"),
    );
    expect(await counter(page, "Applications this week").innerText()).toBe("0");
    expect(await texts(attention(page))).toEqual(["Nightly — Panel2026-03-21", "Nightly — Engineer2026-03-23"]);

    // The machine slept two weeks; no timer has fired yet when the page is shown again.
    await page.clock.setSystemTime(new Date(2026, 2, 30, 9, 0));
    await page.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
    await page.waitForFunction(() => document.body.innerText.includes("Overdue 2026-03-23"));
    expect(await texts(attention(page))).toEqual(["Nightly — EngineerOverdue 2026-03-23"]);
  });

  test("thousands: every funnel count whole, the attention list bounded, windowed and counted in its title", async () => {
    await clearApplications();
    // One statement through the sqlite3 shell: 1,727 bound calls would each commit on their own.
    execFileSync("sqlite3", [
      path.join(k.server.dir, "korvalo", "korvalo.db"),
      `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1727)
       INSERT INTO job_applications (company_name, position, status, applied_date, last_update_date, next_action_date)
       SELECT 'Bulk ' || i, 'Engineer', 'Applied', '${localDate(0)}', '${localDate(0)}', '${localDate(1)}' FROM n`,
    ]);
    await k.call("CreateJobApplication", applicationInput({ CompanyName: "Last Co", Status: "Applied", NextActionDate: localDate(7) }));
    const page = await openDashboard({ viewport: { width: 1000, height: 618 } });

    const funnel = card(page, "Pipeline funnel");
    expect(await texts(funnel.locator(".bar-end-label"))).toContain("1,728");
    // Every label ends inside its drawing.
    const cut = await funnel.locator("svg.recharts-surface").evaluate((svg) => {
      const right = svg.getBoundingClientRect().right;
      return [...svg.querySelectorAll(".bar-end-label")]
        .filter((t) => t.getBoundingClientRect().right > right)
        .map((t) => t.textContent);
    });
    expect(cut).toEqual([]);

    const list = card(page, "Needs attention");
    expect(await list.locator("[data-slot=card-title]").innerText()).toBe("Needs attention · 1,728");
    const box = list.locator("[data-slot=attention-box]");
    const height = await box.evaluate((b) => b.getBoundingClientRect().height);
    expect(height).toBeGreaterThan(300);
    expect(height).toBeLessThan(520);
    expect(await attention(page).count()).toBeLessThan(40);
    await box.evaluate((b) => b.scrollTo(0, b.scrollHeight));
    await attention(page).filter({ hasText: "Last Co" }).waitFor();
    expect((await texts(attention(page))).at(-1)).toBe(`Last Co — Engineer${localDate(7)}`);
  }, 60_000);
});
