import { useQuery } from "@tanstack/react-query";
import { Command } from "cmdk";
import { SearchIcon } from "lucide-react";
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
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
import type { SearchHit, SearchIndex, SearchResult } from "@/lib/search";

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

function ResultLine({
  hit,
  name,
  status,
  kind,
}: {
  hit: SearchHit<unknown>;
  /** The record's name, shown after the matched field when it differs. */
  name: string;
  status: string;
  kind: "application" | "lead";
}) {
  return (
    <>
      <span className="flex min-w-0 flex-1 items-baseline gap-2">
        <Highlight text={hit.text} ranges={hit.ranges} />
        {hit.text !== name && <span className="min-w-0 shrink truncate text-xs text-muted-foreground">{name}</span>}
      </span>
      <StatusBadge status={status} kind={kind} className="shrink-0" />
    </>
  );
}

const sameRanges = (a: readonly [number, number][], b: readonly [number, number][]) =>
  a.length === b.length && a.every(([s, e], i) => s === b[i]?.[0] && e === b[i]?.[1]);

/** One result line. Lines are keyed by their place in the group, not by
 * record, so a keystroke that changes the results patches the lines' text
 * in place: mounting a line costs far more (the list registers each item
 * it mounts, and drops each one it loses). A line is drawn again only when
 * what it shows changes. Its onSelect must act through refs, as a line kept
 * from an earlier render keeps its own. */
const RecordItem = memo(
  function RecordItem({
    value,
    hit,
    name,
    status,
    kind,
    onSelect,
  }: {
    value: string;
    hit: SearchHit<unknown>;
    name: string;
    status: string;
    kind: "application" | "lead";
    onSelect: () => void;
  }) {
    return (
      <Command.Item value={value} className={ITEM} onSelect={onSelect}>
        <ResultLine hit={hit} name={name} status={status} kind={kind} />
      </Command.Item>
    );
  },
  (a, b) =>
    a.value === b.value &&
    a.hit.item === b.hit.item &&
    a.hit.text === b.hit.text &&
    sameRanges(a.hit.ranges, b.hit.ranges) &&
    a.name === b.name &&
    a.status === b.status &&
    a.kind === b.kind,
);

// Lines out of view skip layout and paint; each is one line of text high.
const ITEM =
  "flex cursor-pointer [content-visibility:auto] [contain-intrinsic-size:auto_2rem] items-center gap-2 rounded-sm px-2 py-1.5 text-sm outline-none select-none data-[selected=true]:bg-accent data-[selected=true]:text-accent-foreground";
const GROUP =
  "overflow-hidden p-1 [&_[cmdk-group-heading]]:px-2 [&_[cmdk-group-heading]]:py-1.5 [&_[cmdk-group-heading]]:text-xs [&_[cmdk-group-heading]]:font-medium [&_[cmdk-group-heading]]:text-muted-foreground";

function Group<T>({
  heading,
  result,
  render,
}: {
  heading: string;
  result: SearchResult<T>;
  render: (hit: SearchHit<T>, slot: number) => ReactNode;
}) {
  if (result.total === 0) return null;
  const more = result.total - result.hits.length;
  return (
    <Command.Group heading={heading} className={GROUP}>
      {result.hits.map(render)}
      {more > 0 && <div className="px-2 py-1.5 text-xs text-muted-foreground">and {more} more</div>}
    </Command.Group>
  );
}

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

interface Handlers {
  onOpenApplication: (a: JobApplication) => void;
  onOpenLead: (l: Lead) => void;
  onCommand: (id: CommandId) => void;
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
  const blank = query.trim() === "";
  const results = useMemo(() => {
    const none = { hits: [], total: 0 };
    return {
      apps: blank || !apps ? none : apps.find(query, GROUP_LIMIT),
      rounds: blank || !rounds ? none : rounds.find(query, GROUP_LIMIT),
      leads: blank || !leads ? none : leads.find(query, GROUP_LIMIT),
      commands: commandIndex.find(query, GROUP_LIMIT),
    };
  }, [blank, query, apps, rounds, leads]);
  const count = results.apps.total + results.rounds.total + results.leads.total + results.commands.total;

  return (
    <Command shouldFilter={false} vimBindings={false} label="Search" className="flex flex-col">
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
        {blank ? "" : `${count} ${count === 1 ? "result" : "results"}`}
      </div>
      {/* data-query: the query the drawn lines belong to (read by the benchmark). */}
      <Command.List data-query={query} className="max-h-[min(60vh,28rem)] overflow-y-auto overflow-x-hidden">
        <Command.Empty className="py-6 text-center text-sm text-muted-foreground">No results</Command.Empty>
        <Group
          heading="Applications"
          result={results.apps}
          render={(hit, slot) => (
            <RecordItem
              key={slot}
              value={`application-${hit.item.id}`}
              hit={hit}
              name={`${hit.item.company_name} — ${hit.item.position}`}
              status={hit.item.status}
              kind="application"
              onSelect={() => choose((h) => h.onOpenApplication(hit.item))}
            />
          )}
        />
        <Group
          heading="Interview rounds"
          result={results.rounds}
          render={(hit, slot) => (
            <RecordItem
              key={slot}
              value={`round-${hit.item.round.id}`}
              hit={hit}
              name={`${hit.item.round.round_type} · ${hit.item.application.company_name} — ${hit.item.application.position}`}
              status={hit.item.application.status}
              kind="application"
              onSelect={() => choose((h) => h.onOpenApplication(hit.item.application))}
            />
          )}
        />
        <Group
          heading="Leads"
          result={results.leads}
          render={(hit, slot) => (
            <RecordItem
              key={slot}
              value={`lead-${hit.item.id}`}
              hit={hit}
              name={hit.item.business_name}
              status={hit.item.status}
              kind="lead"
              onSelect={() => choose((h) => h.onOpenLead(hit.item))}
            />
          )}
        />
        <Group
          heading="Commands"
          result={results.commands}
          render={(hit) => (
            <Command.Item
              key={hit.item.id}
              value={`command-${hit.item.id}`}
              className={ITEM}
              onSelect={() => choose((h) => h.onCommand(hit.item.id))}
            >
              <Highlight text={hit.text} ranges={hit.ranges} />
            </Command.Item>
          )}
        />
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
