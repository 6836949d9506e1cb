import { useMemo } from "react";
import { TablePlaceholder } from "@/components/table";
import { LoadFailure } from "@/components/load-failure";
import { StatusBadge } from "@/components/status-badge";
import { useJobApplications } from "@/lib/queries";
import type { JobApplication } from "@/lib/records";
import { applyJobSettings, type JobSettings } from "@/lib/view-settings";

/** The jobs table: the visible applications, one row each. */
export function JobTable({
  settings,
  onRowClick,
}: {
  settings: JobSettings;
  onRowClick: (a: JobApplication) => void;
}) {
  const apps = useJobApplications();
  const visible = useMemo(() => applyJobSettings(apps.data ?? [], settings), [apps.data, settings]);

  if (apps.isError) {
    return (
      <div className="mx-auto w-full max-w-[100rem] p-8">
        <LoadFailure title="Failed to load job applications" error={apps.error} />
      </div>
    );
  }
  if (apps.isPending) return <TablePlaceholder />;

  return (
    <div className="mx-auto flex w-full max-w-[100rem] flex-col gap-4 p-8">
      <h1 className="text-2xl font-semibold">Korvalo</h1>
      <div className="max-h-[70vh] overflow-auto rounded-lg border">
        {visible.length === 0 ? (
          <div className="py-10 text-center">
            <p className="font-medium">{apps.data.length === 0 ? "No applications yet" : "No matches"}</p>
            <p className="text-sm text-muted-foreground">
              {apps.data.length === 0
                ? "Add your first job application above to start tracking your pipeline."
                : "No applications match the current filter."}
            </p>
          </div>
        ) : (
          visible.map((a) => (
            <button
              key={a.id}
              type="button"
              aria-label={`Edit ${a.company_name} — ${a.position}`}
              onClick={() => onRowClick(a)}
              className="flex h-9 w-full cursor-pointer items-center gap-4 border-b px-4 text-left text-sm outline-none hover:bg-accent focus-visible:bg-accent focus-visible:ring-[3px] focus-visible:ring-ring/50 focus-visible:ring-inset"
            >
              <span className="w-48 truncate font-medium">{a.company_name}</span>
              <span className="flex-1 truncate">{a.position}</span>
              <StatusBadge status={a.status} kind="application" />
            </button>
          ))
        )}
      </div>
    </div>
  );
}
