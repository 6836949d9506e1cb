// The page's persisted interface preferences. Values the page does not
// recognise count as absent; no key is ever removed.

export const PREF_KEYS = {
  theme: "korvalo-theme",
  sidebarOpen: "korvalo-sidebar-open",
  kanbanHintDismissed: "korvalo-kanban-hint-dismissed",
  leadKanbanHintDismissed: "korvalo-lead-kanban-hint-dismissed",
  detailsOpen: "korvalo-details-open",
} as const;

export type Theme = "light" | "dark";

/** The storage the preferences live in (localStorage in the page). */
export interface PrefStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

/** Only the exact text "true" counts as set. */
export const isTrue = (stored: string | null) => stored === "true";

// Storage can refuse (quota, disabled storage); the page then works on with
// its in-memory state.
function safeGet(store: PrefStore, key: string): string | null {
  try {
    return store.getItem(key);
  } catch {
    return null;
  }
}

function safeSet(store: PrefStore, key: string, value: string): void {
  try {
    store.setItem(key, value);
  } catch {
    // kept in memory only
  }
}

/** The preferences as read once at page load. */
export interface Prefs {
  sidebarOpen: boolean;
  kanbanHintDismissed: boolean;
  leadKanbanHintDismissed: boolean;
}

export function readPrefs(store: PrefStore): Prefs {
  return {
    sidebarOpen: isTrue(safeGet(store, PREF_KEYS.sidebarOpen)),
    kanbanHintDismissed: isTrue(safeGet(store, PREF_KEYS.kanbanHintDismissed)),
    leadKanbanHintDismissed: isTrue(safeGet(store, PREF_KEYS.leadKanbanHintDismissed)),
  };
}

export const writeTheme = (store: PrefStore, theme: Theme) => safeSet(store, PREF_KEYS.theme, theme);
export const writeSidebarOpen = (store: PrefStore, open: boolean) =>
  safeSet(store, PREF_KEYS.sidebarOpen, open ? "true" : "false");
/** Whether the application dialog's "More details" section is open; read
 * at every opening of the dialog, since it changes within the page. */
export const readDetailsOpen = (store: PrefStore) => isTrue(safeGet(store, PREF_KEYS.detailsOpen));
export const writeDetailsOpen = (store: PrefStore, open: boolean) =>
  safeSet(store, PREF_KEYS.detailsOpen, open ? "true" : "false");
export const writeHintDismissed = (
  store: PrefStore,
  key: typeof PREF_KEYS.kanbanHintDismissed | typeof PREF_KEYS.leadKanbanHintDismissed,
) => safeSet(store, key, "true");

/** Applies a theme to the document: the "dark" class on the root switches
 * every colour token and the web view's own controls. */
export function applyTheme(root: HTMLElement, theme: Theme): void {
  root.classList.toggle("dark", theme === "dark");
}
