#!/usr/bin/env node
// Drawing the jobs dashboard with its lists already cached: 10,000
// applications, 30,000 interview rounds and 40,000 status changes against a
// floor of 100, 300 and 400, both seeded to hold the same few attention
// items, so what grows is the work of the figures over the lists (the
// attention list is not windowed). Each run switches from the leads
// dashboard to the jobs dashboard and times the click until the frame after
// all seven charts (four, plus three of the history cards) are drawn. Runs
// alternate between the two databases; prints the medians and their ratio
// (goal: at most 1.5). A second pair draws the large dashboard with and
// without the history cards (their list held back, so they never draw):
// goal at most 1.5 too.
//
//   node bench/page-dashboard.mjs [--build DIR] [--runs N]
//
// Serves the page from frontend/dist (npm run build in frontend/ first).
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { goal, launch, median, newContext, opt, requireBuilt, seeded as seededWith, stop } from "./page-common.mjs";

const runs = Number(opt("--runs", "15"));
requireBuilt("page-dashboard");

const day = (n) => `date('now', 'localtime', '${n >= 0 ? "+" : ""}${n} days')`;
const STATUSES = ["Applied", "Screening", "Interview", "Offer", "Rejected", "Withdrawn"];

/** Bulk rows (next actions a month ahead, rounds in the past: none of them
 * needs attention), then the same five attention items in every database. */
function seedSql(apps, rounds) {
  const status = `CASE i % 6 ${STATUSES.map((s, k) => `WHEN ${k} THEN '${s}'`).join(" ")} END`;
  return `
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${apps})
INSERT INTO job_applications (company_name, position, status, applied_date, next_action_date, city)
SELECT 'Company ' || i, 'Role ' || i, ${status},
       date('now', 'localtime', '-' || (i % 70) || ' days'),
       date('now', 'localtime', '+' || (30 + i % 30) || ' days'),
       CASE WHEN i % 25 = 0 THEN NULL ELSE 'City ' || (i % 20) END
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${rounds})
INSERT INTO interview_rounds (job_application_id, round_type, round_date, result)
SELECT 1 + i % ${apps}, 'Round ' || (i % 4), date('now', 'localtime', '-' || (1 + i % 60) || ' days'), 'Pending'
FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${apps * 4 - 1})
INSERT INTO application_status_changes (job_application_id, from_status, to_status, changed_on)
SELECT 1 + i / 4,
       CASE i % 4 WHEN 0 THEN NULL WHEN 1 THEN 'Applied' WHEN 2 THEN 'Screening' ELSE 'Interview' END,
       CASE i % 4 WHEN 0 THEN 'Applied' WHEN 1 THEN 'Screening' WHEN 2 THEN 'Interview' ELSE 'Offer' END,
       date('now', 'localtime', '-' || (90 - (i % 4) * 7 - (i / 4) % 20) || ' days')
FROM n;
UPDATE job_applications SET next_action_date = ${day(-2)} WHERE id = 1;
UPDATE job_applications SET next_action_date = ${day(0)} WHERE id = 2;
UPDATE job_applications SET next_action_date = ${day(5)} WHERE id = 3;
INSERT INTO interview_rounds (job_application_id, round_type, round_date, result)
VALUES (4, 'Technical', ${day(1)}, 'Pending'), (5, 'Final', ${day(6)}, NULL);
`;
}

const seeded = (dir, apps, rounds) => seededWith(path.join(dir, "korvalo", "korvalo.db"), seedSql(apps, rounds));

// The dashboard's four charts, and three more in the history cards.
const CHARTS = 4;
const HISTORY_CHARTS = 3;

/** Opens the page, waits for the dashboard and leaves it for the leads
 * dashboard, so every list is cached. Without history, the call for the
 * status histories is never answered, so their cards never draw. */
async function open(browser, server, { history = true } = {}) {
  const context = await newContext(browser, { width: 1280, height: 800 });
  const page = await context.newPage();
  page.setDefaultTimeout(60_000);
  if (!history) {
    await page.route("**/__bridge/call", (route) =>
      route.request().postData()?.includes("ListAllApplicationStatusChanges") ? undefined : route.continue(),
    );
  }
  const charts = history ? CHARTS + HISTORY_CHARTS : CHARTS;
  await page.goto(server.url);
  await page.waitForFunction((n) => document.querySelectorAll("[data-slot=chart] svg.recharts-surface").length === n, charts);
  const jobs = await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Dashboard" }).elementHandle();
  const leads = await page.getByRole("group", { name: "Leads" }).getByRole("button", { name: "Dashboard" }).elementHandle();
  const items = await page.locator("[data-slot=card]", { hasText: "Needs attention" }).getByRole("button").count();
  return { context, page, jobs, leads, items, charts };
}

/** Milliseconds from the click on the jobs dashboard to the frame after its
 * charts and attention list are drawn. */
async function draw(t) {
  await t.leads.click();
  await t.page.getByRole("heading", { name: "Leads" }).waitFor();
  return t.page.evaluate(
    ([button, charts]) =>
      new Promise((resolve) => {
        const t0 = performance.now();
        button.click();
        const drawn = () =>
          document.querySelectorAll("[data-slot=chart] svg.recharts-surface").length === charts &&
          document.body.innerText.includes("Needs attention");
        const check = () => {
          if (drawn()) requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
          else requestAnimationFrame(check);
        };
        check();
      }),
    [t.jobs, t.charts],
  );
}

const work = mkdtempSync(path.join(tmpdir(), "korvalo-bench-"));
const servers = [];
let browser;
try {
  servers.push(await seeded(path.join(work, "small"), 100, 300));
  servers.push(await seeded(path.join(work, "large"), 10_000, 30_000));
  browser = await launch();
  const small = await open(browser, servers[0]);
  const large = await open(browser, servers[1]);
  const bare = await open(browser, servers[1], { history: false });
  if (small.items !== 5 || large.items !== 5) throw new Error(`attention items: ${small.items} and ${large.items}, want 5`);
  // One warm-up each: the first draw compiles what later ones reuse.
  await draw(small);
  await draw(large);
  await draw(bare);
  const smallTimes = [];
  const largeTimes = [];
  const bareTimes = [];
  for (let i = 0; i < runs; i++) {
    smallTimes.push(await draw(small));
    largeTimes.push(await draw(large));
    bareTimes.push(await draw(bare));
  }
  const s = median(smallTimes);
  const l = median(largeTimes);
  const b = median(bareTimes);
  console.log(`runs: ${runs} each, alternating; 5 attention items in both`);
  console.log(`jobs dashboard, 100 applications / 300 rounds:       median ${s.toFixed(1)} ms`);
  console.log(`jobs dashboard, 10,000 applications / 30,000 rounds: median ${l.toFixed(1)} ms`);
  console.log(`ratio: ${(l / s).toFixed(2)} (goal: at most 1.5)`);
  goal("jobs dashboard drawn, 10,000 vs 100 applications", l / s, 1.5);
  console.log(`jobs dashboard, 10,000 applications, no history cards: median ${b.toFixed(1)} ms`);
  console.log(`ratio: ${(l / b).toFixed(2)} (goal: at most 1.5)`);
  goal("jobs dashboard drawn with the history cards vs without, 10,000 applications", l / b, 1.5);
  await small.context.close();
  await large.context.close();
  await bare.context.close();
} finally {
  await browser?.close();
  for (const s of servers) await stop(s);
  rmSync(work, { recursive: true, force: true });
}
