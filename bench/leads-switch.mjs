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
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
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
const runs = Number(opt("--runs", "11"));
const devserver = path.join(build, "tools", "devserver", "korvalo-devserver");
const assets = path.join(root, "frontend", "dist");

function start(dir) {
  const argv = ["--db", path.join(dir, "korvalo", "korvalo.db"), "--port", "0", "--assets", assets];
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

const STATUSES = ["Scraped", "Contacted", "Interested", "Proposal Sent"];

async function seed(url, n) {
  const pad = (x) => String(x).padStart(2, "0");
  const create = (i) =>
    fetch(url + "/__bridge/call", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({
        name: "korvalo/internal/lead.Handler.CreateLead",
        args: [
          {
            BusinessName: `Business ${i}`,
            Category: `Category ${i % 9}`,
            Location: "Padang",
            ContactChannel: "WhatsApp",
            ContactHandle: `08${i}`,
            Source: "Google Maps",
            ProjectType: "Landing Page",
            Status: STATUSES[i % STATUSES.length],
            DealValue: null,
            NextFollowUpDate: i % 3 === 0 ? null : `2026-${pad((i % 12) + 1)}-${pad((i % 28) + 1)}`,
            Notes: null,
          },
        ],
      }),
    }).then((r) => {
      if (!r.ok) throw new Error(`CreateLead: HTTP ${r.status}`);
    });
  const lanes = 4;
  await Promise.all(
    Array.from({ length: lanes }, async (_, lane) => {
      for (let i = lane; i < n; i += lanes) await create(i);
    }),
  );
}

const SECTIONS = [
  { item: "Table", ready: "[data-slot=table-row]" },
  { item: "Kanban", ready: "[data-slot=board-card]" },
  { item: "Dashboard", ready: ".recharts-pie" },
];

async function openPage(browser, url) {
  const context = await browser.newContext({
    viewport: { width: 1000, height: 618 },
    extraHTTPHeaders: { "Accept-Encoding": "identity" },
  });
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

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
};

const work = mkdtempSync(path.join(tmpdir(), "korvalo-bench-"));
const big = await start(path.join(work, "big"));
const small = await start(path.join(work, "small"));
const browser = await chromium.launch({
  executablePath: "/usr/bin/chromium",
  args: [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ],
});

try {
  await seed(big.url, 10_000);
  await seed(small.url, 100);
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
  for (const s of SECTIONS) {
    const t = times.get(s.item);
    const b = median(t.big);
    const f = median(t.small);
    console.log(
      `leads ${s.item.toLowerCase().padEnd(9)}  10,000: ${b.toFixed(1).padStart(7)} ms   100: ${f.toFixed(1).padStart(7)} ms   ratio ${(b / f).toFixed(2)} (goal: at most 1.5)`,
    );
  }
  // What the large list puts in the document.
  await switchTime(bigPage, SECTIONS[0]);
  const rows = await bigPage.locator("[data-slot=table-row]").count();
  await switchTime(bigPage, SECTIONS[1]);
  const cards = await bigPage.locator("[data-slot=board-card]").count();
  console.log(`10,000 leads: ${rows} table rows and ${cards} board cards in the document`);
} finally {
  await browser.close();
  await stop(big);
  await stop(small);
  rmSync(work, { recursive: true, force: true });
}
