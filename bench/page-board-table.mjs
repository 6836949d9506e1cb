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
//    the whole list again; goal: at most 1.3).
//
// Runs alternate between the two sides; the medians and their ratios are
// printed.
//
//   node bench/page-board-table.mjs [--build DIR] [--assets DIR] [--runs N]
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
const assets = path.resolve(opt("--assets", path.join(root, "frontend", "dist")));
const runs = Number(opt("--runs", "11"));
const devserver = path.join(build, "tools", "devserver", "korvalo-devserver");
const LIST = "korvalo/internal/jobapplication.Handler.ListJobApplications";
const CREATE = "korvalo/internal/jobapplication.Handler.CreateJobApplication";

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

async function call(url, name, ...a) {
  const res = await fetch(url + "/__bridge/call", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ name, args: a }),
  });
  if (res.status !== 200) throw new Error(`${name}: ${res.status} ${await res.text()}`);
  return JSON.parse(await res.text());
}

const pad = (n) => String(n).padStart(2, "0");
const date = (daysAgo) => {
  const d = new Date();
  d.setDate(d.getDate() - daysAgo);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
};

const ACTIVE = ["Applied", "Screening", "Interview", "Offer"];
const PLATFORMS = ["LinkedIn", "Glints", "JobStreet", null, "Referral"];

/** n applications with every card field in use, spread over the active
 * statuses, all applied before today; eight at a time. */
async function seed(url, n) {
  let next = 0;
  const worker = async () => {
    while (next < n) {
      const i = next++;
      await call(url, CREATE, {
        CompanyName: `Company ${i}`,
        Position: `Engineer ${i % 37}`,
        SourcePlatform: PLATFORMS[i % PLATFORMS.length],
        JobURL: null,
        LocationType: i % 2 ? "Remote" : "Hybrid",
        City: i % 3 ? "Jakarta" : null,
        EmploymentType: null,
        Status: ACTIVE[i % ACTIVE.length],
        AppliedDate: date(1 + (i % 300)),
        NextActionDate: i % 4 ? date(-(i % 20) + 10) : null,
        CVVersion: null,
        CoverLetterNote: null,
        HighlightedProject: null,
        SalaryRange: null,
        Priority: ["High", "Medium", "Low", null][i % 4],
        ContactName: null,
        ContactChannel: null,
        Notes: i % 5 ? null : "notes",
      });
    }
  };
  await Promise.all(Array.from({ length: 8 }, worker));
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
};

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
  const context = await browser.newContext({
    viewport: { width: 1280, height: 800 },
    extraHTTPHeaders: { "Accept-Encoding": "identity" },
  });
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
  const served = await (await fetch(big.url + "/")).text();
  if (!served.includes('data-slot="sidebar"')) throw new Error(`no built page in ${assets} (npm run build in frontend/)`);
  process.stdout.write("seeding 10,000 and 100 applications… ");
  await Promise.all([seed(big.url, 10_000), seed(small.url, 100)]);
  // The card that is dropped back and forth: the newest, so it heads both columns.
  const mover = await call(big.url, CREATE, {
    CompanyName: "Mover",
    Position: "Dropped",
    SourcePlatform: null,
    JobURL: null,
    LocationType: null,
    City: null,
    EmploymentType: null,
    Status: "Applied",
    AppliedDate: date(0),
    NextActionDate: null,
    CVVersion: null,
    CoverLetterNote: null,
    HighlightedProject: null,
    SalaryRange: null,
    Priority: null,
    ContactName: null,
    ContactChannel: null,
    Notes: null,
  });
  console.log("done");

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
  for (const view of ["table", "board"]) {
    const b = median(times[view].big);
    const s = median(times[view].small);
    console.log(
      `switch to the ${view}: 10,000 applications median ${b.toFixed(1)} ms, 100 median ${s.toFixed(1)} ms, ratio ${(b / s).toFixed(2)} (goal: at most 1.5)`,
    );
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
              requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - window.__released), 0));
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
    const drop = await landed;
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
      floorTimes.push(floor);
    }
    from = to;
  }
  const d = median(dropTimes);
  const f = median(floorTimes);
  console.log(
    `drop to card drawn, 10,000 applications: median ${d.toFixed(1)} ms; floor (fetch + JSON.parse of the list) median ${f.toFixed(1)} ms; ratio ${(d / f).toFixed(2)} (goal: at most 1.3)`,
  );
} finally {
  await browser.close();
  await stop(big);
  await stop(small);
  rmSync(work, { recursive: true, force: true });
}
