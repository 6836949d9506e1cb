import { useState, type ReactNode } from "react";
import { toast } from "sonner";
import { BusyButton } from "@/components/busy-button";
import { ConfirmDialog } from "@/components/confirm-dialog";
import { InlineError } from "@/components/inline-error";
import { useReturnFocus } from "@/components/return-focus";
import { keepDialogForOpenList } from "@/components/suggestion-input";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";

/** The part of a mutation the dialog uses: the call, whether it runs, and
 * its last error. */
export interface DialogCall<V> {
  mutate(variables: V, options?: { onSuccess?: () => void }): void;
  isPending: boolean;
  error: unknown;
}

/** The keys of a record input whose value may be null. */
export type OptionalKey<I> = {
  [K in keyof I]: null extends I[K] ? K : never;
}[keyof I];

/** The form of a record dialog, seeded once from the record as clicked.
 * `setOptional` stores an emptied text as null. */
export function useRecordForm<I extends object>(seed: () => I) {
  const [form, setForm] = useState<I>(seed);
  const set = <K extends keyof I>(key: K, v: I[K]) => setForm((f) => ({ ...f, [key]: v }));
  const setOptional = (key: OptionalKey<I>, v: string) => setForm((f) => ({ ...f, [key]: v === "" ? null : v }));
  return { form, set, setOptional };
}

/** The dialog of one record: a title, its fields, and a footer with Delete
 * on one side and Save with the save's error line on the other. Save sends
 * the form, says "Changes saved" and closes; Delete asks first, then says
 * what it deleted and closes. The focus goes back to what had it when the
 * dialog opened. */
export function RecordDialog<I>({
  id,
  form,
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
    <Dialog open onOpenChange={(open) => !open && onClose()}>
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
      </DialogContent>
    </Dialog>
  );
}
