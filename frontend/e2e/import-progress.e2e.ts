import { writeFileSync } from "node:fs";
import path from "node:path";
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";
import { setupKorvalo } from "./harness";

// A server of its own: the thousands of leads this leaves need no clearing.
const k = setupKorvalo();

describe("import progress", () => {
  const ROWS = 5000;
  const HEADER = "business_name,category,location,contact_channel,contact_handle,source,project_type\n";
  const counts = async (page: Page) => {
    const text = await page.locator("[data-slot=import-progress] span.tabular-nums").textContent();
    const m = /^([\d,]+) of 5,000 rows · ([\d,]+) imported · 0 skipped$/.exec(text ?? "");
    expect(m, text ?? "").not.toBeNull();
    return Number(m?.[1]?.replaceAll(",", ""));
  };

  test("a long import shows rising counts and stops on Stop, keeping the rows so far", async () => {
    const rows = Array.from({ length: ROWS }, (_, i) => `Lead ${i},Cafe,Padang,WhatsApp,08${i},Maps,\n`);
    const csv = path.join(k.server.dir, "many.csv");
    writeFileSync(csv, HEADER + rows.join(""));
    await k.queueDialogs([{ path: csv }]);
    const page = await k.open({ storage: { "korvalo-sidebar-open": "true" } });
    await page.getByRole("group", { name: "Leads" }).getByRole("button", { name: "Table" }).click();
    await page.getByRole("button", { name: "Import CSV" }).click();

    const bar = page.getByRole("progressbar", { name: "Import progress" });
    await bar.waitFor({ timeout: 20_000 });
    expect(await bar.getAttribute("aria-valuemax")).toBe(String(ROWS));
    const first = await counts(page);
    await expect.poll(() => counts(page), { timeout: 10_000 }).toBeGreaterThan(first);
    expect(await page.getByRole("button", { name: "Importing…" }).isDisabled()).toBe(true);

    await page.getByRole("button", { name: "Stop", exact: true }).click();
    await page.getByRole("button", { name: "Import CSV" }).waitFor({ timeout: 20_000 });
    expect(await bar.count()).toBe(0);

    const boxes = await k.messages();
    expect(boxes).toHaveLength(1);
    const m = /^Imported (\d+) leads\.\nStopped after row (\d+)\.$/.exec(boxes[0]?.text ?? "");
    expect(m, boxes[0]?.text).not.toBeNull();
    const imported = Number(m?.[1]);
    expect(imported).toBeLessThan(ROWS);
    expect(Number(m?.[2])).toBe(imported + 1);
    expect(boxes[0]?.title).toBe("Import complete");
    expect(((await k.call<unknown[] | null>("ListLeads")) ?? []).length).toBe(imported);
    expect(await k.call("ImportProgress")).toEqual({
      running: false,
      rows_done: imported,
      rows_total: ROWS,
      imported,
      skipped: 0,
    });
  });
});
