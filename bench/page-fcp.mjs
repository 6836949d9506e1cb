#!/usr/bin/env node
// First contentful paint of the page (the jobs dashboard on an empty
// database, the built page from frontend/dist) against a floor: a page with
// one static <div>, served by the same devserver. Runs alternate between the
// two; prints the medians, their ratio (goal: at most 1.5) and the gzip size
// of the page's JavaScript. `--against DIR` adds another built page (an
// older dist, say) to the same rounds, so a change is judged against the
// code before it under the same load: its median, its ratio and the rounds
// the page beat it in. The load average is printed beside the figures.
//
//   node bench/page-fcp.mjs [--build DIR] [--assets DIR] [--against DIR] [--runs N]
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";
import { dist, goal, launch, median, newContext, opt, requireBuilt, start, stop } from "./page-common.mjs";

const runs = Number(opt("--runs", "15"));
const againstOpt = opt("--against", "");
const against = againstOpt === "" ? null : path.resolve(againstOpt);
requireBuilt("page-fcp");
if (against !== null && !existsSync(path.join(against, "index.html"))) {
  console.error(`page-fcp: no built page in ${against}`);
  process.exit(1);
}
const load = () => loadavg().map((l) => l.toFixed(2)).join(" ");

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
const other = against === null ? null : await start(path.join(work, "againstdb", "korvalo.db"), against);
const browser = await launch();

try {
  console.log(`load average before: ${load()}`);
  // One warm-up of each: the first launch of a renderer is not what we measure.
  await fcp(browser, page.url);
  await fcp(browser, floor.url);
  if (other !== null) await fcp(browser, other.url);
  const pageTimes = [];
  const floorTimes = [];
  const otherTimes = [];
  for (let i = 0; i < runs; i++) {
    pageTimes.push(await fcp(browser, page.url));
    floorTimes.push(await fcp(browser, floor.url));
    if (other !== null) otherTimes.push(await fcp(browser, other.url));
  }
  const p = median(pageTimes);
  const f = median(floorTimes);
  console.log(`runs: ${runs} each, alternating; load average after: ${load()}`);
  console.log(`first contentful paint, jobs dashboard: median ${p.toFixed(1)} ms`);
  console.log(`first contentful paint, one-div floor:  median ${f.toFixed(1)} ms`);
  if (other !== null) {
    const o = median(otherTimes);
    const beaten = pageTimes.filter((t, i) => t < otherTimes[i]).length;
    console.log(`first contentful paint, ${against}: median ${o.toFixed(1)} ms, ratio ${(o / f).toFixed(2)}`);
    console.log(`the page painted first in ${beaten} of ${runs} rounds`);
  }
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
  if (other !== null) await stop(other);
  rmSync(work, { recursive: true, force: true });
}
