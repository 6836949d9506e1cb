import { BusyButton } from "@/components/busy-button";
import { InlineError } from "@/components/inline-error";
import { Button } from "@/components/ui/button";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
} from "@/components/ui/dialog";
import { useReturnFocus } from "./return-focus";

/** A confirmation over another dialog: a title, a description, the inline
 * error line of the confirmed call above the buttons, "Cancel" (focused) and a
 * destructive confirming button. It closes only through Cancel, Escape or
 * a click outside; the caller closes it after its call. */
export function ConfirmDialog({
  open,
  onOpenChange,
  title,
  description,
  confirmLabel = "Delete",
  cancelLabel = "Cancel",
  busy = false,
  busyLabel = "Deleting…",
  error,
  onConfirm,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  description: string;
  confirmLabel?: string;
  /** The button that keeps things as they are; it has the focus at opening. */
  cancelLabel?: string;
  busy?: boolean;
  busyLabel?: string;
  error?: unknown;
  onConfirm: () => void;
}) {
  const focus = useReturnFocus();
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent showCloseButton={false} className="sm:max-w-md" {...focus}>
        <DialogHeader className="pr-0">
          <DialogTitle className="leading-snug">{title}</DialogTitle>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>
        <InlineError error={error} />
        <DialogFooter>
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            {cancelLabel}
          </Button>
          <BusyButton variant="destructive" busy={busy} busyLabel={busyLabel} onClick={onConfirm}>
            {confirmLabel}
          </BusyButton>
        </DialogFooter>
      </DialogContent>
    </Dialog>
  );
}
