import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { expect, test } from "vitest";
import { applicationInput, leadInput, localDate, setupKorvalo } from "./harness";

const k = setupKorvalo();

const compact = (date: string) => date.replaceAll("-", "");

async function notifications(): Promise<{ title: string; body: string }[]> {
  const res = await fetch(k.server.url + "/__test/notifications");
  return (await res.json()) as { title: string; body: string }[];
}

test("the footer's Export calendar writes korvalo-calendar.ics; korvalo.ics follows each change", async () => {
  const live = path.join(k.server.dir, "korvalo", "korvalo.ics");
  const next = localDate(3);
  const app = await k.call<{ id: number }>(
    "CreateJobApplication",
    applicationInput({ CompanyName: "Acme", Position: "Backend Engineer", NextActionDate: next }),
  );
  // Rewritten a moment after the change, off the change's reply.
  const liveText = () => (existsSync(live) ? readFileSync(live, "utf8") : "");
  await expect.poll(liveText).toContain(`UID:application-${app.id}-next-action@korvalo\r\nDTSTAMP:`);
  expect(liveText()).toContain(`DTSTART;VALUE=DATE:${compact(next)}\r\n`);

  const dest = mkdtempSync(path.join(tmpdir(), "korvalo-export-calendar-"));
  try {
    await k.clearMessages();
    await k.queueDialogs([{ path: dest, delay_ms: 1500 }]);
    const page = await k.open({ storage: { "korvalo-sidebar-open": "true" } });
    await page.getByRole("button", { name: "Export calendar" }).click();
    const busy = page.getByRole("button", { name: "Exporting calendar…" });
    await busy.waitFor();
    expect(await busy.isDisabled()).toBe(true);
    await page.getByRole("button", { name: "Export calendar" }).waitFor();
    expect(await k.messages()).toEqual([
      { kind: "info", title: "Export complete", text: `Saved korvalo-calendar.ics to ${dest}` },
    ]);
    expect(readdirSync(dest)).toEqual(["korvalo-calendar.ics"]);
    expect(readFileSync(path.join(dest, "korvalo-calendar.ics"), "utf8")).toContain(
      "SUMMARY:Next action: Acme — Backend Engineer\r\n",
    );

    // A change moves the event in the live file.
    const moved = localDate(5);
    await k.call("UpdateJobApplication", app.id, applicationInput({ CompanyName: "Acme", Position: "Backend Engineer", NextActionDate: moved }));
    await expect.poll(liveText).toContain(`DTSTART;VALUE=DATE:${compact(moved)}\r\n`);
    expect(liveText()).not.toContain(`DTSTART;VALUE=DATE:${compact(next)}\r\n`);
  } finally {
    rmSync(dest, { recursive: true, force: true });
  }
});

test("the daily reminder is offered once a day with what is due; its click shows the jobs dashboard", async () => {
  await k.call("CreateJobApplication", applicationInput({ CompanyName: "Late Co", Position: "QA", NextActionDate: localDate(-2) }));
  await k.call("CreateLead", leadInput({ BusinessName: "Joe's Bakery", Status: "Contacted", NextFollowUpDate: localDate(-1) }));
  const page = await k.open({ storage: { "korvalo-sidebar-open": "true" } });
  await expect.poll(notifications, { timeout: 10_000 }).toHaveLength(1);
  const [shown] = await notifications();
  expect(shown?.title).toMatch(/^\d+ things need attention today$/);
  expect(shown?.body.split("\n")).toContain("Overdue: Late Co — QA");

  // Opened again the same day: not again.
  const again = await k.open();
  await again.getByRole("heading", { name: "Korvalo" }).waitFor();
  await new Promise((r) => setTimeout(r, 1000));
  expect(await notifications()).toHaveLength(1);

  // What the desktop shell does when the notification is clicked.
  await page.locator("[data-section=lead-table]").click();
  await page.getByRole("heading", { name: "Leads" }).waitFor();
  await page.evaluate(() => window.dispatchEvent(new CustomEvent("korvalo:show-jobs-dashboard")));
  await page.getByRole("heading", { name: "Korvalo" }).waitFor();
});
