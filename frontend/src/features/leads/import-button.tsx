import { UploadIcon } from "lucide-react";
import { BusyButton } from "@/components/busy-button";
import { useImportLeads } from "@/lib/queries";

/** "Import CSV": runs the backend's import, which picks the file and
 * reports the outcome in its own message boxes. The page shows only that it
 * is busy; the list is refetched after a success, and a failure (a
 * cancelled picker included) is dropped. */
export function ImportButton() {
  const importCall = useImportLeads();
  return (
    <BusyButton
      variant="outline"
      size="sm"
      busy={importCall.isPending}
      busyLabel="Importing…"
      onClick={() => {
        if (!importCall.isPending) importCall.mutate();
      }}
    >
      <UploadIcon aria-hidden="true" />
      Import CSV
    </BusyButton>
  );
}
