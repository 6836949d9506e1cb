// What the page benchmarks share: options, the devserver over a database
// of their own, headless Chromium, seeding through the sqlite3 shell,
// medians and the goal lines that scripts/run-bench gathers into its table.
import { spawn, spawnSync } from "node:child_process";
import { existsSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { createInterface } from "node:readline";

export const root = path.resolve(import.meta.dirname, "..");
const require = createRequire(path.join(root, "frontend", "package.json"));
const { chromium } = require("playwright-core");

const args = process.argv.slice(2);
/** The value after `--name` on the command line, else `fallback`. */
export const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && args[i + 1] ? args[i + 1] : fallback;
};
export const build = path.resolve(opt("--build", process.env.KORVALO_BUILD ?? path.join(root, "build")));
export const dist = path.resolve(opt("--assets", path.join(root, "frontend", "dist")));
const devserver = path.join(build, "tools", "devserver", "korvalo-devserver");

/** Exits with a message unless the built page and the devserver are there. */
export function requireBuilt(name) {
  if (!existsSync(path.join(dist, "index.html"))) {
    console.error(`${name}: no built page in ${dist} (npm run build in frontend/ first)`);
    process.exit(1);
  }
  if (!existsSync(devserver)) {
    console.error(`${name}: no ${devserver} (build the C++ first)`);
    process.exit(1);
  }
}

/** Starts the devserver on `db` serving `assets` (the built page by default). */
export function start(db, assets = dist) {
  const argv = ["--db", db, "--port", "0", "--assets", assets];
  const child = spawn(devserver, argv, { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    child.once("exit", (code) => reject(new Error(`devserver exited with ${code}`)));
    createInterface({ input: child.stdout }).on("line", (line) => {
      const m = /^listening on (http:\/\/127\.0\.0\.1:\d+)$/.exec(line);
      if (m) resolve({ url: m[1], child });
    });
  });
}

export async function stop(server) {
  const exited = new Promise((resolve) => server.child.once("exit", resolve));
  server.child.kill("SIGTERM"); // our own child, by its PID
  await exited;
}

/** A devserver over a new database at `db`: it creates the file and runs
 * the migrations, then `sql` goes in through the sqlite3 shell (one
 * transaction is far faster than one bridge call per row), before any page
 * asks. */
export async function seeded(db, sql) {
  const server = await start(db);
  const r = spawnSync("sqlite3", [db], { input: `BEGIN;\n${sql}\nCOMMIT;\n`, encoding: "utf8" });
  if (r.status !== 0) {
    await stop(server);
    throw new Error(`sqlite3: ${r.stderr || r.error}`);
  }
  return server;
}

export function launch() {
  return chromium.launch({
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
}

/** A browser context as the benchmarks use it. The app hands the packed
 * files to its web view uncompressed, from memory; cpp-httplib would
 * compress every answer anew, which is not the page's cost. */
export function newContext(browser, viewport) {
  return browser.newContext({ viewport, extraHTTPHeaders: { "Accept-Encoding": "identity" } });
}

export const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const mid = Math.floor(s.length / 2);
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
};

/** The summary line of one goal, gathered by scripts/run-bench. */
export function goal(name, ratio, limit) {
  console.log(`goal: ${name} | ${ratio.toFixed(2)} | ${limit.toFixed(2)}`);
}

/** The summary line of a goal that cannot be measured here (scripts/run-bench
 * shows it as skipped, never as holding). */
export function goalSkipped(name, reason) {
  console.log(`goal-skipped: ${name} | ${reason}`);
}
