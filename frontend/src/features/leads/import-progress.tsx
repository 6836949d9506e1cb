import { useEffect, useRef, useState } from "react";
import { BusyButton } from "@/components/busy-button";
import { formatCount as count } from "@/lib/figures";
import { useImportProgress, useRunningImport, useStopImport, type ImportProgress } from "@/lib/queries";

/** "3,240 of 10,000 rows · 3,198 imported · 42 skipped" */
export function progressText(p: ImportProgress): string {
  return `${count(p.rows_done)} of ${count(p.rows_total)} rows · ${count(p.imported)} imported · ${count(p.skipped)} skipped`;
}

/** Under the leads title row while an import runs: a progress bar, its
 * counts and a Stop button. It shows from the first answer that says the
 * import is running, so a short file may end before it ever appears. */
export function ImportProgressPanel() {
  const startedAt = useRunningImport();
  const progress = useImportProgress(startedAt);
  const stop = useStopImport();
  // The import a stop was asked for; "Stopping…" lasts until its call returns.
  const [stoppedImport, setStoppedImport] = useState<number | null>(null);
  const p = progress.data;
  if (startedAt === null || !p?.running) return null;
  const stopping = stoppedImport === startedAt;
  const percent = p.rows_total > 0 ? Math.min(100, (100 * p.rows_done) / p.rows_total) : 0;
  return (
    <div data-slot="import-progress" className="flex flex-wrap items-center gap-3 rounded-md border px-3 py-2">
      <div
        role="progressbar"
        aria-label="Import progress"
        aria-valuemin={0}
        aria-valuemax={p.rows_total}
        aria-valuenow={p.rows_done}
        className="h-2 w-40 overflow-hidden rounded-full bg-muted"
      >
        <div className="h-full bg-primary transition-[width] duration-200" style={{ width: `${percent}%` }} />
      </div>
      <span className="mr-auto text-sm tabular-nums">{progressText(p)}</span>
      <Announcer text={progressText(p)} />
      <BusyButton
        variant="outline"
        size="sm"
        busy={stopping}
        busyLabel="Stopping…"
        onClick={() => {
          setStoppedImport(startedAt);
          stop.mutate();
        }}
      >
        Stop
      </BusyButton>
    </div>
  );
}

/** A polite live region that takes up new text at most once a second, so
 * the counts that change four times a second do not flood a screen reader. */
function Announcer({ text }: { text: string }) {
  const region = useRef<HTMLSpanElement>(null);
  const last = useRef(0);
  useEffect(() => {
    const now = Date.now();
    if (!region.current || now - last.current < 1000) return;
    last.current = now;
    region.current.textContent = text;
  }, [text]);
  return <span ref={region} role="status" aria-live="polite" className="sr-only" />;
}
