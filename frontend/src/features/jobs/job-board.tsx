import { useMemo } from "react";
import { Board, BoardPlaceholder } from "@/components/board";
import { LoadFailure } from "@/components/load-failure";
import { StatusBadge } from "@/components/status-badge";
import { useJobApplications } from "@/lib/queries";
import type { JobApplication } from "@/lib/records";
import { applyJobSettings, type JobSettings } from "@/lib/view-settings";
import { APPLICATION_STATUSES, isActiveApplicationStatus } from "@/lib/vocabulary";

/** The jobs board: one column per status (active ones only while
 * activeOnly is on) holding the visible applications. */
export function JobBoard({
  settings,
  onCardClick,
}: {
  settings: JobSettings;
  onCardClick: (a: JobApplication) => void;
}) {
  const apps = useJobApplications();
  const visible = useMemo(() => applyJobSettings(apps.data ?? [], settings), [apps.data, settings]);

  if (apps.isError) {
    return (
      <div className="p-8">
        <LoadFailure title="Failed to load job applications" error={apps.error} />
      </div>
    );
  }
  if (apps.isPending) return <BoardPlaceholder />;

  const statuses = APPLICATION_STATUSES.filter((s) => !settings.activeOnly || isActiveApplicationStatus(s));
  return (
    <Board
      kind="application"
      columns={statuses.map((status) => ({ status, items: visible.filter((a) => a.status === status) }))}
      renderCard={(a) => (
        <button
          key={a.id}
          type="button"
          onClick={() => onCardClick(a)}
          className="flex cursor-pointer flex-col gap-1 rounded-md border bg-background p-3 text-left text-sm outline-none hover:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50"
        >
          <span className="truncate font-medium">{a.company_name}</span>
          <span className="truncate text-muted-foreground">{a.position}</span>
          <StatusBadge status={a.status} kind="application" />
        </button>
      )}
    />
  );
}
