import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, expect, test } from "vitest";
import { applicationInput, leadInput, setupKorvalo } from "./harness";

const k = setupKorvalo();
let folder: string;
let exportBound = false;

beforeAll(async () => {
  folder = mkdtempSync(path.join(tmpdir(), "korvalo-export-"));
  // Until the backend binds ExportToCSV the call is a ReferenceError. With no
  // picker answer queued the probe ends at the picker, writing nothing.
  const res = await fetch(k.server.url + "/__bridge/call", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ name: "korvalo/internal/export.Handler.ExportToCSV", args: [] }),
  });
  exportBound = res.status !== 404;
  await k.clearMessages();
});

afterAll(() => rmSync(folder, { recursive: true, force: true }));

const exportItem = (page: Page) => page.locator("[data-slot=sidebar-footer] button").nth(1);

async function expectIdle(page: Page) {
  await page.getByRole("button", { name: "Export to CSV" }).waitFor();
  expect(await exportItem(page).isEnabled()).toBe(true);
}

test.for([
  ["a successful export", () => folder, "Export complete"],
  ["a failed export", () => path.join(folder, "missing", "deeper"), "Export failed"],
] as const)("the item is busy while %s runs, then normal again, and the page adds no message", async ([, dest, title], ctx) => {
  if (!exportBound) ctx.skip("ExportToCSV is not bound by this backend yet");
  await k.call("CreateJobApplication", applicationInput());
  await k.clearMessages();
  await k.queueDialogs([{ path: dest(), delay_ms: 1500 }]);
  const page = await k.open({ storage: { "korvalo-sidebar-open": "true" } });
  let exportCalls = 0;
  page.on("request", (r) => {
    if (r.url().endsWith("/__bridge/call") && r.postData()?.includes("ExportToCSV")) exportCalls++;
  });
  await expectIdle(page);

  await exportItem(page).click();
  const busy = page.getByRole("button", { name: "Exporting…" });
  await busy.waitFor();
  expect(await busy.isDisabled()).toBe(true);
  // A second click while busy starts nothing.
  await busy.click({ force: true });

  await expectIdle(page);
  expect(exportCalls).toBe(1);
  const boxes = await k.messages();
  expect(boxes.map((b) => b.title)).toEqual([title]);
  expect(await page.getByRole("alert").count()).toBe(0);
  expect(await page.locator("[data-sonner-toast]").count()).toBe(0);
  if (title === "Export complete") {
    expect(readdirSync(folder).sort()).toEqual(["interview_rounds.csv", "job_applications.csv"]);
  }
});

test("the export item reads the same collapsed, with its tooltip", async () => {
  const page = await k.open();
  await exportItem(page).hover();
  await page.getByRole("tooltip", { name: "Export to CSV" }).waitFor();
});

test("the leads export item is busy while its call runs and writes leads.csv", async () => {
  await k.call("CreateLead", leadInput({ BusinessName: "Comma, Inc" }));
  await k.clearMessages();
  const dest = mkdtempSync(path.join(tmpdir(), "korvalo-export-leads-"));
  try {
    await k.queueDialogs([{ path: dest, delay_ms: 1500 }]);
    const page = await k.open({ storage: { "korvalo-sidebar-open": "true" } });
    const item = page.getByRole("button", { name: "Export leads" });
    await item.click();
    const busy = page.getByRole("button", { name: "Exporting leads…" });
    await busy.waitFor();
    expect(await busy.isDisabled()).toBe(true);
    // The other export stays free meanwhile.
    expect(await page.getByRole("button", { name: "Export to CSV" }).isEnabled()).toBe(true);
    await item.waitFor();
    expect(await item.isEnabled()).toBe(true);
    expect(await k.messages()).toEqual([
      { kind: "info", title: "Export complete", text: `Saved leads.csv to ${dest}` },
    ]);
    expect(readdirSync(dest)).toEqual(["leads.csv"]);
    const lines = readFileSync(path.join(dest, "leads.csv"), "utf8").split("\n");
    expect(lines[0]).toBe(
      "id,business_name,category,location,contact_channel,contact_handle,source,project_type," +
        "status,deal_value,next_follow_up_date,notes,last_update_date,created_at,updated_at",
    );
    expect(lines.some((l) => /^\d+,"Comma, Inc",/.test(l))).toBe(true);
  } finally {
    rmSync(dest, { recursive: true, force: true });
  }
});

test("under 768 px the Sections menu offers the sidebar footer's items", async () => {
  await k.clearMessages();
  const dest = mkdtempSync(path.join(tmpdir(), "korvalo-export-menu-"));
  try {
    const page = await k.open({ viewport: { width: 700, height: 700 }, colorScheme: "light" });
    const sections = page.getByRole("button", { name: "Sections" });
    await sections.click();
    await page.getByRole("menuitem", { name: "Dark theme" }).click();
    expect(await page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(true);

    await k.queueDialogs([{ path: dest, delay_ms: 1500 }]);
    await sections.click();
    await page.getByRole("menuitem", { name: "Export leads" }).click();
    await sections.click();
    const busy = page.getByRole("menuitem", { name: "Exporting leads…" });
    await busy.waitFor();
    expect(await busy.getAttribute("aria-disabled")).toBe("true");
    await page.keyboard.press("Escape");
    await expect.poll(() => k.messages(), { timeout: 10_000 }).toEqual([
      { kind: "info", title: "Export complete", text: `Saved leads.csv to ${dest}` },
    ]);
    expect(readdirSync(dest)).toEqual(["leads.csv"]);
  } finally {
    rmSync(dest, { recursive: true, force: true });
  }
});
