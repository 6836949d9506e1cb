import { writeFileSync } from "node:fs";
import path from "node:path";
import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";
import { leadInput } from "./harness";
import { setupLeads, summary } from "./leads";

const { k, openLeads } = setupLeads();

describe("import", () => {
  const file = (name: string, body: string) => {
    const p = path.join(k.server.dir, name);
    writeFileSync(p, body);
    return p;
  };
  const HEADER = "business_name,category,location,contact_channel,contact_handle,source,project_type\n";

  async function runImport(page: Page) {
    const button = page.getByRole("button", { name: "Import CSV" });
    await button.click();
    await page.getByRole("button", { name: "Importing…" }).waitFor();
    expect(await page.getByRole("button", { name: "Importing…" }).isDisabled()).toBe(true);
    await button.waitFor();
  }

  test("a file with a bad row: the good rows appear and the report box is recorded", async () => {
    const csv = file("leads.csv", HEADER + "Bakso Pak Min,Restoran,Padang,WhatsApp,0812,Google Maps,\n,x,,,,,\nShort,row\n");
    await k.queueDialogs([{ path: csv, delay_ms: 1500 }]);
    const page = await openLeads("Table");
    await page.getByText("No leads yet", { exact: true }).waitFor();
    await runImport(page);
    await page.getByRole("button", { name: "Edit Bakso Pak Min" }).waitFor();
    expect(await k.messages()).toEqual([
      {
        kind: "info",
        title: "Import complete",
        text: "Imported 1 leads. Skipped 2 rows:\nRow 3: business_name is required\nRow 4: expected 7 columns",
      },
    ]);
    expect(await page.locator("[data-sonner-toast]").count()).toBe(0);
  });

  test.each([
    ["a cancelled picker", () => ({ cancel: true as const, delay_ms: 1500 }), []],
    [
      "a refused header",
      () => ({ path: file("bad.csv", "Business_Name,category\nX,y\n"), delay_ms: 1500 }),
      ["Import failed"],
    ],
  ])("%s changes nothing on the page", async (_name, answer, titles) => {
    await k.call("CreateLead", leadInput({ BusinessName: "Existing" }));
    await k.queueDialogs([answer()]);
    const page = await openLeads("Table");
    await page.getByRole("button", { name: "Edit Existing" }).waitFor();
    let lists = 0;
    page.on("request", (r) => {
      if (r.postData()?.includes("ListLeads")) lists++;
    });
    await runImport(page);
    expect((await k.messages()).map((m) => m.title)).toEqual(titles);
    expect(lists).toBe(0);
    expect(await page.getByRole("alert").count()).toBe(0);
    expect(await summary(page)).toMatch(/^1 total/);
  });
});
