import { useId, useState, type ReactNode } from "react";
import { toast } from "sonner";
import { BusyButton } from "@/components/busy-button";
import { ChoiceSelect } from "@/components/choice-select";
import { ConfirmDialog } from "@/components/confirm-dialog";
import { FormField } from "@/components/form-field";
import { InlineError } from "@/components/inline-error";
import { useReturnFocus } from "@/components/return-focus";
import { keepDialogForOpenList, SuggestionInput } from "@/components/suggestion-input";
import { Button } from "@/components/ui/button";
import { DateInput } from "@/components/ui/date-input";
import { Input, Textarea } from "@/components/ui/input";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";

/** The part of a mutation the dialog uses: the call, whether it runs, and
 * its last error. */
export interface DialogCall<V> {
  mutate(variables: V, options?: { onSuccess?: () => void }): void;
  isPending: boolean;
  error: unknown;
}

/** The form of a record dialog, seeded once from the record as clicked,
 * and the fields that edit it: each a label over its control, the control's
 * id made from the key. A text of a `required` key is stored as typed; an
 * emptied optional one as null. */
export function useRecordForm<I extends object>(seed: () => I, required: readonly (keyof I)[]) {
  const [opened] = useState<I>(seed);
  const [form, setForm] = useState<I>(opened);
  const id = useId();
  const fieldId = (key: keyof I) => `${id}-${String(key)}`;
  const value = (key: keyof I) => (form[key] as string | null) ?? "";
  const write = (key: keyof I, v: string) =>
    setForm((f) => ({ ...f, [key]: v === "" && !required.includes(key) ? null : v }));

  const fields = {
    /** A one-line input (a date picker with `type: "date"`). */
    text: (key: keyof I, label: string, o: { type?: "date"; placeholder?: string; className?: string } = {}) => (
      <FormField label={label} htmlFor={fieldId(key)} className={o.className}>
        {o.type === "date" ? (
          <DateInput
            id={fieldId(key)}
            name={label.replace(/ \*$/, "").toLowerCase()}
            value={value(key)}
            onValueChange={(v) => write(key, v)}
          />
        ) : (
          <Input
            id={fieldId(key)}
            placeholder={o.placeholder}
            value={value(key)}
            onChange={(e) => write(key, e.target.value)}
          />
        )}
      </FormField>
    ),
    /** An input that suggests `options` as the user types. */
    suggestion: (key: keyof I, label: string, placeholder: string, options: readonly string[]) => (
      <FormField label={label} htmlFor={fieldId(key)}>
        <SuggestionInput
          id={fieldId(key)}
          placeholder={placeholder}
          value={value(key)}
          onValueChange={(v) => write(key, v)}
          suggestions={options}
        />
      </FormField>
    ),
    /** A select of `choices`. */
    choice: (key: keyof I, label: string, choices: readonly string[], placeholder?: string) => (
      <FormField label={label} htmlFor={fieldId(key)}>
        <ChoiceSelect
          id={fieldId(key)}
          placeholder={placeholder}
          value={value(key)}
          choices={choices}
          onChange={(v) => write(key, v)}
        />
      </FormField>
    ),
    /** A text area across both columns. */
    notes: (key: keyof I, label: string) => (
      <FormField label={label} htmlFor={fieldId(key)} className="col-span-2">
        <Textarea id={fieldId(key)} value={value(key)} onChange={(e) => write(key, e.target.value)} />
      </FormField>
    ),
  };
  return { form, fields, dirty: differs(form, opened) };
}

/** Whether any field of `form` differs from the record as opened; an empty
 * text and null are the same (an emptied optional field is stored as null). */
export function differs<I extends object>(form: I, opened: I): boolean {
  const keys = new Set([...Object.keys(form), ...Object.keys(opened)]) as Set<keyof I>;
  return [...keys].some((k) => (form[k] ?? "") !== (opened[k] ?? ""));
}

/** The dialog of one record: a title, its fields, and a footer with Delete
 * on one side and Save with the save's error line on the other. Save sends
 * the form, says "Changes saved" and closes; Delete asks first, then says
 * what it deleted and closes. Escape, a click outside or the close button
 * close it at once when nothing was changed, else ask whether to discard the
 * changes. The focus goes back to what had it when the dialog opened. */
export function RecordDialog<I>({
  id,
  form,
  dirty,
  title,
  description,
  noun,
  className,
  save,
  remove,
  onClose,
  children,
}: {
  id: number;
  form: I;
  /** Whether the form differs from the record as opened. */
  dirty: boolean;
  /** The record's names, shown as the title and in the delete texts. */
  title: string;
  /** What assistive technology reads for the dialog. */
  description: string;
  /** The kind of record in the confirmation, e.g. "lead". */
  noun: string;
  className: string;
  save: DialogCall<{ id: number; input: I }>;
  remove: DialogCall<number>;
  onClose: () => void;
  children: ReactNode;
}) {
  const [confirming, setConfirming] = useState(false);
  const [discarding, setDiscarding] = useState(false);
  const focus = useReturnFocus();

  const onSave = () =>
    save.mutate(
      { id, input: form },
      {
        onSuccess: () => {
          toast.success("Changes saved");
          onClose();
        },
      },
    );

  const onDelete = () =>
    remove.mutate(id, {
      onSuccess: () => {
        toast.success(`Deleted ${title}`);
        onClose();
      },
    });

  return (
    <Dialog open onOpenChange={(open) => !open && (dirty ? setDiscarding(true) : onClose())}>
      <DialogContent className={className} onEscapeKeyDown={keepDialogForOpenList} {...focus}>
        <DialogHeader>
          <DialogTitle className="leading-snug">{title}</DialogTitle>
          <DialogDescription className="sr-only">{description}</DialogDescription>
        </DialogHeader>

        {children}

        <DialogFooter className="items-center sm:justify-between">
          <Button variant="destructive" onClick={() => setConfirming(true)}>
            Delete
          </Button>
          <div className="flex flex-col-reverse items-center gap-2 sm:flex-row">
            <InlineError error={save.error} />
            <BusyButton busy={save.isPending} busyLabel="Saving…" onClick={onSave}>
              Save
            </BusyButton>
          </div>
        </DialogFooter>

        <ConfirmDialog
          open={confirming}
          onOpenChange={setConfirming}
          title={`Delete ${title}?`}
          description={`This permanently removes this ${noun}. This cannot be undone.`}
          busy={remove.isPending}
          error={remove.error}
          onConfirm={onDelete}
        />

        <ConfirmDialog
          open={discarding}
          onOpenChange={setDiscarding}
          title="Discard changes?"
          description={`The changes to this ${noun} have not been saved.`}
          cancelLabel="Keep editing"
          confirmLabel="Discard"
          onConfirm={onClose}
        />
      </DialogContent>
    </Dialog>
  );
}
