#!/usr/bin/env node
// The jobs board and table in Chromium against korvalo-devserver.
//
// 1. Switching views with the list already cached: the time from the click on
//    the sidebar item to the table's rows (or the board's cards) being drawn,
//    with 10,000 applications against 100. Both lists fill the window, so both
//    sides draw the same rows and cards; windowing should make the ratio close
//    to 1 (goal: at most 1.5). Prints how many rows and cards are built.
// 2. A drop: from releasing the mouse over another column to the card being
//    drawn there, with 10,000 applications, against the floor of the same
//    page fetching ListJobApplications and parsing it (every change fetches
//    the whole list again; goal: at most 1.1). Prints where the time goes:
//    to the update's call, the call (the backend's write), to the refetch's
//    call, the refetch, then parsing the list and drawing the columns.
//
// Runs alternate between the two sides; the medians and their ratios are
// printed.
//
//   node bench/page-board-table.mjs [--build DIR] [--assets DIR] [--runs N]
//
// Seeds both databases with the sqlite3 shell.
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { goal, goalSkipped, launch, median, newContext, opt, requireBuilt, seeded, stop } from "./page-common.mjs";

const runs = Number(opt("--runs", "11"));
requireBuilt("page-board-table");
if (!existsSync("/usr/bin/chromium")) {
  for (const view of ["table", "board"]) goalSkipped(`switch to the jobs ${view}, 10,000 vs 100 applications`, "no Chromium at /usr/bin/chromium");
  goalSkipped("drop on the board vs fetch + parse of the list, 10,000", "no Chromium at /usr/bin/chromium");
  process.exit(0);
}
const LIST = "korvalo/internal/jobapplication.Handler.ListJobApplications";

const ACTIVE = ["Applied", "Screening", "Interview", "Offer"];
const PLATFORMS = ["'LinkedIn'", "'Glints'", "'JobStreet'", "NULL", "'Referral'"];
const caseOf = (values) => `CASE i % ${values.length} ${values.map((v, k) => `WHEN ${k} THEN ${v}`).join(" ")} END`;
const daysAgo = (expr) => `date('now', 'localtime', (-(${expr})) || ' days')`;

/** n applications with every card field in use, spread over the active
 * statuses, all applied before today; with `mover`, one more applied today:
 * the card dropped back and forth, heading both columns. */
function seedSql(n, mover) {
  return `
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${n - 1})
INSERT INTO job_applications (company_name, position, source_platform, location_type, city, status,
                              applied_date, last_update_date, next_action_date, priority, notes)
SELECT 'Company ' || i, 'Engineer ' || (i % 37), ${caseOf(PLATFORMS)},
       CASE WHEN i % 2 THEN 'Remote' ELSE 'Hybrid' END, CASE WHEN i % 3 THEN 'Jakarta' END,
       ${caseOf(ACTIVE.map((a) => `'${a}'`))}, ${daysAgo("1 + i % 300")}, date('now', 'localtime'),
       CASE WHEN i % 4 THEN ${daysAgo("10 - i % 20")} END,
       ${caseOf(["'High'", "'Medium'", "'Low'", "NULL"])}, CASE WHEN i % 5 = 0 THEN 'notes' END
FROM n;
${mover ? "INSERT INTO job_applications (company_name, position, status, applied_date, last_update_date) VALUES ('Mover', 'Dropped', 'Applied', date('now', 'localtime'), date('now', 'localtime'));" : ""}`;
}

// In the page: click a sidebar item and resolve with the milliseconds until
// `selector` matches and the frame holding it has been drawn.
const SWITCH = async ([label, selector]) => {
  const item = [...document.querySelectorAll("[data-slot=sidebar-item]")].find(
    (b) => b.textContent === label && b.closest("[role=group]")?.textContent?.startsWith("Jobs"),
  );
  const drawn = () =>
    new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0)));
  const t0 = performance.now();
  item.click();
  await new Promise((resolve) => {
    if (document.querySelector(selector)) return resolve();
    const mo = new MutationObserver(() => {
      if (document.querySelector(selector)) {
        mo.disconnect();
        resolve();
      }
    });
    mo.observe(document.body, { subtree: true, childList: true });
  });
  return (await drawn()) - t0;
};

async function openPage(browser, url) {
  const context = await newContext(browser, { width: 1280, height: 800 });
  await context.addInitScript(() => {
    localStorage.setItem("korvalo-sidebar-open", "true");
    localStorage.setItem("korvalo-kanban-hint-dismissed", "true");
  });
  const page = await context.newPage();
  await page.goto(url);
  // The dashboard fetches the list; wait until it is cached.
  await page.waitForResponse((r) => r.url().endsWith("/__bridge/call") && r.request().postData()?.includes(LIST));
  await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Kanban" }).click({ timeout: 120_000 });
  await page.locator("[data-slot=board-card]").first().waitFor({ timeout: 60_000 });
  return { context, page };
}

const work = mkdtempSync(path.join(tmpdir(), "korvalo-bench-"));
const servers = [];
let browser;
try {
  const big = await seeded(path.join(work, "big", "korvalo.db"), seedSql(10_000, true));
  servers.push(big);
  const small = await seeded(path.join(work, "small", "korvalo.db"), seedSql(100, false));
  servers.push(small);
  const mover = { id: 10_001 };
  browser = await launch();

  const pages = { big: await openPage(browser, big.url), small: await openPage(browser, small.url) };
  const times = { table: { big: [], small: [] }, board: { big: [], small: [] } };
  const counts = {};
  const TABLE_ROW = "[data-slot=table-row]";
  const CARD = "[data-slot=board-card]";
  // One warm-up round, then the measured ones, alternating sides.
  for (let i = 0; i <= runs; i++) {
    for (const side of ["big", "small"]) {
      const { page } = pages[side];
      const t = await page.evaluate(SWITCH, ["Table", TABLE_ROW]);
      counts[`${side} table rows`] = await page.locator(TABLE_ROW).count();
      const b = await page.evaluate(SWITCH, ["Kanban", CARD]);
      counts[`${side} board cards`] = await page.locator(CARD).count();
      if (i > 0) {
        times.table[side].push(t);
        times.board[side].push(b);
      }
    }
  }
  console.log(`runs: ${runs} each, alternating; 1280×800 window`);
  const ratios = [];
  for (const view of ["table", "board"]) {
    const b = median(times[view].big);
    const s = median(times[view].small);
    console.log(
      `switch to the ${view}: 10,000 applications median ${b.toFixed(1)} ms, 100 median ${s.toFixed(1)} ms, ratio ${(b / s).toFixed(2)} (goal: at most 1.5)`,
    );
    ratios.push([view, b / s]);
  }
  console.log(
    `built in the DOM: table rows ${counts["big table rows"]} (10,000) / ${counts["small table rows"]} (100); ` +
      `board cards ${counts["big board cards"]} (10,000) / ${counts["small board cards"]} (100)`,
  );
  await pages.small.context.close();

  // Drops, 10,000 applications: the mover goes Applied → Screening → Applied …
  const { page } = pages.big;
  await page.evaluate(() => {
    window.addEventListener("mouseup", () => (window.__released = performance.now()), { capture: true });
  });
  const dropTimes = [];
  const floorTimes = [];
  const phaseTimes = {};
  let from = "Applied";
  for (let i = 0; i <= runs; i++) {
    const to = from === "Applied" ? "Screening" : "Applied";
    const card = page.locator(`section[aria-label="${from}"] [data-card-id="${mover.id}"]`);
    const source = await card.boundingBox();
    const target = await page.locator(`section[aria-label="${to}"]`).boundingBox();
    const landed = page.evaluate(
      ([id, status]) =>
        new Promise((resolve) => {
          const sel = `section[aria-label="${status}"] [data-card-id="${id}"]`;
          const mo = new MutationObserver(() => {
            if (document.querySelector(sel)) {
              mo.disconnect();
              requestAnimationFrame(() =>
                setTimeout(() => {
                  const end = performance.now();
                  // The two bridge calls after the release: the update, then the refetch.
                  const calls = performance
                    .getEntriesByType("resource")
                    .filter((e) => e.name.endsWith("/__bridge/call") && e.startTime >= window.__released);
                  performance.clearResourceTimings();
                  const [write, list] = calls;
                  resolve({
                    total: end - window.__released,
                    phases: write && list
                      ? {
                          "release to the update's call": write.startTime - window.__released,
                          "the update's call": write.responseEnd - write.startTime,
                          "to the refetch's call": list.startTime - write.responseEnd,
                          "the refetch's call": list.responseEnd - list.startTime,
                          "parse and draw": end - list.responseEnd,
                        }
                      : null,
                  });
                }, 0),
              );
            }
          });
          mo.observe(document.body, { subtree: true, childList: true });
        }),
      [mover.id, to],
    );
    await page.mouse.move(source.x + source.width / 2, source.y + source.height / 2);
    await page.mouse.down();
    await page.mouse.move(source.x + source.width / 2 + 10, source.y + source.height / 2, { steps: 2 });
    await page.mouse.move(target.x + target.width / 2, target.y + 40, { steps: 5 });
    await page.mouse.up();
    const { total: drop, phases } = await landed;
    const floor = await page.evaluate(async (name) => {
      const t0 = performance.now();
      const res = await fetch("/__bridge/call", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ name, args: [] }),
      });
      const list = JSON.parse(await res.text());
      if (!Array.isArray(list)) throw new Error("no list");
      return performance.now() - t0;
    }, LIST);
    if (i > 0) {
      dropTimes.push(drop);
      if (phases) for (const [k, v] of Object.entries(phases)) (phaseTimes[k] ??= []).push(v);
      floorTimes.push(floor);
    }
    from = to;
  }
  const d = median(dropTimes);
  const f = median(floorTimes);
  console.log(
    `drop to card drawn, 10,000 applications: median ${d.toFixed(1)} ms; floor (fetch + JSON.parse of the list) median ${f.toFixed(1)} ms; ratio ${(d / f).toFixed(2)} (goal: at most 1.1)`,
  );
  console.log(
    `  where it goes (medians): ${Object.entries(phaseTimes)
      .map(([k, v]) => `${k} ${median(v).toFixed(1)} ms`)
      .join("; ")}`,
  );
  for (const [view, ratio] of ratios) goal(`switch to the jobs ${view}, 10,000 vs 100 applications`, ratio, 1.5);
  goal("drop on the board vs fetch + parse of the list, 10,000", d / f, 1.1);
} finally {
  await browser?.close();
  for (const s of servers) await stop(s);
  rmSync(work, { recursive: true, force: true });
}
