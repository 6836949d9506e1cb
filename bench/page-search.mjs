#!/usr/bin/env node
// The search palette and the table search in Chromium against
// korvalo-devserver, over 10,000 applications, 30,000 rounds and 10,000 leads.
//
// 1. The palette's index build: the time the page spends building the three
//    indexes once the lists have arrived (its "search-index" measures); goal
//    at most 300 ms.
// 2. A scripted query typed into the palette, 20 keystrokes: from each
//    keydown to the frame after the results changed; median (goal: at most
//    16 ms, one frame) and 95th percentile (goal: at most 50 ms). Keystrokes
//    that change nothing drawn (a space) are not timed.
// 3. The leads table: a keystroke in its search field (typing "7", then
//    Backspace) against the same kind of change by the status filter
//    ("Scraped", then "All statuses"), keydown to the rows drawn; goal: a
//    ratio of medians of at most 1.2.
//
//   node bench/page-search.mjs [--build DIR] [--assets DIR] [--runs N]
//
// Seeds the database with the sqlite3 shell.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { goal, launch, median, newContext, opt, requireBuilt, seeded, stop } from "./page-common.mjs";

const runs = Number(opt("--runs", "11"));
requireBuilt("page-search");

const APP_STATUSES = ["'Applied'", "'Screening'", "'Interview'", "'Offer'", "'Rejected'", "'Withdrawn'"];
const LEAD_STATUSES = ["'Scraped'", "'Contacted'", "'Interested'", "'Proposal Sent'", "'Won'", "'Lost'"];
const caseOf = (values) => `CASE i % ${values.length} ${values.map((v, k) => `WHEN ${k} THEN ${v}`).join(" ")} END`;
const numbers = (n) => `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${n - 1})`;

const SEED = `
${numbers(10_000)}
INSERT INTO job_applications (company_name, position, source_platform, city, contact_name, status, applied_date, notes)
SELECT 'Company ' || i, 'Engineer ' || (i % 37), ${caseOf(["'LinkedIn'", "'Referral'", "NULL"])},
       ${caseOf(["'Zürich'", "'Jakarta'", "'Berlin'", "NULL"])}, 'Recruiter ' || (i % 101),
       ${caseOf(APP_STATUSES)}, date('now', 'localtime'), CASE WHEN i % 5 = 0 THEN 'met at a meetup about queues' END
FROM n;
${numbers(30_000)}
INSERT INTO interview_rounds (job_application_id, round_type, notes)
SELECT 1 + i % 10000, ${caseOf(["'HR'", "'Technical'", "'Final'"])}, CASE WHEN i % 4 = 0 THEN 'whiteboard ' || i END
FROM n;
${numbers(10_000)}
INSERT INTO leads (business_name, category, location, contact_channel, contact_handle, source, status, notes)
SELECT 'Business ' || i, ${caseOf(["'Bakery'", "'Café'", "'Salon'"])}, 'Town ' || (i % 50), 'Email',
       'owner' || i || '@example.com', 'Maps', ${caseOf(LEAD_STATUSES)}, NULL
FROM n;`;

const QUERY = "compnay 12 enginr zu"; // 20 keystrokes, typos included
if (QUERY.length !== 20) throw new Error("the query is 20 keystrokes");

// In the page: resolves with the milliseconds from the last keydown to the
// frame after the first change inside `selector`, or null when nothing
// changed within a second. The palette's list also gets a height style a
// frame after each resize, which would end the next key's wait early: there
// only added, removed or changed text counts (`attributes` false).
const CHANGE = ([selector, attributes]) =>
  new Promise((resolve) => {
    const target = document.querySelector(selector);
    const mo = new MutationObserver(() => {
      mo.disconnect();
      clearTimeout(timer);
      requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - window.__keydown), 0));
    });
    const timer = setTimeout(() => {
      mo.disconnect();
      resolve(null);
    }, 1000);
    mo.observe(target, { subtree: true, childList: true, characterData: true, attributes });
  });

async function timedKey(page, selector, press, attributes = true) {
  const changed = page.evaluate(CHANGE, [selector, attributes]);
  await press();
  return changed;
}

const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
};

const work = mkdtempSync(path.join(tmpdir(), "korvalo-bench-"));
let server;
let browser;
try {
  server = await seeded(path.join(work, "korvalo.db"), SEED);
  browser = await launch();
  const context = await newContext(browser, { width: 1280, height: 800 });
  await context.addInitScript(() => {
    localStorage.setItem("korvalo-sidebar-open", "true");
    window.addEventListener("keydown", () => (window.__keydown = performance.now()), { capture: true });
  });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.getByRole("heading", { name: "Korvalo" }).waitFor({ timeout: 120_000 });

  // 1. The index build, on the first opening of the palette.
  await page.keyboard.press("Control+k");
  const field = page.getByRole("dialog", { name: "Search" }).getByRole("combobox");
  await field.waitFor();
  const build = await page.waitForFunction(
    () => {
      const done = performance.getEntriesByName("search-index").filter((e) => e.detail?.size > 0);
      return done.length >= 3 ? done.reduce((sum, e) => sum + e.duration, 0) : null;
    },
    null,
    { timeout: 120_000 },
  );
  const buildMs = await build.jsonValue();

  // 2. Keystrokes in the palette; the first query is a warm-up.
  const keys = [];
  let untimed = 0;
  for (let r = 0; r <= Math.min(runs, 3); r++) {
    await field.fill("");
    for (const ch of QUERY) {
      const t = await timedKey(page, "[cmdk-list]", () => page.keyboard.type(ch), false);
      if (r === 0) continue;
      if (t === null) untimed++;
      else keys.push(t);
    }
  }
  await page.keyboard.press("Escape");

  // 3. The leads table: search keystrokes against status filter changes.
  await page.getByRole("group", { name: "Leads" }).getByRole("button", { name: "Table" }).click();
  const box = page.getByRole("textbox", { name: "Search leads" });
  await box.waitFor({ timeout: 60_000 });
  await page.locator("[data-slot=table-row]").first().waitFor();
  const search = [];
  const filter = [];
  const choose = async (label) => {
    await page.getByRole("combobox", { name: "filter by status", exact: true }).click();
    await page.getByRole("option", { name: label, exact: true }).focus();
    return timedKey(page, "[data-slot=table-box]", () => page.keyboard.press("Enter"));
  };
  for (let i = 0; i <= runs; i++) {
    await box.focus();
    const typed = await timedKey(page, "[data-slot=table-box]", () => page.keyboard.type("7"));
    const erased = await timedKey(page, "[data-slot=table-box]", () => page.keyboard.press("Backspace"));
    const narrowed = await choose("Scraped");
    const widened = await choose("All statuses");
    if (i === 0) continue;
    for (const t of [typed, erased]) if (t !== null) search.push(t);
    for (const t of [narrowed, widened]) if (t !== null) filter.push(t);
  }

  const m = median(keys);
  const p95 = percentile(keys, 95);
  const s = median(search);
  const f = median(filter);
  console.log("10,000 applications, 30,000 rounds, 10,000 leads; 1280×800 window");
  console.log(`palette index build after the lists arrived: ${buildMs.toFixed(1)} ms (goal: at most 300)`);
  console.log(
    `palette keystroke to results drawn, "${QUERY}" x${Math.min(runs, 3)}: median ${m.toFixed(1)} ms (goal: at most 16), ` +
      `p95 ${p95.toFixed(1)} ms (goal: at most 50); ${keys.length} timed, ${untimed} changed nothing`,
  );
  console.log(
    `leads table: search keystroke median ${s.toFixed(1)} ms, status filter change median ${f.toFixed(1)} ms, ` +
      `ratio ${(s / f).toFixed(2)} (goal: at most 1.2); ${search.length} and ${filter.length} timed`,
  );
  goal("palette index build / 300 ms", buildMs / 300, 1);
  goal("palette keystroke median / 16 ms", m / 16, 1);
  goal("palette keystroke p95 / 50 ms", p95 / 50, 1);
  goal("leads table search keystroke vs status filter change", s / f, 1.2);
  await context.close();
} finally {
  await browser?.close();
  if (server) await stop(server);
  rmSync(work, { recursive: true, force: true });
}
