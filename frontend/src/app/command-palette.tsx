import { useQuery } from "@tanstack/react-query";
import { Command } from "cmdk";
import { SearchIcon } from "lucide-react";
import {
  memo,
  startTransition,
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { StatusBadge } from "@/components/status-badge";
import { Dialog, DialogContent, DialogDescription, DialogTitle } from "@/components/ui/dialog";
import { allInterviewRoundsQuery, jobApplicationsQuery, leadsQuery } from "@/lib/queries";
import {
  applicationIndex,
  commandIndex,
  leadIndex,
  roundIndex,
  type CommandId,
  type RoundWithApplication,
} from "@/lib/record-search";
import type { InterviewRound, JobApplication, Lead } from "@/lib/records";
import type { SearchIndex, SearchResult } from "@/lib/search";
import { AT_ONCE, drawnGroups, type GroupLines, type Handlers, type Line } from "./palette-lines";

/** Most results drawn in one group; the rest are counted. */
const GROUP_LIMIT = 50;
// A matched field longer than this is cut to show the match.
const SNIPPET = 80;

/** The matched field with its matches marked, cut around the first one
 * when long. */
function Highlight({ text, ranges }: { text: string; ranges: readonly [number, number][] }) {
  let from = 0;
  const first = ranges[0];
  if (text.length > SNIPPET && first && first[0] > SNIPPET / 2) from = first[0] - 20;
  const parts: ReactNode[] = [];
  let at = from;
  for (const [s, e] of ranges) {
    if (e <= at) continue;
    const start = Math.max(s, at);
    if (start > at) parts.push(text.slice(at, start));
    parts.push(
      <mark key={start} className="rounded-sm bg-transparent font-semibold text-foreground underline">
        {text.slice(start, e)}
      </mark>,
    );
    at = e;
  }
  parts.push(text.slice(at));
  return (
    <span className="min-w-0 truncate">
      {from > 0 && "…"}
      {parts}
    </span>
  );
}

const sameRanges = (a: readonly [number, number][], b: readonly [number, number][]) =>
  a.length === b.length && a.every(([s, e], i) => s === b[i]?.[0] && e === b[i]?.[1]);

const sameLine = (a: Line, b: Line) =>
  a === b ||
  (a.value === b.value &&
    a.text === b.text &&
    sameRanges(a.ranges, b.ranges) &&
    a.record?.name === b.record?.name &&
    a.record?.status === b.record?.status &&
    a.record?.kind === b.record?.kind);

/** One result line. Record lines are keyed by their place in the group, not
 * by record, so a keystroke that changes the results patches the lines'
 * text in place: mounting a line costs far more (the list registers each
 * item it mounts, and drops each one it loses). A line is drawn again only
 * when what it shows changes; its onSelect is the palette's one handler,
 * which finds the line's action by its value. */
const ResultItem = memo(
  function ResultItem({ line, onSelect }: { line: Line; onSelect: (value: string) => void }) {
    const { record } = line;
    return (
      <Command.Item value={line.value} className={ITEM} onSelect={onSelect}>
        {record === null ? (
          <Highlight text={line.text} ranges={line.ranges} />
        ) : (
          <>
            <span className="flex min-w-0 flex-1 items-baseline gap-2">
              <Highlight text={line.text} ranges={line.ranges} />
              {line.text !== record.name && (
                <span className="min-w-0 shrink truncate text-xs text-muted-foreground">{record.name}</span>
              )}
            </span>
            <StatusBadge status={record.status} kind={record.kind} className="shrink-0" />
          </>
        )}
      </Command.Item>
    );
  },
  (a, b) => a.onSelect === b.onSelect && sameLine(a.line, b.line),
);

// Lines out of view skip layout and paint; each is one line of text high.
const ITEM =
  "flex cursor-pointer [content-visibility:auto] [contain-intrinsic-size:auto_2rem] items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-none select-none data-[selected=true]:bg-accent data-[selected=true]:text-accent-foreground";
const GROUP =
  "overflow-hidden p-1 [&_[cmdk-group-heading]]:px-2 [&_[cmdk-group-heading]]:py-1.5 [&_[cmdk-group-heading]]:text-xs [&_[cmdk-group-heading]]:font-medium [&_[cmdk-group-heading]]:text-muted-foreground";

/** Runs `build` and records its time and the index's size as a
 * "search-index" performance measure (read by the benchmark). */
function timed<T extends { size: number }>(build: () => T): T {
  const start = performance.now();
  const out = build();
  performance.measure("search-index", { start, detail: { size: out.size } });
  return out;
}

const roundsOf = (s: { rounds: readonly InterviewRound[]; apps: readonly JobApplication[] }) =>
  roundIndex(s.rounds, s.apps);

/** `build(source)` run in a task of its own once `source` has arrived, so
 * the palette paints first and typing goes on while it runs; run again when
 * `source` changes, the earlier index serving until then. Null before the
 * first build. */
function useBuiltLater<S, I extends { size: number }>(source: S | undefined, build: (s: S) => I): I | null {
  const [built, setBuilt] = useState<I | null>(null);
  useEffect(() => {
    if (source === undefined) return;
    const task = setTimeout(() => setBuilt(timed(() => build(source))), 0);
    return () => clearTimeout(task);
  }, [source, build]);
  return built;
}


const none = { hits: [], total: 0 };

interface Indexes {
  apps: SearchIndex<JobApplication> | null;
  rounds: SearchIndex<RoundWithApplication> | null;
  leads: SearchIndex<Lead> | null;
}

const GROUPS = 4;

/** A group's lines from its search result: `describe` gives each line's
 * value, record and action. */
function groupOf<T>(
  heading: string,
  { hits, total }: SearchResult<T>,
  describe: (item: T) => Omit<Line, "text" | "ranges">,
): GroupLines {
  return { heading, total, lines: hits.map(({ item, text, ranges }) => ({ ...describe(item), text, ranges })) };
}

/** Group `i` (applications, rounds, leads, commands) for the trimmed query
 * `words`; no record for no word. */
function searchGroup(i: number, words: string, { apps, rounds, leads }: Indexes): GroupLines {
  const find = <T,>(index: SearchIndex<T> | null): SearchResult<T> =>
    words === "" || !index ? none : index.find(words, GROUP_LIMIT);
  switch (i) {
    case 0:
      return groupOf("Applications", find(apps), (a) => ({
        value: `application-${a.id}`,
        record: { name: `${a.company_name} — ${a.position}`, status: a.status, kind: "application" },
        act: (h) => h.onOpenApplication(a),
      }));
    case 1:
      return groupOf("Interview rounds", find(rounds), ({ round, application: a }) => ({
        value: `round-${round.id}`,
        record: { name: `${round.round_type} · ${a.company_name} — ${a.position}`, status: a.status, kind: "application" },
        act: (h) => h.onOpenApplication(a),
      }));
    case 2:
      return groupOf("Leads", find(leads), (l) => ({
        value: `lead-${l.id}`,
        record: { name: l.business_name, status: l.status, kind: "lead" },
        act: (h) => h.onOpenLead(l),
      }));
    default:
      return groupOf("Commands", commandIndex.find(words, GROUP_LIMIT), (c) => ({
        value: `command-${c.id}`,
        record: null,
        act: (h) => h.onCommand(c.id),
      }));
  }
}

/** The groups found for the queries in use, each searched once. */
class Finder {
  private readonly found = new Map<string, GroupLines>();

  constructor(private readonly indexes: Indexes) {}

  group(i: number, words: string): GroupLines {
    const key = `${i}\n${words}`;
    let g = this.found.get(key);
    if (g === undefined) {
      g = searchGroup(i, words, this.indexes);
      this.found.set(key, g);
    }
    return g;
  }

  /** Drops the groups of every query but these. */
  keep(...queries: string[]) {
    for (const key of this.found.keys()) {
      if (!queries.includes(key.slice(key.indexOf("\n") + 1))) this.found.delete(key);
    }
  }
}

/** The palette's field and results. Its own component, so a keystroke draws
 * these again and not the dialog around them; it is dropped when the dialog
 * closes, which empties the field. */
function PaletteSearch({
  apps,
  rounds,
  leads,
  choose,
}: {
  apps: SearchIndex<JobApplication> | null;
  rounds: SearchIndex<RoundWithApplication> | null;
  leads: SearchIndex<Lead> | null;
  /** Closes the palette, then runs the action with the latest handlers. */
  choose: (action: (h: Handlers) => void) => void;
}) {
  const [query, setQuery] = useState("");
  // Spaces around the words change no result: no new search for them.
  const words = query.trim();
  // The lines out of view show the results of `settled`: the query of an
  // earlier keystroke until the frame that shows this one's lines in view is
  // drawn; the keystroke's own render searches only the groups it draws
  // lines of. The rest follows in an interruptible render.
  const [settled, setSettled] = useState(words);
  useEffect(() => {
    if (settled === words) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => startTransition(() => setSettled(words)), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [words, settled]);
  const finder = useMemo(() => new Finder({ apps, rounds, leads }), [apps, rounds, leads]);
  finder.keep(words, settled);
  const later = useMemo(() => Array.from({ length: GROUPS }, (_, i) => finder.group(i, settled)), [finder, settled]);
  const now = useMemo(() => {
    if (words === settled) return later;
    let room = AT_ONCE;
    return Array.from({ length: GROUPS }, (_, i) => {
      if (room === 0) return null;
      const g = finder.group(i, words);
      room -= Math.min(room, g.lines.length);
      return g;
    });
  }, [finder, words, settled, later]);
  const drawn = useMemo(() => drawnGroups(now, later), [now, later]);
  // Announced once every group is searched.
  const count = later.reduce((n, g) => n + g.total, 0);

  // The highlighted line. A new query highlights its first line and shows
  // the list from the top: left to itself, the list would keep the line
  // highlighted before, which may still be drawn below the lines in view,
  // and scroll to it.
  const [picked, setPicked] = useState<{ words: string; value: string } | null>(null);
  const first = drawn.groups.find((g) => g.lines.length > 0)?.lines[0]?.value ?? "";
  const highlighted = picked !== null && picked.words === words ? picked.value : first;
  const onHighlight = useCallback((value: string) => setPicked({ words, value }), [words]);
  const listRef = useRef<HTMLDivElement>(null);
  // The list scrolls to its highlighted line itself, but reads it before a
  // held value has reached it: the line is scrolled to here.
  useLayoutEffect(() => {
    listRef.current
      ?.querySelector(`[cmdk-item][data-value="${CSS.escape(highlighted)}"]`)
      ?.scrollIntoView({ block: "nearest" });
  }, [highlighted]);
  useLayoutEffect(() => {
    listRef.current?.scrollTo({ top: 0 });
  }, [words]);

  // The one onSelect of every line: the line's action found by its value.
  const shown = useRef(drawn);
  useLayoutEffect(() => {
    shown.current = drawn;
  }, [drawn]);
  const onSelect = useCallback(
    (value: string) => {
      for (const g of shown.current.groups) {
        const line = g.lines.find((l) => l.value === value);
        if (line) return choose(line.act);
      }
    },
    [choose],
  );

  return (
    <Command
      shouldFilter={false}
      vimBindings={false}
      label="Search"
      value={highlighted}
      onValueChange={onHighlight}
      className="flex flex-col"
    >
      <div className="flex items-center gap-2 border-b px-3">
        <SearchIcon className="size-4 shrink-0 text-muted-foreground" aria-hidden="true" />
        <Command.Input
          value={query}
          onValueChange={setQuery}
          placeholder="Search applications, rounds, leads and commands…"
          className="h-11 w-full bg-transparent text-sm outline-none placeholder:text-muted-foreground"
        />
      </div>
      <div role="status" aria-live="polite" className="sr-only">
        {settled === "" ? "" : `${count} ${count === 1 ? "result" : "results"}`}
      </div>
      {/* The query the lines in view belong to, and the one every line
          belongs to once none is left from an earlier keystroke (read by the
          benchmark). */}
      <Command.List
        ref={listRef}
        data-query={query}
        data-query-all={drawn.stale ? undefined : query}
        className="max-h-[min(60vh,28rem)] overflow-y-auto overflow-x-hidden"
      >
        <Command.Empty className="py-6 text-center text-sm text-muted-foreground">No results</Command.Empty>
        {drawn.groups.map((g) =>
          g.lines.length === 0 ? null : (
            <Command.Group key={g.heading} heading={g.heading} className={GROUP}>
              {g.lines.map((line, slot) => (
                // Commands are few and keyed by command; records by place.
                <ResultItem key={line.record === null ? line.value : slot} line={line} onSelect={onSelect} />
              ))}
              {g.more > 0 && <div className="px-2 py-1.5 text-xs text-muted-foreground">and {g.more} more</div>}
            </Command.Group>
          ),
        )}
      </Command.List>
    </Command>
  );
}

/** The search palette: a modal dialog with one field over the cached
 * records and the commands. The indexes are built on first use and rebuilt
 * when a list changes. */
export function CommandPalette({
  open,
  onOpenChange,
  onOpenApplication,
  onOpenLead,
  onCommand,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onOpenApplication: (a: JobApplication) => void;
  onOpenLead: (l: Lead) => void;
  onCommand: (id: CommandId) => void;
}) {
  const [used, setUsed] = useState(false);
  // Loads and indexes the lists only once the palette has been opened.
  if (open && !used) setUsed(true);
  const apps = useQuery({ ...jobApplicationsQuery(), enabled: used });
  const rounds = useQuery({ ...allInterviewRoundsQuery(), enabled: used });
  const leads = useQuery({ ...leadsQuery(), enabled: used });
  const appIdx = useBuiltLater(apps.data, applicationIndex);
  const roundSource = useMemo(
    () => (rounds.data && apps.data ? { rounds: rounds.data, apps: apps.data } : undefined),
    [rounds.data, apps.data],
  );
  const roundIdx = useBuiltLater(roundSource, roundsOf);
  const leadIdx = useBuiltLater(leads.data, leadIndex);

  // What the chosen result does, run once the palette has closed and given
  // the focus back, so a dialog it opens returns the focus there too.
  const pending = useRef<(() => void) | null>(null);
  const opener = useRef<HTMLElement | null>(null);
  // The latest handlers, for result lines kept from an earlier render.
  const latest = useRef<Handlers>({ onOpenApplication, onOpenLead, onCommand });
  useLayoutEffect(() => {
    latest.current = { onOpenApplication, onOpenLead, onCommand };
  });
  const closeRef = useRef(onOpenChange);
  useLayoutEffect(() => {
    closeRef.current = onOpenChange;
  });
  const choose = useCallback((action: (h: Handlers) => void) => {
    pending.current = () => action(latest.current);
    closeRef.current(false);
  }, []);

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent
        showCloseButton={false}
        className="top-[20%] translate-y-0 gap-0 p-0 sm:max-w-xl"
        data-slot="command-palette"
        onOpenAutoFocus={() => {
          opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
        }}
        onCloseAutoFocus={(e) => {
          e.preventDefault();
          if (opener.current?.isConnected) opener.current.focus();
          const action = pending.current;
          pending.current = null;
          action?.();
        }}
      >
        <DialogTitle className="sr-only">Search</DialogTitle>
        <DialogDescription className="sr-only">Search records and commands</DialogDescription>
        <PaletteSearch apps={appIdx} rounds={roundIdx} leads={leadIdx} choose={choose} />
      </DialogContent>
    </Dialog>
  );
}
