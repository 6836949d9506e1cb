import type { Page } from "playwright-core";
import { describe, expect, test } from "vitest";
import { setupKorvalo } from "./harness";

const k = setupKorvalo();

const storage = (page: Page, key: string) => page.evaluate((kk) => localStorage.getItem(kk), key);
const isDark = (page: Page) => page.evaluate(() => document.documentElement.classList.contains("dark"));
const sidebarState = (page: Page) => page.locator("[data-slot=sidebar]").getAttribute("data-state");
const jobsItem = (page: Page, label: string) =>
  page.getByRole("group", { name: "Jobs" }).getByRole("button", { name: label });
const leadsItem = (page: Page, label: string) =>
  page.getByRole("group", { name: "Leads" }).getByRole("button", { name: label });

describe("start", () => {
  test("empty storage on a dark system: dark, stored, sidebar collapsed, jobs dashboard", async () => {
    const page = await k.open({ colorScheme: "dark" });
    await page.getByRole("heading", { name: "Korvalo" }).waitFor();
    expect(await isDark(page)).toBe(true);
    expect(await storage(page, "korvalo-theme")).toBe("dark");
    expect(await sidebarState(page)).toBe("collapsed");
    expect(await jobsItem(page, "Dashboard").getAttribute("aria-current")).toBe("page");
    expect(await page.title()).toBe("Korvalo");
    // The web view draws its own controls dark too.
    expect(await page.evaluate(() => getComputedStyle(document.documentElement).colorScheme)).toBe("dark");
  });

  test("the theme and the frame are there before the page's own script runs", async () => {
    // The bundle is replaced by an empty script: only /theme.js runs.
    const page = await k.open({
      colorScheme: "dark",
      waitForApp: false,
      before: (p) => p.route("**/assets/*.js", (route) => route.fulfill({ contentType: "text/javascript", body: "" })),
    });
    expect(await isDark(page)).toBe(true);
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe("rgb(1, 1, 2)");
    // The prerendered frame, in the stored shape: sidebar open, dark theme item.
    await page.evaluate(() => localStorage.setItem("korvalo-sidebar-open", "true"));
    await page.reload();
    const sidebar = page.locator("[data-slot=sidebar]");
    expect(await sidebar.evaluate((el) => el.getBoundingClientRect().width)).toBe(256);
    expect(await page.getByRole("button", { name: "Light theme" }).isVisible()).toBe(true);
    expect(await page.getByRole("button", { name: "Dark theme" }).isVisible()).toBe(false);
  });

  test.each([
    ["Dark", "light", "light", false],
    ["Dark", "dark", "dark", true],
    ["LIGHT", "dark", "dark", true],
    ["light", "dark", "light", false],
    ["dark", "light", "dark", true],
  ] as const)("stored %j on a %s system opens %s", async (stored, system, want, dark) => {
    const page = await k.open({ colorScheme: system, storage: { "korvalo-theme": stored } });
    await page.getByRole("heading", { name: "Korvalo" }).waitFor();
    expect(await isDark(page)).toBe(dark);
    expect(await storage(page, "korvalo-theme")).toBe(want);
  });

  test.each([
    ["true", "expanded"],
    ["1", "collapsed"],
    ["false", "collapsed"],
    ["TRUE", "collapsed"],
  ])("sidebar preference %j starts %s", async (stored, state) => {
    const page = await k.open({ storage: { "korvalo-sidebar-open": stored } });
    await page.getByRole("heading", { name: "Korvalo" }).waitFor();
    expect(await sidebarState(page)).toBe(state);
  });
});

describe("theme item", () => {
  test("toggles, stores and shows what the next click does", async () => {
    const page = await k.open({ colorScheme: "light", storage: { "korvalo-sidebar-open": "true" } });
    await page.getByRole("button", { name: "Dark theme" }).click();
    expect(await isDark(page)).toBe(true);
    expect(await storage(page, "korvalo-theme")).toBe("dark");
    await page.getByRole("button", { name: "Light theme" }).click();
    expect(await isDark(page)).toBe(false);
    expect(await storage(page, "korvalo-theme")).toBe("light");
    await k.reload(page);
    expect(await isDark(page)).toBe(false);
  });
});

describe("sidebar", () => {
  test("Ctrl+B and Meta+B toggle and store, also from a text field; a capital B does nothing", async () => {
    const page = await k.open();
    await page.getByRole("heading", { name: "Korvalo" }).waitFor();
    expect(await sidebarState(page)).toBe("collapsed");

    await page.keyboard.press("Control+b");
    expect(await sidebarState(page)).toBe("expanded");
    expect(await storage(page, "korvalo-sidebar-open")).toBe("true");

    await page.keyboard.press("Meta+b");
    expect(await sidebarState(page)).toBe("collapsed");
    expect(await storage(page, "korvalo-sidebar-open")).toBe("false");

    await page.keyboard.press("Shift+Control+B");
    await page.keyboard.press("Control+B"); // Caps Lock reports a capital B too
    expect(await sidebarState(page)).toBe("collapsed");
    expect(await storage(page, "korvalo-sidebar-open")).toBe("false");

    // A text field with the caret in it: the combination still toggles and
    // the field receives nothing.
    await page.evaluate(() => {
      const input = document.createElement("input");
      input.setAttribute("aria-label", "probe");
      document.querySelector("main")?.prepend(input);
    });
    const probe = page.getByRole("textbox", { name: "probe" });
    await probe.click();
    await page.keyboard.press("Control+b");
    expect(await sidebarState(page)).toBe("expanded");
    expect(await probe.inputValue()).toBe("");
  });

  test("collapsed items show their label as a tooltip; expanded ones none", async () => {
    const page = await k.open();
    await jobsItem(page, "Kanban").hover();
    await page.getByRole("tooltip", { name: "Kanban" }).waitFor();
    await page.getByRole("button", { name: "Toggle Sidebar" }).click();
    await page.mouse.move(600, 400);
    await leadsItem(page, "Table").hover();
    // The tooltip opens (its trigger says so) but stays hidden.
    await expect.poll(() => leadsItem(page, "Table").getAttribute("data-state")).toMatch(/open$/);
    expect(await page.getByRole("tooltip").count()).toBe(0);
  });

  test.each([
    ["Control", "a jobs section", "Dashboard", "[data-slot=add-row]", "Ctrl+N adds an application"],
    ["Meta", "a leads section", "Kanban", "[data-slot=lead-add-row]", "Ctrl+N adds a lead"],
  ])("%s+N in %s opens its table with the focus in the add row", async (modifier, _where, item, row, hint) => {
    const page = await k.open();
    const group = row.includes("lead") ? leadsItem : jobsItem;
    await group(page, item).hover();
    await page.getByRole("tooltip", { name: `${item} (${hint})` }).waitFor();
    await group(page, item).click();
    await page.keyboard.press(`${modifier}+n`);
    await expect
      .poll(() => page.evaluate((r) => document.activeElement?.closest(r) !== null, row))
      .toBe(true);
    expect(await group(page, "Table").getAttribute("aria-current")).toBe("page");
  });

  test("under 768 px no sidebar is shown, and the toggle still stores", async () => {
    const page = await k.open({ viewport: { width: 700, height: 700 } });
    await page.getByRole("heading", { name: "Korvalo" }).waitFor();
    expect(await page.locator("[data-slot=sidebar]").isVisible()).toBe(false);
    await page.getByRole("button", { name: "Toggle Sidebar" }).click();
    expect(await storage(page, "korvalo-sidebar-open")).toBe("true");
    expect(await page.locator("[data-slot=sidebar]").isVisible()).toBe(false);
    await page.setViewportSize({ width: 1000, height: 700 });
    await page.locator("[data-slot=sidebar][data-state=expanded]").waitFor();
  });

  test("the width animates between 3rem and 16rem", async () => {
    const page = await k.open();
    const sidebar = page.locator("[data-slot=sidebar]");
    const width = () => sidebar.evaluate((el) => el.getBoundingClientRect().width);
    expect(await width()).toBe(48);
    await page.keyboard.press("Control+b");
    await expect.poll(width).toBe(256);
  });
});

describe("header bar", () => {
  test("tools per section; jobs settings are shared by board and table", async () => {
    const page = await k.open({ storage: { "korvalo-sidebar-open": "true" } });
    const sort = page.getByRole("combobox", { name: "sort by" });
    const priority = page.getByRole("combobox", { name: "filter by priority" });
    const activeOnly = page.getByRole("switch", { name: "active only" });

    await page.getByRole("heading", { name: "Korvalo" }).waitFor();
    expect(await sort.count()).toBe(0);
    expect(await activeOnly.count()).toBe(0);

    await jobsItem(page, "Kanban").click();
    expect(await sort.textContent()).toBe("Default order");
    expect(await priority.textContent()).toBe("All priorities");
    expect(await activeOnly.getAttribute("aria-checked")).toBe("true");
    await sort.click();
    await page.getByRole("option", { name: "Priority" }).click();
    await priority.click();
    await page.getByRole("option", { name: "Medium" }).click();
    await activeOnly.click();

    await jobsItem(page, "Table").click();
    expect(await sort.textContent()).toBe("Priority");
    expect(await priority.textContent()).toBe("Medium");
    expect(await activeOnly.getAttribute("aria-checked")).toBe("false");

    await leadsItem(page, "Kanban").click();
    expect(await sort.count()).toBe(0);
    expect(await activeOnly.getAttribute("aria-checked")).toBe("true"); // independent of the jobs switch
    await leadsItem(page, "Dashboard").click();
    expect(await activeOnly.count()).toBe(0);

    // In-memory only: a restart resets them.
    await k.reload(page);
    await jobsItem(page, "Table").click();
    expect(await sort.textContent()).toBe("Default order");
  });
});

describe("choices made on the frame before the live page takes over", () => {
  // Holds the live page's chunk until released, as a slow start does: only
  // the prerendered frame and /theme.js are there meanwhile.
  async function openHeld(options: Parameters<typeof k.open>[0] = {}) {
    let release = () => {};
    const released = new Promise<void>((resolve) => (release = resolve));
    const page = await k.open({
      ...options,
      waitForApp: false,
      before: (p) =>
        p.route("**/assets/boot-*.js", async (route) => {
          await released;
          await route.continue();
        }),
    });
    await page.locator("#root[data-frame] [data-slot=sidebar-item]").first().waitFor({ state: "attached" });
    const takeOver = async () => {
      release();
      await page.waitForFunction(
        () => (window as unknown as { korvaloEarly?: { live: boolean } }).korvaloEarly?.live === true,
      );
    };
    return { page, takeOver };
  }
  const onFrame = (page: Page) => page.evaluate(() => document.querySelector("#root[data-frame]") !== null);

  test("a section chosen in the sidebar is shown; the last choice wins", async () => {
    const { page, takeOver } = await openHeld();
    await jobsItem(page, "Table").click();
    await jobsItem(page, "Kanban").click();
    expect(await onFrame(page)).toBe(true);
    // The frame marks the choice at once, and shows that it is busy.
    expect(await jobsItem(page, "Kanban").getAttribute("aria-current")).toBe("page");
    expect(await jobsItem(page, "Dashboard").getAttribute("aria-current")).toBeNull();
    expect(await jobsItem(page, "Kanban").evaluate((el) => getComputedStyle(el).cursor)).toBe("progress");
    await takeOver();
    await page.locator("[data-slot=board-column]").first().waitFor();
    expect(await jobsItem(page, "Kanban").getAttribute("aria-current")).toBe("page");
    expect(await jobsItem(page, "Kanban").evaluate((el) => getComputedStyle(el).cursor)).toBe("pointer");
    // The live page's own controls answer as before.
    await leadsItem(page, "Table").click();
    expect(await leadsItem(page, "Table").getAttribute("aria-current")).toBe("page");
  });

  test("the theme switch applies at once and the live page carries on from it", async () => {
    const { page, takeOver } = await openHeld({ colorScheme: "light", storage: { "korvalo-sidebar-open": "true" } });
    await page.getByRole("button", { name: "Dark theme" }).click();
    expect(await onFrame(page)).toBe(true);
    expect(await isDark(page)).toBe(true);
    expect(await storage(page, "korvalo-theme")).toBe("dark");
    await takeOver();
    expect(await isDark(page)).toBe(true);
    // One click on the live page switches once: the frame's listener is done.
    await page.getByRole("button", { name: "Light theme" }).click();
    expect(await isDark(page)).toBe(false);
    expect(await storage(page, "korvalo-theme")).toBe("light");
  });

  test("the sidebar toggle and Ctrl+B apply at once and stay", async () => {
    const { page, takeOver } = await openHeld();
    await page.getByRole("button", { name: "Toggle Sidebar" }).click();
    // The width animates to its new value.
    await expect
      .poll(() => page.locator("[data-slot=sidebar]").evaluate((el) => el.getBoundingClientRect().width))
      .toBe(256);
    await page.keyboard.press("Control+b");
    await page.keyboard.press("Control+b");
    expect(await onFrame(page)).toBe(true);
    expect(await storage(page, "korvalo-sidebar-open")).toBe("true");
    await takeOver();
    expect(await sidebarState(page)).toBe("expanded");
    await page.keyboard.press("Control+b");
    expect(await sidebarState(page)).toBe("collapsed");
    expect(await storage(page, "korvalo-sidebar-open")).toBe("false");
  });

  test("under 768 px a click on Sections opens the menu once the live page is there", async () => {
    const { page, takeOver } = await openHeld({ viewport: { width: 700, height: 700 } });
    await page.getByRole("button", { name: "Sections" }).click();
    expect(await onFrame(page)).toBe(true);
    await takeOver();
    await page.getByRole("menuitem", { name: "Kanban" }).first().click();
    await page.locator("[data-slot=board-column]").first().waitFor();
  });
});
