#!/usr/bin/env node
// Switching to the leads table, board and dashboard with 10,000 and 100,000
// leads against 100 leads (all fill the window), the list already in the
// page's cache. Each measurement clicks the sidebar item and stops at the
// first frame after the view's content is in the document. Runs alternate
// between the databases; prints the medians, their ratios (goal: the table
// and board at most 1.5× the 100-lead figure, the dashboard at most 1.5× at
// 10,000 and at most 2× the 10,000-lead figure at 100,000) and how many rows
// and cards the large lists put in the document. Last, the page's JS heap
// with the 100,000-lead table drawn (after a garbage collection, through the
// DevTools protocol) against the size of the list's JSON text (goal: at most
// 3×).
//
//   node bench/leads-switch.mjs [--build DIR] [--runs N]
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { goal, goalSkipped, launch, median, newContext, opt, requireBuilt, seeded, stop } from "./page-common.mjs";

const runs = Number(opt("--runs", "11"));
requireBuilt("leads-switch");

const GOALS = [
  ["switch to the leads table, 10,000 vs 100 leads", 1.5],
  ["switch to the leads kanban, 10,000 vs 100 leads", 1.5],
  ["switch to the leads dashboard, 10,000 vs 100 leads", 1.5],
  ["switch to the leads table, 100,000 vs 100 leads", 1.5],
  ["switch to the leads kanban, 100,000 vs 100 leads", 1.5],
  ["leads dashboard drawn, 100,000 vs 10,000 leads", 2],
  ["JS heap with the leads table drawn vs the list's JSON, 100,000", 3],
];
if (!existsSync("/usr/bin/chromium")) {
  for (const [name] of GOALS) goalSkipped(name, "no Chromium at /usr/bin/chromium");
  process.exit(0);
}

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

/** The byte length of the list's JSON text as the bridge answers it. */
async function listBytes(url) {
  const res = await fetch(`${url}/__bridge/call`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ name: "korvalo/internal/lead.Handler.ListLeads", args: [] }),
  });
  return (await res.arrayBuffer()).byteLength;
}

/** The page's used JS heap in bytes after a full garbage collection. */
async function heapUsed(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("HeapProfiler.enable");
  await cdp.send("HeapProfiler.collectGarbage");
  const { usedSize } = await cdp.send("Runtime.getHeapUsage");
  await cdp.detach();
  return usedSize;
}

const SIDES = [
  ["small", 100],
  ["big", 10_000],
  ["huge", 100_000],
];

const work = mkdtempSync(path.join(tmpdir(), "korvalo-bench-"));
const servers = {};
let browser;
try {
  for (const [side, n] of SIDES) servers[side] = await seeded(path.join(work, side, "korvalo.db"), seedSql(n));
  browser = await launch();
  const pages = {};
  for (const [side] of SIDES) pages[side] = await openPage(browser, servers[side].url);
  const times = new Map(SECTIONS.map((s) => [s.item, { small: [], big: [], huge: [] }]));
  // One warm-up of each, then alternate.
  for (const s of SECTIONS) for (const [side] of SIDES) await switchTime(pages[side], s);
  for (let i = 0; i < runs; i++) {
    for (const s of SECTIONS) {
      for (const [side] of SIDES) times.get(s.item)[side].push(await switchTime(pages[side], s));
    }
  }
  console.log(`runs: ${runs} each, alternating; window 1000×618`);
  const m = (item, side) => median(times.get(item)[side]);
  for (const s of SECTIONS) {
    const [f, b, h] = ["small", "big", "huge"].map((side) => m(s.item, side));
    console.log(
      `leads ${s.item.toLowerCase().padEnd(9)}  100: ${f.toFixed(1).padStart(7)} ms   10,000: ${b.toFixed(1).padStart(7)} ms (${(b / f).toFixed(2)})   100,000: ${h.toFixed(1).padStart(7)} ms (${(h / f).toFixed(2)}; ${(h / b).toFixed(2)} of 10,000)`,
    );
  }
  // What the large lists put in the document.
  for (const side of ["big", "huge"]) {
    await switchTime(pages[side], SECTIONS[0]);
    const rows = await pages[side].locator("[data-slot=table-row]").count();
    await switchTime(pages[side], SECTIONS[1]);
    const cards = await pages[side].locator("[data-slot=board-card]").count();
    console.log(`${side === "big" ? "10,000" : "100,000"} leads: ${rows} table rows and ${cards} board cards in the document`);
  }
  // The heap with the largest table drawn, against the list's JSON text.
  for (const side of ["small", "big"]) await pages[side].context().close();
  await switchTime(pages.huge, SECTIONS[0]);
  const heap = await heapUsed(pages.huge);
  const json = await listBytes(servers.huge.url);
  const mb = (x) => (x / 1e6).toFixed(1);
  console.log(`100,000 leads: JS heap ${mb(heap)} MB with the table drawn; the list's JSON ${mb(json)} MB; ratio ${(heap / json).toFixed(2)} (goal: at most 3)`);

  const ratio = (item, side, floor = "small") => m(item, side) / m(item, floor);
  const figures = [
    ratio("Table", "big"),
    ratio("Kanban", "big"),
    ratio("Dashboard", "big"),
    ratio("Table", "huge"),
    ratio("Kanban", "huge"),
    ratio("Dashboard", "huge", "big"),
    heap / json,
  ];
  GOALS.forEach(([name, limit], k) => goal(name, figures[k], limit));
} finally {
  await browser?.close();
  for (const s of Object.values(servers)) await stop(s);
  rmSync(work, { recursive: true, force: true });
}
