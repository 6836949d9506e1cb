#!/usr/bin/env node
// First contentful paint of the page (the jobs dashboard on an empty
// database, as packed into korvalo-devserver) against a floor: a page with
// one static <div>, served by the same devserver. Runs alternate between the
// two; prints the medians, their ratio (goal: at most 1.5) and the gzip size
// of the page's JavaScript.
//
//   node bench/page-fcp.mjs [--build DIR] [--runs N]
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { gzipSync } from "node:zlib";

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

function start(dir, assets) {
  const argv = ["--db", path.join(dir, "korvalo", "korvalo.db"), "--port", "0"];
  if (assets) argv.push("--assets", assets);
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

async function fcp(browser, url) {
  const context = await browser.newContext({
    viewport: { width: 1000, height: 618 },
    // The app hands the packed files to its web view uncompressed, from
    // memory. cpp-httplib would brotli-compress every answer anew (about
    // 1.6 s for the bundle on this machine), which is not the page's cost.
    extraHTTPHeaders: { "Accept-Encoding": "identity" },
  });
  const page = await context.newPage();
  await page.goto(url);
  const ms = await page.evaluate(
    () =>
      new Promise((resolve) => {
        new PerformanceObserver((list) => {
          const entry = list.getEntriesByName("first-contentful-paint")[0];
          if (entry) resolve(entry.startTime);
        }).observe({ type: "paint", buffered: true });
      }),
  );
  await context.close();
  return ms;
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
};

const work = mkdtempSync(path.join(tmpdir(), "korvalo-bench-"));
const floorDir = path.join(work, "floor");
mkdirSync(floorDir);
writeFileSync(
  path.join(floorDir, "index.html"),
  '<!doctype html><html lang="en"><head><meta charset="UTF-8"><title>Floor</title></head><body><div>Korvalo</div></body></html>\n',
);

const page = await start(path.join(work, "page"));
const served = await (await fetch(page.url + "/")).text();
if (!served.includes('data-slot="sidebar"')) {
  await stop(page);
  rmSync(work, { recursive: true, force: true });
  console.error("page-fcp: the devserver packs no built page (npm run build in frontend/, then rebuild)");
  process.exit(1);
}
const floor = await start(path.join(work, "floordb"), floorDir);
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
  // One warm-up of each: the first launch of a renderer is not what we measure.
  await fcp(browser, page.url);
  await fcp(browser, floor.url);
  const pageTimes = [];
  const floorTimes = [];
  for (let i = 0; i < runs; i++) {
    pageTimes.push(await fcp(browser, page.url));
    floorTimes.push(await fcp(browser, floor.url));
  }
  const p = median(pageTimes);
  const f = median(floorTimes);
  console.log(`runs: ${runs} each, alternating`);
  console.log(`first contentful paint, jobs dashboard: median ${p.toFixed(1)} ms`);
  console.log(`first contentful paint, one-div floor:  median ${f.toFixed(1)} ms`);
  console.log(`ratio: ${(p / f).toFixed(2)} (goal: at most 1.5)`);

  const assets = path.join(root, "frontend", "dist", "assets");
  let raw = 0;
  let gz = 0;
  for (const name of readdirSync(assets).filter((n) => n.endsWith(".js"))) {
    const bytes = readFileSync(path.join(assets, name));
    raw += bytes.length;
    gz += gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`JS bundle: ${(raw / 1024).toFixed(1)} KiB, gzip ${(gz / 1024).toFixed(1)} KiB`);
} finally {
  await browser.close();
  await stop(page);
  await stop(floor);
  rmSync(work, { recursive: true, force: true });
}
