import { DatabaseBackupIcon, RotateCcwIcon } from "lucide-react";
import { useState } from "react";
import { toast } from "sonner";
import { BusyButton } from "@/components/busy-button";
import { ConfirmDialog } from "@/components/confirm-dialog";
import { InlineError } from "@/components/inline-error";
import { LoadFailure } from "@/components/load-failure";
import { useReturnFocus } from "@/components/return-focus";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Skeleton } from "@/components/ui/skeleton";
import { backupDateLabel, countsLabel, reasonLabel, sizeLabel, type Backup } from "@/lib/backups";
import { useBackups, useCreateBackup, useRestoreBackup } from "@/lib/queries";

function BackupRow({ backup, onRestore }: { backup: Backup; onRestore: (b: Backup) => void }) {
  const unreadable = backup.reason === "unreadable";
  return (
    <li data-slot="backup-row" className="flex items-center gap-3 border-b py-2 last:border-b-0">
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-baseline gap-x-2 text-sm">
          <span className="font-medium">{backupDateLabel(backup.created_at)}</span>
          <span className={unreadable ? "text-destructive" : "text-muted-foreground"}>{reasonLabel(backup.reason)}</span>
        </div>
        <div className="truncate text-xs text-muted-foreground" title={backup.name}>
          {unreadable ? backup.name : countsLabel(backup)} · {sizeLabel(backup.size)}
        </div>
      </div>
      {!unreadable && (
        <Button variant="outline" size="sm" onClick={() => onRestore(backup)}>
          <RotateCcwIcon aria-hidden="true" />
          Restore
        </Button>
      )}
    </li>
  );
}

/** The snapshots of the database: the list (newest first), "Back up now",
 * and a confirmed restore on each row. A restore refetches every cached list. */
export function BackupsDialog({ open, onOpenChange }: { open: boolean; onOpenChange: (open: boolean) => void }) {
  const backups = useBackups(open);
  const create = useCreateBackup();
  const restore = useRestoreBackup();
  const [confirming, setConfirming] = useState<Backup | null>(null);
  const focus = useReturnFocus();

  const startRestore = (b: Backup) => {
    restore.reset();
    setConfirming(b);
  };
  const confirmRestore = () => {
    if (!confirming || restore.isPending) return;
    const label = backupDateLabel(confirming.created_at);
    restore.mutate(confirming.name, {
      onSuccess: () => {
        setConfirming(null);
        toast.success(`Restored the backup of ${label}`);
      },
    });
  };

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent data-slot="backups-dialog" className="sm:max-w-xl" {...focus}>
        <DialogHeader>
          <DialogTitle>Backups</DialogTitle>
          <DialogDescription>Copies of your data, kept beside it in the folder “backups”.</DialogDescription>
        </DialogHeader>
        <div className="flex items-center gap-3">
          <BusyButton
            busy={create.isPending}
            busyLabel="Backing up…"
            onClick={() => {
              if (!create.isPending) create.mutate();
            }}
          >
            <DatabaseBackupIcon aria-hidden="true" />
            Back up now
          </BusyButton>
        </div>
        <InlineError error={create.error} />
        <div className="min-h-0 flex-1 overflow-y-auto">
          {backups.isPending ? (
            <div className="flex flex-col gap-2" aria-hidden="true">
              {[0, 1, 2].map((i) => (
                <Skeleton key={i} className="h-10 w-full" />
              ))}
            </div>
          ) : backups.isError ? (
            <LoadFailure title="Failed to load backups" error={backups.error} />
          ) : backups.data.length === 0 ? (
            <p data-slot="backups-empty" className="py-6 text-center text-sm text-muted-foreground">
              No backups yet. Korvalo makes one every day you use it.
            </p>
          ) : (
            <ul aria-label="Backups">
              {backups.data.map((b) => (
                <BackupRow key={b.name} backup={b} onRestore={startRestore} />
              ))}
            </ul>
          )}
        </div>
        <ConfirmDialog
          open={confirming !== null}
          onOpenChange={(o) => {
            if (!o && !restore.isPending) setConfirming(null);
          }}
          title={confirming ? `Restore the backup of ${backupDateLabel(confirming.created_at)}?` : ""}
          description="Your current data is saved as a backup first."
          confirmLabel="Restore"
          busy={restore.isPending}
          busyLabel="Restoring…"
          error={restore.error}
          onConfirm={confirmRestore}
        />
      </DialogContent>
    </Dialog>
  );
}
