#!/usr/bin/env node
// Switching to the leads table, board and dashboard with 10,000 leads
// against 100 leads (both fill the window), the list already in the page's
// cache. Each measurement clicks the sidebar item and stops at the first
// frame after the view's content is in the document. Runs alternate
// between the two databases; prints the medians, their ratios (goal: at
// most 1.5 each) and how many rows and cards the large list puts in the
// document.
//
//   node bench/leads-switch.mjs [--build DIR] [--runs N]
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { goal, launch, median, newContext, opt, requireBuilt, seeded, stop } from "./page-common.mjs";

const runs = Number(opt("--runs", "11"));
requireBuilt("leads-switch");

const STATUSES = ["Scraped", "Contacted", "Interested", "Proposal Sent"];

/** n leads with the fields a card and a row show, spread over the active
 * statuses; a third without a follow-up date. */
function seedSql(n) {
  const status = `CASE i % ${STATUSES.length} ${STATUSES.map((s, k) => `WHEN ${k} THEN '${s}'`).join(" ")} END`;
  return `
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${n - 1})
INSERT INTO leads (business_name, category, location, contact_channel, contact_handle, source, project_type,
                   status, next_follow_up_date, last_update_date)
SELECT 'Business ' || i, 'Category ' || (i % 9), 'Padang', 'WhatsApp', '08' || i, 'Google Maps', 'Landing Page',
       ${status},
       CASE WHEN i % 3 = 0 THEN NULL ELSE printf('2026-%02d-%02d', i % 12 + 1, i % 28 + 1) END,
       date('now', 'localtime')
FROM n;`;
}

const SECTIONS = [
  { item: "Table", ready: "[data-slot=table-row]" },
  { item: "Kanban", ready: "[data-slot=board-card]" },
  { item: "Dashboard", ready: ".recharts-pie" },
];

async function openPage(browser, url) {
  const context = await newContext(browser, { width: 1000, height: 618 });
  await context.addInitScript(() => {
    localStorage.setItem("korvalo-sidebar-open", "true");
    localStorage.setItem("korvalo-lead-kanban-hint-dismissed", "true");
  });
  const page = await context.newPage();
  await page.goto(url);
  // Fill the cache once: the leads list is fetched on the first visit.
  for (const s of SECTIONS) {
    await page.getByRole("group", { name: "Leads" }).getByRole("button", { name: s.item }).click();
    await page.locator(s.ready).first().waitFor({ timeout: 180_000 });
  }
  return page;
}

/** Leaves for the (empty) jobs table, then times the switch to a leads section. */
async function switchTime(page, section) {
  await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Table" }).click();
  await page.getByText("No applications yet").waitFor();
  const button = await page.getByRole("group", { name: "Leads" }).getByRole("button", { name: section.item }).elementHandle();
  return page.evaluate(
    ([el, selector]) =>
      new Promise((resolve) => {
        const t0 = performance.now();
        const done = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - t0), 0));
        el.click();
        if (document.querySelector(selector)) return done();
        const observer = new MutationObserver(() => {
          if (document.querySelector(selector)) {
            observer.disconnect();
            done();
          }
        });
        observer.observe(document.body, { childList: true, subtree: true });
      }),
    [button, section.ready],
  );
}

const work = mkdtempSync(path.join(tmpdir(), "korvalo-bench-"));
const servers = [];
let browser;
try {
  const big = await seeded(path.join(work, "big", "korvalo.db"), seedSql(10_000));
  servers.push(big);
  const small = await seeded(path.join(work, "small", "korvalo.db"), seedSql(100));
  servers.push(small);
  browser = await launch();
  const bigPage = await openPage(browser, big.url);
  const smallPage = await openPage(browser, small.url);
  const times = new Map(SECTIONS.map((s) => [s.item, { big: [], small: [] }]));
  // One warm-up of each, then alternate.
  for (const s of SECTIONS) {
    await switchTime(bigPage, s);
    await switchTime(smallPage, s);
  }
  for (let i = 0; i < runs; i++) {
    for (const s of SECTIONS) {
      times.get(s.item).big.push(await switchTime(bigPage, s));
      times.get(s.item).small.push(await switchTime(smallPage, s));
    }
  }
  console.log(`runs: ${runs} each, alternating; window 1000×618`);
  const ratios = [];
  for (const s of SECTIONS) {
    const t = times.get(s.item);
    const b = median(t.big);
    const f = median(t.small);
    console.log(
      `leads ${s.item.toLowerCase().padEnd(9)}  10,000: ${b.toFixed(1).padStart(7)} ms   100: ${f.toFixed(1).padStart(7)} ms   ratio ${(b / f).toFixed(2)} (goal: at most 1.5)`,
    );
    ratios.push([s.item.toLowerCase(), b / f]);
  }
  // What the large list puts in the document.
  await switchTime(bigPage, SECTIONS[0]);
  const rows = await bigPage.locator("[data-slot=table-row]").count();
  await switchTime(bigPage, SECTIONS[1]);
  const cards = await bigPage.locator("[data-slot=board-card]").count();
  console.log(`10,000 leads: ${rows} table rows and ${cards} board cards in the document`);
  for (const [view, ratio] of ratios) goal(`switch to the leads ${view}, 10,000 vs 100 leads`, ratio, 1.5);
} finally {
  await browser?.close();
  for (const s of servers) await stop(s);
  rmSync(work, { recursive: true, force: true });
}
