// The palette's result lines, and which of them a keystroke draws at once.
import type { CommandId } from "@/lib/record-search";
import type { JobApplication, Lead } from "@/lib/records";

/** What choosing a line can do. */
export interface Handlers {
  onOpenApplication: (a: JobApplication) => void;
  onOpenLead: (l: Lead) => void;
  onCommand: (id: CommandId) => void;
}

export type Kind = "application" | "lead";

/** One result line: what it shows and what choosing it does. */
export interface Line {
  /** The list's value for the line, one per record or command. */
  value: string;
  /** The matched field and the matches in it. */
  text: string;
  ranges: readonly [number, number][];
  /** The record's name, shown after the matched field when it differs;
   * its status badge. Null for a command, which shows its label alone. */
  record: { name: string; status: string; kind: Kind } | null;
  act: (h: Handlers) => void;
}

/** The lines of one group (at most the palette's limit) and how many matched. */
export interface GroupLines {
  heading: string;
  lines: Line[];
  total: number;
}

// Lines drawn in the keystroke's own frame: more than the list shows at
// once. The lines below them are out of view and keep what they showed
// until the next, interruptible render brings them up to date.
export const AT_ONCE = 16;

/** The groups as drawn: the first AT_ONCE lines from `now`, the lines after
 * them as `later` had them (the same when `later` is `now`); a group not
 * searched yet (null) is out of view. A group's "and N more" is drawn with
 * its last line, from the same results. `stale` tells whether any line is
 * left from `later`. */
export function drawnGroups(now: (GroupLines | null)[], later: GroupLines[]) {
  if (now === later) return { stale: false, groups: later.map((g) => ({ ...g, more: g.total - g.lines.length })) };
  let room = AT_ONCE;
  let stale = false;
  const groups = later.map((old, i) => {
    const g = now[i] ?? null;
    if (room === 0 || g === null) {
      // Wholly out of view.
      stale = true;
      return { ...old, more: old.total - old.lines.length };
    }
    const head = Math.min(g.lines.length, room);
    room -= head;
    if (head === g.lines.length) return { ...g, more: g.total - g.lines.length };
    stale = true;
    if (old.lines.length <= head) return { ...g, lines: g.lines.slice(0, head), more: 0 };
    return { ...g, lines: [...g.lines.slice(0, head), ...old.lines.slice(head)], more: old.total - old.lines.length };
  });
  return { stale, groups };
}
