#!/usr/bin/env node
// The Chromium side of bench/window-views.sh: the same page, data, probe
// (bench/window-probe.js) and actions as the real window, in headless
// Chromium against korvalo-devserver, with a viewport of the window's size.
// Prints "<name> <median ms>" lines (switch-<Item>, scroll, key) for the
// shell to read, and "# …" lines for people.
//
//   node bench/window-views-chromium.mjs --probe FILE [--build DIR] [--runs N]
//   node bench/window-views-chromium.mjs --seed-sql N    the seed, as SQL
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { launch, median, newContext, opt, requireBuilt, seeded, stop } from "./page-common.mjs";

const STATUSES = ["'Applied'", "'Screening'", "'Interview'", "'Offer'", "'Rejected'", "'Withdrawn'"];
const PLATFORMS = ["'LinkedIn'", "'Glints'", "'JobStreet'", "NULL", "'Referral'"];
const caseOf = (values) => `CASE i % ${values.length} ${values.map((v, k) => `WHEN ${k} THEN ${v}`).join(" ")} END`;
const daysAgo = (expr) => `date('now', 'localtime', (-(${expr})) || ' days')`;

/** n applications with every table column in use, over every status. */
export function seedSql(n) {
  return `
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${n - 1})
INSERT INTO job_applications (company_name, position, source_platform, location_type, city, status,
                              applied_date, last_update_date, next_action_date, priority, notes)
SELECT 'Company ' || i, 'Engineer ' || (i % 37), ${caseOf(PLATFORMS)},
       CASE WHEN i % 2 THEN 'Remote' ELSE 'Hybrid' END, CASE WHEN i % 3 THEN 'Jakarta' END,
       ${caseOf(STATUSES)}, ${daysAgo("1 + i % 300")}, ${daysAgo("i % 40")},
       CASE WHEN i % 4 THEN ${daysAgo("10 - i % 20")} END,
       ${caseOf(["'High'", "'Medium'", "'Low'", "NULL"])}, CASE WHEN i % 5 = 0 THEN 'notes' END
FROM n;`;
}

const seedOnly = opt("--seed-sql", "");
if (seedOnly) {
  console.log(seedSql(Number(seedOnly)));
  process.exit(0);
}

const runs = Number(opt("--runs", "5"));
const probe = readFileSync(opt("--probe", path.join(import.meta.dirname, "window-probe.js")), "utf8");
// The same as the shell script's.
const TEXT = "Called back on Tuesday, all fi";
const SECTIONS = ["Dashboard", "Table", "Kanban", "Table"];
requireBuilt("window-views-chromium");

const work = mkdtempSync(path.join(tmpdir(), "korvalo-bench-"));
let server;
let browser;
try {
  server = await seeded(path.join(work, "korvalo.db"), seedSql(5000));
  browser = await launch();
  const context = await newContext(browser, { width: 1000, height: 618 });
  const lines = [];
  let seen = 0;
  let wake = () => {};
  await context.exposeFunction("__korvaloBenchPost", (m) => {
    lines.push(m);
    wake();
  });
  await context.addInitScript(probe);
  /** The next line not yet taken that starts with `prefix`. */
  const next = async (prefix) => {
    const deadline = Date.now() + 120_000;
    for (;;) {
      const i = lines.findIndex((l, k) => k >= seen && l.startsWith(prefix));
      if (i >= 0) {
        seen = i + 1;
        return lines[i];
      }
      if (Date.now() > deadline) throw new Error(`no '${prefix}' line`);
      await new Promise((resolve) => {
        wake = resolve;
        setTimeout(resolve, 200);
      });
    }
  };
  const rect = (name) => {
    const l = lines.findLast((x) => x.startsWith(`rect ${name} `));
    if (!l) throw new Error(`nothing to click for ${name}`);
    const [, , x, y] = l.split(" ");
    return [Number(x), Number(y)];
  };
  const page = await context.newPage();
  await page.goto(server.url);
  await next("ready");

  const times = { scroll: [], key: [] };
  for (const s of SECTIONS) times[`switch-${s}`] = [];
  const round = async (keep) => {
    for (const s of SECTIONS) {
      await page.mouse.click(...rect(`Jobs/${s}`));
      const l = await next(`switch Jobs/${s} `);
      if (keep) times[`switch-${s}`].push(Number(l.split(" ").at(-1)));
    }
    await page.waitForTimeout(500);
    await page.mouse.move(...rect("table"));
    for (const dy of [120, -120]) {
      for (let i = 0; i < 15; i++) {
        await page.mouse.wheel(0, dy);
        await page.waitForTimeout(60);
      }
      await next("scroll-done");
    }
    await page.mouse.click(...rect("first-row"));
    await next("rect notes");
    await page.waitForTimeout(500);
    await page.mouse.click(...rect("notes"));
    await page.waitForTimeout(300);
    await page.keyboard.type(TEXT, { delay: 80 });
    for (let i = 0; i < TEXT.length; i++) {
      const l = await next("key ");
      if (keep) times.key.push(Number(l.split(" ").at(-1)));
    }
    await page.keyboard.press("Escape");
    await page.waitForTimeout(1000);
    await page.keyboard.press("Tab");
    await page.waitForTimeout(300);
    await page.keyboard.press("Enter");
    await page.waitForTimeout(1000);
  };
  await round(false);
  const from = lines.length;
  for (let r = 0; r < runs; r++) await round(true);
  times.scroll = lines
    .slice(from)
    .filter((l) => /^scroll \d/.test(l))
    .map((l) => Number(l.split(" ")[1]));
  console.log(`# Chromium, 5,000 applications, ${runs} rounds, 1000×618`);
  for (const [name, xs] of Object.entries(times)) console.log(`${name} ${median(xs).toFixed(1)}`);
} finally {
  await browser?.close();
  if (server) await stop(server);
  rmSync(work, { recursive: true, force: true });
}
