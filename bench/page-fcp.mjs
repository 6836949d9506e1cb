#!/usr/bin/env node
// First contentful paint of the page (the jobs dashboard on an empty
// database, the built page from frontend/dist) against a floor: a page with
// one static <div>, served by the same devserver. Runs alternate between the
// two; prints the medians, their ratio (goal: at most 1.5) and the gzip size
// of the page's JavaScript.
//
//   node bench/page-fcp.mjs [--build DIR] [--assets DIR] [--runs N]
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { dist, goal, launch, median, newContext, opt, requireBuilt, start, stop } from "./page-common.mjs";

const runs = Number(opt("--runs", "15"));
requireBuilt("page-fcp");

async function fcp(browser, url) {
  const context = await newContext(browser, { width: 1000, height: 618 });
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

const work = mkdtempSync(path.join(tmpdir(), "korvalo-bench-"));
const floorDir = path.join(work, "floor");
mkdirSync(floorDir);
writeFileSync(
  path.join(floorDir, "index.html"),
  '<!doctype html><html lang="en"><head><meta charset="UTF-8"><title>Floor</title></head><body><div>Korvalo</div></body></html>\n',
);

const page = await start(path.join(work, "page", "korvalo.db"));
const floor = await start(path.join(work, "floordb", "korvalo.db"), floorDir);
const browser = await launch();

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
  goal("first paint, jobs dashboard vs one-div page", p / f, 1.5);

  const assets = path.join(dist, "assets");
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
