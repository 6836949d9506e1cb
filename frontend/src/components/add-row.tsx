import { useState, type KeyboardEvent, type ReactNode } from "react";
import { toast } from "sonner";
import { BusyButton } from "@/components/busy-button";
import { InlineError } from "@/components/inline-error";
import { type GridColumn, TableGridRow } from "@/components/table";

/** The part of a create mutation the add row uses. */
export interface AddCall<I> {
  mutateAsync(input: I): Promise<unknown>;
  isPending: boolean;
  error: unknown;
}

/** The state of an inline add row. `submit` marks the first required field
 * left blank (and calls `onBlank` with it, e.g. to move the focus there) in
 * place of sending; a change of that field clears the mark. On success the
 * row says `added(input)` and starts over from `initial`; on failure its
 * contents stay and the frame shows the error. */
export function useAddRow<S extends object, I>({
  initial,
  blank,
  toInput,
  create,
  added,
  onBlank,
}: {
  initial: () => S;
  blank: (s: S) => keyof S | null;
  toInput: (s: S) => I;
  create: AddCall<I>;
  added: (input: I) => string;
  onBlank?: (key: keyof S) => void;
}) {
  const [state, setState] = useState<S>(initial);
  const [missing, setMissing] = useState<keyof S | null>(null);

  const set = (patch: Partial<S>) => {
    setState((prev) => ({ ...prev, ...patch }));
    if (missing !== null && missing in patch) setMissing(null);
  };

  const submit = () => {
    if (create.isPending) return;
    const empty = blank(state);
    if (empty !== null) {
      setMissing(empty);
      onBlank?.(empty);
      return;
    }
    setMissing(null);
    const input = toInput(state);
    create.mutateAsync(input).then(
      () => {
        toast.success(added(input));
        setState(initial());
        setMissing(null);
      },
      () => {}, // shown by the inline error line
    );
  };

  return { state, set, submit, busy: create.isPending, error: create.error, missing };
}

/** The frame of an inline add row: its cells on the table's grid, then the
 * "Add" button, and the inline error line of the last add under them.
 * Enter anywhere in the row submits it, unless a control used the key (a
 * taken suggestion, an opened drop-down). */
export function AddRowFrame({
  slot,
  columns,
  busy,
  error,
  onSubmit,
  children,
}: {
  slot: string;
  columns: readonly GridColumn[];
  busy: boolean;
  error: unknown;
  onSubmit: () => void;
  children: ReactNode;
}) {
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    // Drop-down lists live in a portal: their keys reach this handler
    // through the component tree but are not keys of the row.
    if (e.key !== "Enter" || e.defaultPrevented || e.nativeEvent.isComposing) return;
    if (!(e.target instanceof Node) || !e.currentTarget.contains(e.target)) return;
    e.preventDefault();
    onSubmit();
  };

  return (
    <div data-slot={slot} className="border-b bg-muted/30 py-2" onKeyDown={onKeyDown}>
      <TableGridRow columns={columns}>
        {children}
        <BusyButton size="sm" aria-label="add" busy={busy} busyLabel="Adding…" onClick={onSubmit}>
          Add
        </BusyButton>
      </TableGridRow>
      {error !== null && error !== undefined && (
        <div className="px-4 pt-1.5">
          <InlineError error={error} />
        </div>
      )}
    </div>
  );
}
