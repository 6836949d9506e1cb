import { describe, expect, test } from "vitest";
import { leadInput, localDate } from "./harness";
import { setupLeads } from "./leads";

const { k, listLeads, openLeads } = setupLeads();

describe("lead dialog", () => {
  test("a save sends every field as typed and is read back; an emptied name is refused in the footer", async () => {
    const { id } = await k.call<{ id: number }>(
      "CreateLead",
      leadInput({ BusinessName: "Toko Maju", Category: "Retail", NextFollowUpDate: localDate(3), Notes: "call" }),
    );
    const page = await openLeads("Table");
    await page.getByRole("button", { name: "Edit Toko Maju" }).click();
    const dialog = page.getByRole("dialog", { name: "Toko Maju" });
    await dialog.waitFor();
    expect(await dialog.getByPlaceholder("Rp 2.500.000").count()).toBe(1);

    await dialog.getByLabel("Business name *").fill("");
    await dialog.getByRole("button", { name: "Save" }).click();
    await dialog.getByText("business_name is required").waitFor();

    await dialog.getByLabel("Business name *").fill("Toko Maju Jaya");
    await dialog.getByLabel("Status *").click();
    await page.getByRole("option", { name: "Proposal Sent" }).click();
    await dialog.getByLabel("Next follow-up date").fill("");
    await dialog.getByLabel("Location").fill("Padang");
    await dialog.getByLabel("Contact channel").fill("WhatsApp");
    await dialog.getByLabel("Contact handle").fill("+62 812");
    await dialog.getByLabel("Source").fill("Google Maps");
    await dialog.getByLabel("Project type").fill("Landing Page");
    await dialog.getByLabel("Deal value").fill("Rp 2.500.000,00");
    await dialog.getByLabel("Category").fill("");
    await dialog.getByRole("button", { name: "Save" }).click();
    await page.getByText("Changes saved").waitFor();
    expect(await dialog.count()).toBe(0);

    const stored = (await listLeads()).find((l) => l.id === id);
    const t = (s: string | null) => ({ String: s ?? "", Valid: s !== null });
    expect(stored).toMatchObject({
      business_name: "Toko Maju Jaya",
      status: "Proposal Sent",
      next_follow_up_date: t(null),
      category: t(null),
      location: t("Padang"),
      contact_channel: t("WhatsApp"),
      contact_handle: t("+62 812"),
      source: t("Google Maps"),
      project_type: t("Landing Page"),
      deal_value: t("Rp 2.500.000,00"),
      notes: t("call"),
    });
    // The row that opened the dialog has the focus back.
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute("aria-label")))
      .toBe("Edit Toko Maju Jaya");
  });

  test("delete asks first, then removes the lead", async () => {
    await k.call("CreateLead", leadInput({ BusinessName: "Gone Co" }));
    const page = await openLeads("Table");
    await page.getByRole("button", { name: "Edit Gone Co" }).click();
    await page.getByRole("dialog", { name: "Gone Co" }).getByRole("button", { name: "Delete" }).click();
    const confirm = page.getByRole("dialog", { name: "Delete Gone Co?" });
    await confirm.getByText("This permanently removes this lead. This cannot be undone.").waitFor();
    await confirm.getByRole("button", { name: "Delete" }).click();
    await page.getByText("Deleted Gone Co").waitFor();
    await page.getByText("No leads yet", { exact: true }).waitFor();
    expect(await listLeads()).toEqual([]);
  });
});
