// End-to-end harness: each test file gets its own korvalo-devserver on a
// fresh temporary database and one headless Chromium (Debian's, never a
// downloaded build). Every test fails on a Content-Security-Policy violation,
// an uncaught page error or a console error.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, expect } from "vitest";
import { operations, type Operation } from "../src/lib/queries";
import { newApplicationInput, newLeadInput } from "../src/lib/records";

export const CHROMIUM_ARGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

const frontendDir = path.resolve(import.meta.dirname, "..");
const wineScript = path.resolve(frontendDir, "..", "cmake", "windows", "run-under-wine.sh");

/** The devserver binary: $KORVALO_BUILD/tools/devserver/korvalo-devserver,
 * KORVALO_BUILD defaulting to ../build beside frontend/ (the .exe in Windows
 * mode). */
export function devserverPath(): string {
  const build = process.env.KORVALO_BUILD ?? path.resolve(frontendDir, "..", "build");
  const name = windowsMode ? "korvalo-devserver.exe" : "korvalo-devserver";
  return path.join(path.resolve(build), "tools", "devserver", name);
}

/** Windows mode (KORVALO_E2E_WINDOWS=1): the Windows dev server runs under
 * Wine, which shows the Linux root as drive Z:. Tests keep using POSIX paths;
 * the harness maps them at the edge: the server's --db and --assets and the
 * paths in queued picker answers go out as Windows paths (winPath), and the
 * message boxes' texts come back with every Z:\ path turned into its POSIX
 * form (hostPath). Nothing else is mapped. */
export const windowsMode = process.env.KORVALO_E2E_WINDOWS === "1";

/** /tmp/a/b → Z:\tmp\a\b (Wine's drive Z: is the Linux root). */
export function winPath(p: string): string {
  return "Z:" + path.resolve(p).replaceAll("/", "\\");
}

/** Every Z:\… path in a text (up to white space) back to its POSIX form. */
export function hostPath(text: string): string {
  return text.replace(/Z:(\\[^\s]*)/g, (_m, rest: string) => rest.replaceAll("\\", "/"));
}

/** How long the dev server may take to start listening. */
export const startTimeout = windowsMode ? 60_000 : 15_000;

export interface Server {
  url: string;
  dir: string;
  stop: () => Promise<void>;
}

/** Waits for the page's first bridge call and for the live page to have
 * taken over the prerendered frame: the dashboard's lists are asked for
 * before the live page's script has run, and a control clicked on the
 * frame would be a control of the frame. */
async function livePage(page: Page, firstCall: Promise<unknown>): Promise<void> {
  await firstCall;
  await page.waitForFunction(() => {
    const early = (window as { korvaloEarly?: { live: boolean } }).korvaloEarly;
    return early === undefined || early.live;
  });
}

/** Starts korvalo-devserver with the test endpoints on a new database in a
 * new temporary folder, serving frontend/dist; resolves once it listens. */
export async function startServer(assets = path.join(frontendDir, "dist")): Promise<Server> {
  const dir = mkdtempSync(path.join(tmpdir(), "korvalo-e2e-"));
  const db = path.join(dir, "korvalo", "korvalo.db");
  const args = ["--port", "0", "--test-endpoints"];
  // Under Wine the script makes a throw-away Wine prefix and removes it, with
  // its wineserver, when it ends.
  const child: ChildProcess = windowsMode
    ? spawn(
        wineScript,
        [devserverPath(), "--db", winPath(db), ...args, "--assets", winPath(assets)],
        { stdio: ["ignore", "pipe", "pipe"] },
      )
    : spawn(devserverPath(), ["--db", db, ...args, "--assets", assets], { stdio: ["ignore", "pipe", "pipe"] });
  let stderr = "";
  child.stderr?.on("data", (d: Buffer) => (stderr += d.toString()));
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  const url = await new Promise<string>((resolve, reject) => {
    // Under Wine the prefix is made first: slower.
    const timer = setTimeout(() => reject(new Error(`devserver did not start: ${stderr}`)), startTimeout);
    child.once("error", (e) => {
      clearTimeout(timer);
      reject(e);
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`devserver exited with ${code}: ${stderr}`));
    });
    createInterface({ input: child.stdout as NodeJS.ReadableStream }).on("line", (line) => {
      // A Windows program may end its lines with CR LF.
      const m = /^listening on (http:\/\/127\.0\.0\.1:\d+)\r?$/.exec(line);
      if (m?.[1]) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
  });
  return {
    url,
    dir,
    stop: async () => {
      if (child.exitCode === null && child.signalCode === null) {
        // Our own child, by its PID. Under Wine that is the script, whose exit
        // trap ends the prefix's wineserver (and the program with it) and
        // removes the prefix.
        child.kill("SIGTERM");
        await exited;
      }
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

export function launchBrowser(): Promise<Browser> {
  return chromium.launch({ executablePath: "/usr/bin/chromium", args: CHROMIUM_ARGS });
}

/** A failed bound call with a RuntimeError (HTTP 500) is an answer the page
 * handles; Chromium still logs the status. Only that line is tolerated. */
function isOperationFailureLog(text: string, url: string): boolean {
  return (
    url.endsWith("/__bridge/call") &&
    text.startsWith("Failed to load resource: the server responded with a status of 500")
  );
}

export interface OpenOptions {
  colorScheme?: "light" | "dark";
  viewport?: { width: number; height: number };
  /** The browser's time zone (an IANA name); the machine's by default. */
  timezoneId?: string;
  /** localStorage entries present before the page first loads. */
  storage?: Record<string, string>;
  /** Path to open; "/" by default. */
  path?: string;
  /** Called before the first navigation (to route requests, for example). */
  before?: (page: Page) => Promise<unknown>;
  /** Wait until the live page has replaced the prerendered frame (it then
   * asks for its first list); true by default. */
  waitForApp?: boolean;
}

export interface Korvalo {
  readonly server: Server;
  readonly browser: Browser;
  /** Opens the page in a new browser context watched for problems. */
  open: (options?: OpenOptions) => Promise<Page>;
  /** Reloads the page and waits for the live page, as open() does. */
  reload: (page: Page) => Promise<void>;
  /** Calls a bound operation by short name ("CreateLead") or qualified name. */
  call: <T = unknown>(name: string, ...args: unknown[]) => Promise<T>;
  /** Queues answers for the next pickers. */
  queueDialogs: (answers: DialogAnswer[]) => Promise<void>;
  /** The next `times` calls of the operation fail with `message`. */
  failNext: (name: string, message: string, times?: number) => Promise<void>;
  messages: () => Promise<MessageBox[]>;
  clearMessages: () => Promise<void>;
  /** The addresses handed to the browser so far (nothing is opened). */
  opened: () => Promise<string[]>;
}

export type DialogAnswer = ({ path: string } | { cancel: true }) & { delay_ms?: number };
export interface MessageBox {
  kind: "info" | "error";
  title: string;
  text: string;
}

/** "CreateLead" → "korvalo/internal/lead.Handler.CreateLead"; qualified
 * names pass through. */
export function qualified(name: string): string {
  if (name.includes("/")) return name;
  if (!Object.hasOwn(operations, name)) throw new Error(`unknown operation ${name}`);
  return operations[name as Operation];
}

/** Registers the hooks of one test file: a server and a browser for the
 * file, a problem check after every test. */
export function setupKorvalo(): Korvalo {
  let server: Server | undefined;
  let browser: Browser | undefined;
  let contexts: BrowserContext[] = [];
  let problems: string[] = [];
  const running = () => {
    if (!server || !browser) throw new Error("the server and browser start in beforeAll");
    return { server, browser };
  };

  beforeAll(async () => {
    server = await startServer();
    browser = await launchBrowser();
  }, startTimeout + 15_000);

  afterEach(async () => {
    for (const c of contexts) await c.close();
    contexts = [];
    const found = problems;
    problems = [];
    expect(found, "CSP violations, page errors or console errors").toEqual([]);
  });

  afterAll(async () => {
    await browser?.close();
    await server?.stop();
  });

  const post = async (route: string, body: unknown, method = "POST") => {
    const res = await fetch(running().server.url + route, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await res.text();
    return { status: res.status, body: text === "" ? null : (JSON.parse(text) as unknown) };
  };

  return {
    get server() {
      return running().server;
    },
    get browser() {
      return running().browser;
    },
    open: async (options = {}) => {
      const context = await running().browser.newContext({
        colorScheme: options.colorScheme ?? "light",
        viewport: options.viewport ?? { width: 1280, height: 800 },
        timezoneId: options.timezoneId,
        // cpp-httplib brotli-compresses every answer anew when asked (about
        // 1.6 s for the bundle); the app serves its files uncompressed.
        extraHTTPHeaders: { "Accept-Encoding": "identity" },
      });
      contexts.push(context);
      await context.exposeBinding("__korvaloCspViolation", (_src, text: string) => {
        problems.push(`CSP: ${text}`);
      });
      await context.addInitScript(() => {
        document.addEventListener("securitypolicyviolation", (e) => {
          const report = (window as unknown as { __korvaloCspViolation: (t: string) => void })
            .__korvaloCspViolation;
          report(`${e.violatedDirective} blocked ${e.blockedURI || "inline"}`);
        });
      });
      const page = await context.newPage();
      page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
      page.on("console", (msg) => {
        if (msg.type() !== "error") return;
        if (isOperationFailureLog(msg.text(), msg.location().url)) return;
        problems.push(`console error: ${msg.text()}`);
      });
      if (options.storage) {
        // Present before any page script runs on the first load only (the
        // tab's sessionStorage remembers that it was done), so reloads see
        // what the page itself stored.
        await context.addInitScript((entries) => {
          if (sessionStorage.getItem("__korvaloSeeded") === "1") return;
          for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
          sessionStorage.setItem("__korvaloSeeded", "1");
        }, options.storage);
      }
      await options.before?.(page);
      const firstCall = options.waitForApp === false ? null : page.waitForRequest("**/__bridge/call");
      await page.goto(running().server.url + (options.path ?? "/"));
      if (firstCall) await livePage(page, firstCall);
      return page;
    },
    reload: async (page) => {
      const firstCall = page.waitForRequest("**/__bridge/call");
      await page.reload();
      await livePage(page, firstCall);
    },
    call: async <T>(name: string, ...args: unknown[]) => {
      const r = await post("/__bridge/call", { name: qualified(name), args });
      if (r.status !== 200) throw new Error(`${name}: ${r.status} ${JSON.stringify(r.body)}`);
      return r.body as T;
    },
    queueDialogs: async (answers) => {
      const mapped = windowsMode ? answers.map((a) => ("path" in a ? { ...a, path: winPath(a.path) } : a)) : answers;
      const r = await post("/__test/dialogs", mapped);
      expect(r.status).toBe(200);
    },
    failNext: async (name, message, times = 1) => {
      const r = await post("/__test/fail", { name: qualified(name), message, times });
      expect(r.status).toBe(200);
    },
    messages: async () => {
      const boxes = (await post("/__test/messages", undefined, "GET")).body as MessageBox[];
      return windowsMode ? boxes.map((b) => ({ ...b, text: hostPath(b.text) })) : boxes;
    },
    clearMessages: async () => {
      await post("/__test/messages", undefined, "DELETE");
    },
    opened: async () => (await post("/__test/opened", undefined, "GET")).body as string[],
  };
}

/** Waits until a click reaches its target again: for a moment after a drag
 * the drag library stops every click on the document, also the one Enter or
 * Space makes on a focused button. */
export async function clicksPass(page: Page) {
  await page.waitForFunction(() => {
    const probe = document.body.appendChild(document.createElement("span"));
    let passed = false;
    probe.addEventListener("click", () => (passed = true));
    probe.click();
    probe.remove();
    return passed;
  });
}

/** The local calendar date `offset` days from today, as YYYY-MM-DD. */
export function localDate(offset: number): string {
  const d = new Date();
  d.setDate(d.getDate() + offset);
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

/** A complete application input: every key, absent values as null. */
export function applicationInput(fields: Partial<Record<string, string | null>> = {}) {
  return {
    ...newApplicationInput({ CompanyName: "Acme", Position: "Engineer", Status: "Applied", AppliedDate: localDate(0) }),
    ...fields,
  };
}

/** A complete lead input: all eleven keys, absent values as null. */
export function leadInput(fields: Partial<Record<string, string | null>> = {}) {
  return { ...newLeadInput({ BusinessName: "Kopi Lab", Status: "Scraped" }), ...fields };
}
