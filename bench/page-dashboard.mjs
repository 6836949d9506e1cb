#!/usr/bin/env node
// Drawing the jobs dashboard with its two lists already cached: 10,000
// applications and 30,000 interview rounds against a floor of 100 and 300,
// both seeded to hold the same few attention items, so what grows is the
// work of the figures over the lists (the attention list is not windowed).
// Each run switches from the leads dashboard to the jobs dashboard and times
// the click until the frame after all four charts are drawn. Runs alternate
// between the two databases; prints the medians and their ratio (goal: at
// most 1.5).
//
//   node bench/page-dashboard.mjs [--build DIR] [--runs N]
//
// Serves the page from frontend/dist (npm run build in frontend/ first).
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";

const root = path.resolve(import.meta.dirname, "..");
const require = createRequire(path.join(root, "frontend", "package.json"));
const { chromium } = require("playwright-core");

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] ? args[i + 1] : fallback;
};
const build = path.resolve(opt("--build", process.env.KORVALO_BUILD ?? path.join(root, "build")));
const runs = Number(opt("--runs", "15"));
const devserver = path.join(build, "tools", "devserver", "korvalo-devserver");
const dist = path.join(root, "frontend", "dist");
if (!existsSync(path.join(dist, "index.html"))) {
  console.error("page-dashboard: no frontend/dist (npm run build in frontend/ first)");
  process.exit(1);
}

function start(db) {
  const argv = ["--db", db, "--port", "0", "--assets", dist];
  const child = spawn(devserver, argv, { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    child.once("exit", (code) => reject(new Error(`devserver exited with ${code}`)));
    createInterface({ input: child.stdout }).on("line", (line) => {
      const m = /^listening on (http:\/\/127\.0\.0\.1:\d+)$/.exec(line);
      if (m) resolve({ url: m[1], child });
    });
  });
}

async function stop(server) {
  const exited = new Promise((resolve) => server.child.once("exit", resolve));
  server.child.kill("SIGTERM"); // our own child, by its PID
  await exited;
}

const day = (n) => `date('now', 'localtime', '${n >= 0 ? "+" : ""}${n} days')`;
const STATUSES = ["Applied", "Screening", "Interview", "Offer", "Rejected", "Withdrawn"];

/** Bulk rows (next actions a month ahead, rounds in the past: none of them
 * needs attention), then the same five attention items in every database. */
function seedSql(apps, rounds) {
  const status = `CASE i % 6 ${STATUSES.map((s, k) => `WHEN ${k} THEN '${s}'`).join(" ")} END`;
  return `
BEGIN;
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
UPDATE job_applications SET next_action_date = ${day(-2)} WHERE id = 1;
UPDATE job_applications SET next_action_date = ${day(0)} WHERE id = 2;
UPDATE job_applications SET next_action_date = ${day(5)} WHERE id = 3;
INSERT INTO interview_rounds (job_application_id, round_type, round_date, result)
VALUES (4, 'Technical', ${day(1)}, 'Pending'), (5, 'Final', ${day(6)}, NULL);
COMMIT;
`;
}

async function seeded(dir, apps, rounds) {
  const db = path.join(dir, "korvalo", "korvalo.db");
  // The devserver creates the file and runs the migrations; then the rows go
  // in with one transaction of the sqlite3 shell, before any page asks.
  const server = await start(db);
  const r = spawnSync("sqlite3", [db], { input: seedSql(apps, rounds), encoding: "utf8" });
  if (r.status !== 0) {
    await stop(server);
    throw new Error(`sqlite3: ${r.stderr}`);
  }
  return server;
}

/** Opens the page, waits for the dashboard and leaves it for the leads
 * dashboard, so both lists are cached. */
async function open(browser, server) {
  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
    extraHTTPHeaders: { "Accept-Encoding": "identity" },
  });
  const page = await context.newPage();
  page.setDefaultTimeout(60_000);
  await page.goto(server.url);
  await page.waitForFunction(() => document.querySelectorAll("[data-slot=chart] svg.recharts-surface").length === 4);
  const jobs = await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Dashboard" }).elementHandle();
  const leads = await page.getByRole("group", { name: "Leads" }).getByRole("button", { name: "Dashboard" }).elementHandle();
  const items = await page.locator("[data-slot=card]", { hasText: "Needs attention" }).getByRole("button").count();
  return { context, page, jobs, leads, items };
}

/** Milliseconds from the click on the jobs dashboard to the frame after its
 * charts and attention list are drawn. */
async function draw(t) {
  await t.leads.click();
  await t.page.getByRole("heading", { name: "Leads" }).waitFor();
  return t.page.evaluate(
    (button) =>
      new Promise((resolve) => {
        const t0 = performance.now();
        button.click();
        const drawn = () =>
          document.querySelectorAll("[data-slot=chart] svg.recharts-surface").length === 4 &&
          document.body.innerText.includes("Needs attention");
        const check = () => {
          if (drawn()) requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
          else requestAnimationFrame(check);
        };
        check();
      }),
    t.jobs,
  );
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
};

const work = mkdtempSync(path.join(tmpdir(), "korvalo-bench-"));
const servers = [];
let browser;
try {
  servers.push(await seeded(path.join(work, "small"), 100, 300));
  servers.push(await seeded(path.join(work, "large"), 10_000, 30_000));
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  const small = await open(browser, servers[0]);
  const large = await open(browser, servers[1]);
  if (small.items !== 5 || large.items !== 5) throw new Error(`attention items: ${small.items} and ${large.items}, want 5`);
  // One warm-up each: the first draw compiles what later ones reuse.
  await draw(small);
  await draw(large);
  const smallTimes = [];
  const largeTimes = [];
  for (let i = 0; i < runs; i++) {
    smallTimes.push(await draw(small));
    largeTimes.push(await draw(large));
  }
  const s = median(smallTimes);
  const l = median(largeTimes);
  console.log(`runs: ${runs} each, alternating; 5 attention items in both`);
  console.log(`jobs dashboard, 100 applications / 300 rounds:       median ${s.toFixed(1)} ms`);
  console.log(`jobs dashboard, 10,000 applications / 30,000 rounds: median ${l.toFixed(1)} ms`);
  console.log(`ratio: ${(l / s).toFixed(2)} (goal: at most 1.5)`);
  await small.context.close();
  await large.context.close();
} finally {
  await browser?.close();
  for (const s of servers) await stop(s);
  rmSync(work, { recursive: true, force: true });
}
