import type { Locator, Page } from "playwright-core";
import { expect, test } from "vitest";
import { applicationInput, setupKorvalo } from "./harness";

const k = setupKorvalo();

/** Closes the backups dialog with Escape and waits until the page takes
 * clicks again (the modal blocks pointer events on the body until it is gone). */
async function closeDialog(page: Page, dialog: Locator) {
  await page.keyboard.press("Escape");
  await dialog.waitFor({ state: "detached" });
  await page.waitForFunction(() => document.body.style.pointerEvents === "");
}

interface Stored {
  id: number;
  company_name: string;
}

test("back up, delete an application, restore: the application is back in the table", async () => {
  await k.call("CreateJobApplication", applicationInput({ CompanyName: "Keep Co" }));
  const gone = await k.call<Stored>("CreateJobApplication", applicationInput({ CompanyName: "Gone Co", Position: "QA" }));
  const page = await k.open({ storage: { "korvalo-sidebar-open": "true" } });

  await page.locator("[data-slot=sidebar-footer]").getByRole("button", { name: "Backups" }).click();
  const dialog = page.getByRole("dialog", { name: "Backups" });
  await dialog.getByRole("button", { name: "Back up now" }).click();
  const manual = dialog.locator("[data-slot=backup-row]").filter({ hasText: "Manual" });
  await manual.getByText("2 applications · 0 rounds · 0 leads").waitFor();
  await closeDialog(page, dialog);

  await page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: "Table" }).click();
  await page.getByRole("button", { name: "Edit Gone Co — QA" }).click();
  const record = page.getByRole("dialog", { name: "Gone Co — QA" });
  await record.getByRole("button", { name: "Delete", exact: true }).last().click();
  await page.getByRole("dialog", { name: "Delete Gone Co — QA?" }).getByRole("button", { name: "Delete" }).click();
  await page.getByText("Deleted Gone Co — QA").waitFor();
  await page.getByRole("button", { name: "Edit Gone Co — QA" }).waitFor({ state: "detached" });

  await page.locator("[data-slot=sidebar-footer]").getByRole("button", { name: "Backups" }).click();
  await manual.getByRole("button", { name: "Restore" }).click();
  const confirm = page.getByRole("dialog", { name: /^Restore the backup of .+\?$/ });
  await confirm.getByText("Your current data is saved as a backup first.").waitFor();

  // A failed restore shows its error in the confirmation and changes nothing.
  await k.failNext("RestoreBackup", "disk I/O error");
  await confirm.getByRole("button", { name: "Restore" }).click();
  await confirm.getByRole("alert").filter({ hasText: "disk I/O error" }).waitFor();

  await confirm.getByRole("button", { name: "Restore" }).click();
  await page.getByText(/^Restored the backup of /).waitFor();
  await confirm.waitFor({ state: "detached" });
  // The current data was saved first.
  await dialog
    .locator("[data-slot=backup-row]")
    .filter({ hasText: "Before restore" })
    .getByText("1 application · 0 rounds · 0 leads")
    .waitFor();
  await closeDialog(page, dialog);

  // Without a reload, the table has refetched the restored list.
  await page.getByRole("button", { name: "Edit Gone Co — QA" }).waitFor();
  const all = (await k.call<Stored[] | null>("ListJobApplications")) ?? [];
  expect(all.map((a) => a.id)).toContain(gone.id);
}, 90_000); // about twenty steps on a shared machine

test("the bridge refuses a restore of a name outside the backups folder", async () => {
  const refused = await fetch(k.server.url + "/__bridge/call", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ name: "korvalo/internal/backup.Handler.RestoreBackup", args: ["../korvalo.db"] }),
  });
  expect(refused.status).toBe(500);
  expect(await refused.json()).toEqual({
    kind: "RuntimeError",
    message: 'restore backup "../korvalo.db": not a file name in the backups folder',
  });
});
