import { describe, expect, test } from "vitest";
import {
  PREF_KEYS,
  readDetailsOpen,
  readPrefs,
  writeDetailsOpen,
  writeHintDismissed,
  writeSidebarOpen,
  writeTheme,
  type PrefStore,
} from "./prefs";

class MemoryStore implements PrefStore {
  readonly data = new Map<string, string>();
  getItem(key: string) {
    return this.data.get(key) ?? null;
  }
  setItem(key: string, value: string) {
    this.data.set(key, value);
  }
}

describe("readPrefs", () => {
  test.each([
    ["true", true],
    ["false", false],
    ["1", false],
    ["TRUE", false],
    ["true ", false],
    [null, false],
  ])("%j counts as %s", (stored, want) => {
    const store = new MemoryStore();
    if (stored !== null) {
      store.setItem(PREF_KEYS.sidebarOpen, stored);
      store.setItem(PREF_KEYS.kanbanHintDismissed, stored);
      store.setItem(PREF_KEYS.leadKanbanHintDismissed, stored);
      store.setItem(PREF_KEYS.detailsOpen, stored);
    }
    expect(readPrefs(store)).toEqual({
      sidebarOpen: want,
      kanbanHintDismissed: want,
      leadKanbanHintDismissed: want,
    });
    expect(readDetailsOpen(store)).toBe(want);
  });

  test("a storage that throws reads as all absent and refuses writes quietly", () => {
    const broken: PrefStore = {
      getItem: () => {
        throw new Error("SecurityError");
      },
      setItem: () => {
        throw new Error("QuotaExceededError");
      },
    };
    expect(readPrefs(broken)).toEqual({
      sidebarOpen: false,
      kanbanHintDismissed: false,
      leadKanbanHintDismissed: false,
    });
    expect(readDetailsOpen(broken)).toBe(false);
    expect(() => writeSidebarOpen(broken, true)).not.toThrow();
  });
});

test("writes use the exact keys and values", () => {
  const store = new MemoryStore();
  writeTheme(store, "dark");
  writeSidebarOpen(store, false);
  writeHintDismissed(store, PREF_KEYS.leadKanbanHintDismissed);
  writeDetailsOpen(store, true);
  expect(Object.fromEntries(store.data)).toEqual({
    "korvalo-theme": "dark",
    "korvalo-sidebar-open": "false",
    "korvalo-lead-kanban-hint-dismissed": "true",
    "korvalo-details-open": "true",
  });
  writeSidebarOpen(store, true);
  expect(store.getItem("korvalo-sidebar-open")).toBe("true");
});
