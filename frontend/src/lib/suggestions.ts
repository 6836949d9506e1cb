// Rules of the suggestion input: which entries show for a text, and how the
// keys move the highlight over them.

/** The entries shown for a text: every suggestion when the text is empty,
 * else those whose lower-cased form contains the lower-cased text and is
 * not equal to it, in the order given. */
export function visibleSuggestions(suggestions: readonly string[], text: string): string[] {
  if (text === "") return [...suggestions];
  const needle = text.toLowerCase();
  return suggestions.filter((s) => {
    const lower = s.toLowerCase();
    return lower !== needle && lower.includes(needle);
  });
}

/** Each non-empty value once, in the order of its first appearance,
 * compared exactly (case and spaces count). */
export function distinctValues(values: Iterable<string>): string[] {
  const seen = new Set<string>();
  for (const v of values) if (v !== "") seen.add(v);
  return [...seen];
}

/** Whether the list is open (it shows only with entries) and which visible
 * entry is highlighted. */
export interface ListState {
  open: boolean;
  highlight: number | null;
}

export interface KeyResult {
  state: ListState;
  /** Index of the visible entry the key takes, if any. */
  take: number | null;
  /** The key was used by the list; the surrounding form must not see it. */
  consumed: boolean;
}

/** What a key does to the list showing `count` visible entries. Keys act
 * only while the list is displayed (open with entries); the arrows stop at
 * the ends; Enter takes the highlighted entry, or is left to the form. */
export function listKey(state: ListState, key: string, count: number): KeyResult {
  const pass: KeyResult = { state, take: null, consumed: false };
  if (!state.open || count === 0) return pass;
  const h = state.highlight;
  switch (key) {
    case "ArrowDown":
      return { state: { open: true, highlight: h === null ? 0 : Math.min(h + 1, count - 1) }, take: null, consumed: true };
    case "ArrowUp":
      return { state: { open: true, highlight: h === null ? 0 : Math.max(h - 1, 0) }, take: null, consumed: true };
    case "Enter":
      if (h === null || h >= count) return pass;
      return { state: { open: false, highlight: null }, take: h, consumed: true };
    case "Escape":
      return { state: { open: false, highlight: null }, take: null, consumed: true };
    default:
      return pass;
  }
}
