#!/usr/bin/env node
// The search palette and the table search in Chromium against
// korvalo-devserver, over 10,000 applications, 30,000 rounds and 10,000 leads.
//
// 1. The palette's index build: the time the page spends building the three
//    indexes once the lists have arrived (its "search-index" measures); goal
//    at most 300 ms.
// 2. A scripted query typed into the palette, 20 keystrokes: from each
//    keydown to the frame after the palette's list shows the results of the
//    field's new text (the list's data-query attribute names the query its
//    lines belong to); median (goal: at most 16 ms, one frame) and 95th
//    percentile (goal: at most 50 ms) over every keystroke. A keystroke that
//    leaves the lines as they were is drawn as soon as its query is; the
//    figures of the keystrokes that change the lines are printed beside.
// 3. The leads table: a keystroke in its search field (typing "7", then
//    Backspace) against the same kind of change by the status filter
//    ("Scraped", then "All statuses"), keydown to the rows drawn; goal: a
//    ratio of medians of at most 1.2.
//
//   node bench/page-search.mjs [--build DIR] [--assets DIR] [--runs N] [--against DIR] [--palette]
//
// --palette measures the palette alone (1 and 2).
// --against DIR types the same query, in alternating rounds, into a second
// page built in DIR (an earlier build of the page, for a before/after figure
// from the same run); its goals are not printed.
//
// Seeds the database with the sqlite3 shell.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { goal, launch, median, newContext, opt, requireBuilt, seeded, start, stop } from "./page-common.mjs";

const runs = Number(opt("--runs", "11"));
const against = opt("--against", null);
const paletteOnly = process.argv.includes("--palette");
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
// changed within a second.
const CHANGE = (selector) =>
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
    mo.observe(target, { subtree: true, childList: true, characterData: true, attributes: true });
  });

// In the page, before the keystroke: window.__drawn resolves once the
// palette's list shows the results of `text`, with the milliseconds from the
// last keydown to the frame after the lines in view show them (its
// data-query attribute) and to the frame after every line does
// (data-query-all; the same on a page without it), and whether any line was
// added, removed or changed on the way; null when that took five seconds.
const DRAWN = ([text, all]) => {
  window.__drawn = new Promise((resolve) => {
    const list = document.querySelector("[cmdk-list]");
    let changed = false;
    const lines = new MutationObserver(() => (changed = true));
    lines.observe(list, { subtree: true, childList: true, characterData: true });
    // The frame's callbacks run just before it is drawn; a message posted
    // from them is read once it has been (a timer could wait behind the
    // page's own posted tasks, the deferred render of the lines out of view).
    const afterFrame = (then) =>
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = then;
        channel.port2.postMessage(null);
      });
    let view = null;
    const finish = (ok) => {
      query.disconnect();
      clearTimeout(timer);
      afterFrame(() => {
        lines.disconnect();
        const ms = performance.now() - window.__keydown;
        resolve(ok ? { ms: view ?? ms, all: ms, changed } : null);
      });
    };
    const check = () => {
      if (view === null && list.dataset.query === text) afterFrame(() => (view ??= performance.now() - window.__keydown));
      if (list.dataset.query === text && (!all || list.dataset.queryAll === text)) finish(true);
    };
    const query = new MutationObserver(check);
    query.observe(list, { attributes: true, attributeFilter: ["data-query", "data-query-all"] });
    const timer = setTimeout(() => finish(false), 5000);
  });
};

async function timedKey(page, selector, press) {
  const changed = page.evaluate(CHANGE, selector);
  await press();
  return changed;
}

const percentile = (xs, p) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.ceil((p / 100) * s.length) - 1)];
};

const summary = (keys) => {
  const all = keys.map((k) => k.ms);
  const changing = keys.filter((k) => k.changed).map((k) => k.ms);
  const whole = keys.map((k) => k.all);
  return { median: median(all), p95: percentile(all, 95), changing, all, whole };
};
const describe = (s) =>
  `median ${s.median.toFixed(1)} ms, p95 ${s.p95.toFixed(1)} ms over ${s.all.length} keystrokes; ` +
  `the ${s.changing.length} that changed the lines: median ${median(s.changing).toFixed(1)} ms, ` +
  `p95 ${percentile(s.changing, 95).toFixed(1)} ms; every line drawn, lines out of view too: ` +
  `median ${median(s.whole).toFixed(1)} ms, p95 ${percentile(s.whole, 95).toFixed(1)} ms`;

/** A page of `url` with the palette open and its indexes built; resolves
 * with the page, its field and the build's milliseconds. */
async function paletteOpen(url) {
  const context = await newContext(browser, { width: 1280, height: 800 });
  await context.addInitScript(() => {
    localStorage.setItem("korvalo-sidebar-open", "true");
    window.addEventListener("keydown", () => (window.__keydown = performance.now()), { capture: true });
  });
  const page = await context.newPage();
  await page.goto(url);
  await page.getByRole("heading", { name: "Korvalo" }).waitFor({ timeout: 120_000 });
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
  const all = await page.locator("[cmdk-list]").evaluate((list) => list.hasAttribute("data-query-all"));
  return { context, page, field, all, buildMs: await build.jsonValue(), keys: [], untimed: 0 };
}

/** Types the query once; the first round is a warm-up. */
async function typeQuery(p, round) {
  await p.field.fill("");
  let text = "";
  for (const ch of QUERY) {
    text += ch;
    await p.page.evaluate(DRAWN, [text, p.all]);
    await p.page.keyboard.type(ch);
    const t = await p.page.evaluate(() => window.__drawn);
    if (round === 0) continue;
    if (t === null) p.untimed++;
    else p.keys.push(t);
  }
}

/** Keystrokes in the leads table's search field and status filter changes,
 * their times pushed to `search` and `filter`; the first round a warm-up. */
async function tableKeys(page, search, filter) {
  await page.getByRole("group", { name: "Leads" }).getByRole("button", { name: "Table" }).click();
  const box = page.getByRole("textbox", { name: "Search leads" });
  await box.waitFor({ timeout: 60_000 });
  await page.locator("[data-slot=table-row]").first().waitFor();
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
}

const work = mkdtempSync(path.join(tmpdir(), "korvalo-bench-"));
let server;
let before;
let browser;
try {
  const db = path.join(work, "korvalo.db");
  server = await seeded(db, SEED);
  if (against) before = await start(db, against);
  browser = await launch();

  // 1. The index build, on the first opening of the palette.
  const ours = await paletteOpen(server.url);
  const theirs = before ? await paletteOpen(before.url) : null;
  const { context, page } = ours;

  // 2. Keystrokes in the palette, in alternating rounds when comparing.
  const rounds = Math.min(runs, 3);
  for (let r = 0; r <= rounds; r++) {
    await typeQuery(ours, r);
    if (theirs) await typeQuery(theirs, r);
  }
  await page.keyboard.press("Escape");
  await theirs?.context.close();

  // 3. The leads table: search keystrokes against status filter changes.
  const search = [];
  const filter = [];
  if (!paletteOnly) await tableKeys(page, search, filter);

  const palette = summary(ours.keys);
  const s = search.length ? median(search) : NaN;
  const f = filter.length ? median(filter) : NaN;
  console.log("10,000 applications, 30,000 rounds, 10,000 leads; 1280×800 window");
  console.log(`palette index build after the lists arrived: ${ours.buildMs.toFixed(1)} ms (goal: at most 300)`);
  console.log(
    `palette keystroke to results drawn, "${QUERY}" x${rounds}: ${describe(palette)} ` +
      `(goals: median at most 16, p95 at most 50); ${ours.untimed} not drawn within 5 s`,
  );
  if (theirs) {
    const old = summary(theirs.keys);
    console.log(`  the page in ${against}: index build ${theirs.buildMs.toFixed(1)} ms; ${describe(old)}`);
    console.log(
      `  ours / theirs: median ${(palette.median / old.median).toFixed(2)}, p95 ${(palette.p95 / old.p95).toFixed(2)}, ` +
        `changing keystrokes' median ${(median(palette.changing) / median(old.changing)).toFixed(2)}`,
    );
  }
  if (!paletteOnly) console.log(
    `leads table: search keystroke median ${s.toFixed(1)} ms, status filter change median ${f.toFixed(1)} ms, ` +
      `ratio ${(s / f).toFixed(2)} (goal: at most 1.2); ${search.length} and ${filter.length} timed`,
  );
  goal("palette index build / 300 ms", ours.buildMs / 300, 1);
  goal("palette keystroke median / 16 ms", palette.median / 16, 1);
  goal("palette keystroke p95 / 50 ms", palette.p95 / 50, 1);
  if (!paletteOnly) goal("leads table search keystroke vs status filter change", s / f, 1.2);
  await context.close();
} finally {
  await browser?.close();
  if (before) await stop(before);
  if (server) await stop(server);
  rmSync(work, { recursive: true, force: true });
}
