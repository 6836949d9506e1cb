import type { UseQueryResult } from "@tanstack/react-query";
import { useId, useMemo } from "react";
import { LoadFailure } from "@/components/load-failure";
import { historyLines } from "@/lib/history";
import type { StatusChange } from "@/lib/records";
import { useToday } from "@/lib/use-today";

/** A record's status history under its dialog's fields: one line per
 * change, oldest first, and the current stage's running days last. */
export function HistorySection({ history }: { history: UseQueryResult<StatusChange[]> }) {
  const id = useId();
  const today = useToday();
  const lines = useMemo(() => historyLines(history.data ?? [], new Date(today)), [history.data, today]);
  return (
    <section aria-labelledby={`${id}-heading`} className="flex flex-col gap-2 border-t pt-4">
      <h3 id={`${id}-heading`} className="font-semibold">
        History
      </h3>
      {history.isError ? (
        <LoadFailure title="Failed to load the history" error={history.error} />
      ) : history.isPending ? (
        <p className="text-sm text-muted-foreground">Loading…</p>
      ) : lines.length === 0 ? (
        <p className="text-sm text-muted-foreground">No status changes recorded yet.</p>
      ) : (
        <ol className="flex flex-col gap-1 text-sm" data-testid="status-history">
          {lines.map((line, i) => (
            <li key={line.key} className={i === lines.length - 1 ? "font-medium" : "text-muted-foreground"}>
              {line.text}
            </li>
          ))}
        </ol>
      )}
    </section>
  );
}
