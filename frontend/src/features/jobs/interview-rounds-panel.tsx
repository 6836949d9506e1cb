import { useId, useState } from "react";
import { BusyButton } from "@/components/busy-button";
import { ConfirmDialog } from "@/components/confirm-dialog";
import { FormField } from "@/components/form-field";
import { InlineError } from "@/components/inline-error";
import { Badge } from "@/components/ui/badge";
import { Button } from "@/components/ui/button";
import { DateInput } from "@/components/ui/date-input";
import { Input } from "@/components/ui/input";
import { ChoiceSelect } from "@/components/choice-select";
import { text } from "@/lib/nullable";
import {
  useCreateInterviewRound,
  useDeleteInterviewRound,
  useInterviewRounds,
  useUpdateInterviewRound,
} from "@/lib/queries";
import type { InterviewRound } from "@/lib/records";
import { ROUND_RESULTS } from "@/lib/vocabulary";

interface RoundForm {
  type: string;
  date: string;
  result: string;
  notes: string;
}

const EMPTY: RoundForm = { type: "", date: "", result: "", notes: "" };

/** The rounds of one application with the form that adds and edits them.
 * Every change is stored at once, independently of the dialog's Save. */
export function InterviewRoundsPanel({ applicationId }: { applicationId: number }) {
  const rounds = useInterviewRounds(applicationId);
  const create = useCreateInterviewRound();
  const update = useUpdateInterviewRound();
  const remove = useDeleteInterviewRound();
  const [editingId, setEditingId] = useState<number | null>(null);
  const [form, setForm] = useState<RoundForm>(EMPTY);
  const [typeMissing, setTypeMissing] = useState(false);
  const id = useId();

  // Loading and failed lists look empty here.
  const list = rounds.data ?? [];

  const reset = () => {
    setEditingId(null);
    setForm(EMPTY);
    setTypeMissing(false);
  };

  const edit = (r: InterviewRound) => {
    setEditingId(r.id);
    setForm({ type: r.round_type, date: text(r.round_date), result: text(r.result), notes: text(r.notes) });
    setTypeMissing(false);
  };

  const submit = () => {
    const type = form.type.trim();
    if (type === "") {
      setTypeMissing(true);
      return;
    }
    const input = {
      RoundType: type,
      RoundDate: form.date === "" ? null : form.date,
      Result: form.result === "" ? null : form.result,
      Notes: form.notes === "" ? null : form.notes,
    };
    if (editingId === null) create.mutate({ applicationId, input }, { onSuccess: reset });
    else update.mutate({ id: editingId, applicationId, input }, { onSuccess: reset });
  };

  const onDelete = (r: InterviewRound) => {
    remove.mutate({ id: r.id, applicationId });
    if (r.id === editingId) reset();
  };

  const cell = (name: keyof RoundForm) => `${id}-${name}`;

  return (
    <section aria-labelledby={`${id}-heading`} className="flex flex-col gap-3 border-t pt-4">
      <h3 id={`${id}-heading`} className="font-semibold">
        Interview Rounds
      </h3>

      {list.length === 0 ? (
        <p className="text-sm text-muted-foreground">No rounds recorded yet.</p>
      ) : (
        <ul className="flex flex-col gap-2">
          {list.map((r) => (
            <RoundLine
              key={r.id}
              round={r}
              editing={r.id === editingId}
              onEdit={() => edit(r)}
              onDelete={() => onDelete(r)}
            />
          ))}
        </ul>
      )}

      {editingId !== null && (
        <p className="text-sm text-muted-foreground">
          Editing "{form.type}" —{" "}
          <Button variant="link" className="h-auto p-0 text-sm" onClick={reset}>
            cancel
          </Button>
        </p>
      )}

      <div className="grid grid-cols-[1.5fr_1fr_1fr_1.5fr_auto] items-end gap-2">
        <FormField label="Round type" htmlFor={cell("type")}>
          <Input
            id={cell("type")}
            placeholder="HR Screening..."
            aria-invalid={typeMissing || undefined}
            value={form.type}
            onChange={(e) => {
              setForm((f) => ({ ...f, type: e.target.value }));
              setTypeMissing(false);
            }}
          />
        </FormField>
        <FormField label="Date" htmlFor={cell("date")}>
          <DateInput
            id={cell("date")}
            name="round date"
            value={form.date}
            onValueChange={(date) => setForm((f) => ({ ...f, date }))}
          />
        </FormField>
        <FormField label="Result" htmlFor={cell("result")}>
          <ChoiceSelect
            id={cell("result")}
            placeholder="—"
            value={form.result}
            choices={ROUND_RESULTS}
            onChange={(v) => setForm((f) => ({ ...f, result: v }))}
          />
        </FormField>
        <FormField label="Notes" htmlFor={cell("notes")}>
          <Input
            id={cell("notes")}
            value={form.notes}
            onChange={(e) => setForm((f) => ({ ...f, notes: e.target.value }))}
          />
        </FormField>
        <BusyButton size="sm" className="h-8" busy={create.isPending || update.isPending} busyLabel="Saving…" onClick={submit}>
          {editingId === null ? "Add" : "Save"}
        </BusyButton>
      </div>

      <InlineError error={create.error ?? update.error ?? remove.error} />
    </section>
  );
}

/** One framed round: a button that edits it (type, muted date, notes line),
 * the result badge and "Delete" with its confirmation. The confirmation
 * stays until the refetched list drops the round, taking this line with it. */
function RoundLine({
  round,
  editing,
  onEdit,
  onDelete,
}: {
  round: InterviewRound;
  editing: boolean;
  onEdit: () => void;
  onDelete: () => void;
}) {
  const [confirming, setConfirming] = useState(false);
  const date = text(round.round_date);
  const notes = text(round.notes);
  const result = text(round.result);
  return (
    <li
      className={
        "flex items-center gap-3 rounded-md border px-3 py-2 " + (editing ? "border-ring bg-accent/40" : "")
      }
    >
      <button
        type="button"
        onClick={onEdit}
        aria-pressed={editing}
        className="min-w-0 flex-1 cursor-pointer rounded-sm text-left text-sm outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50"
      >
        <span className="font-medium">{round.round_type}</span>
        {date !== "" && <span className="ml-2 text-muted-foreground">{date}</span>}
        {notes !== "" && <span className="block truncate text-muted-foreground">{notes}</span>}
      </button>
      {result !== "" && <Badge variant="outline">{result}</Badge>}
      <Button
        variant="ghost"
        size="sm"
        className="text-destructive hover:text-destructive"
        onClick={() => setConfirming(true)}
      >
        Delete
      </Button>
      <ConfirmDialog
        open={confirming}
        onOpenChange={setConfirming}
        title="Delete this round?"
        description={`Removes "${round.round_type}" from this job application. This cannot be undone.`}
        onConfirm={onDelete}
      />
    </li>
  );
}
