// What the leads end-to-end files share: a clean lead table before every
// test, the stored leads, and ways to open a leads view.
import type { Page } from "playwright-core";
import { beforeEach } from "vitest";
import { setupKorvalo, type Korvalo } from "./harness";

export interface StoredLead {
  id: number;
  business_name: string;
  status: string;
  category: { String: string; Valid: boolean };
  [key: string]: unknown;
}

export const go = (page: Page, group: "Jobs" | "Leads", item: string) =>
  page.getByRole("group", { name: group }).getByRole("button", { name: item }).click();

export const summary = (page: Page) => page.locator("[data-slot=status-summary]").innerText();

export async function choose(page: Page, combobox: string, option: string) {
  await page.getByRole("combobox", { name: combobox, exact: true }).click();
  await page.getByRole("option", { name: option, exact: true }).click();
}

/** Registers the file's server and browser (setupKorvalo) and empties the
 * lead table and the recorded message boxes before each test. */
export function setupLeads() {
  const k: Korvalo = setupKorvalo();
  const listLeads = async () => (await k.call<StoredLead[] | null>("ListLeads")) ?? [];

  beforeEach(async () => {
    for (const l of await listLeads()) await k.call("DeleteLead", l.id);
    await k.clearMessages();
  });

  async function openLeads(item: "Dashboard" | "Kanban" | "Table", colorScheme: "light" | "dark" = "light") {
    const page = await k.open({ colorScheme, storage: { "korvalo-sidebar-open": "true" } });
    await go(page, "Leads", item);
    return page;
  }

  return { k, listLeads, openLeads };
}
