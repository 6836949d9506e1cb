import { PencilIcon } from "lucide-react";
import { useMemo, useState, type ReactNode } from "react";
import { LoadFailure } from "@/components/load-failure";
import { NameWithNoReply, NoReplyContext, useApplicationsWithoutReply } from "@/components/no-reply";
import { DueDateBadge, StatusAgeBadge } from "@/components/status-badge";
import {
  DataTable,
  Dash,
  EllipsisCell,
  StatusSummary,
  TableEmptyState,
  TablePlaceholder,
  TableSearch,
  useSearchFilter,
} from "@/components/table";
import { text } from "@/lib/nullable";
import { useJobApplications } from "@/lib/queries";
import { applicationIndex } from "@/lib/record-search";
import type { JobApplication } from "@/lib/records";
import { visibleApplications, type JobSettings } from "@/lib/view-settings";
import { APPLICATION_STATUSES } from "@/lib/vocabulary";
import { JOB_TABLE_COLUMNS } from "./job-columns";
import { PlatformBadge } from "./platform-badge";

function cells(a: JobApplication): ReactNode {
  const platform = text(a.source_platform);
  const city = text(a.city);
  const locationType = text(a.location_type);
  const priority = text(a.priority);
  const next = text(a.next_action_date);
  return (
    <>
      <NameWithNoReply id={a.id}>
        <EllipsisCell text={a.company_name} tooltip className="font-medium" />
      </NameWithNoReply>
      <EllipsisCell text={a.position} tooltip />
      <span className="min-w-0">{platform === "" ? <Dash /> : <PlatformBadge platform={platform} />}</span>
      {city === "" ? <Dash /> : <EllipsisCell text={city} />}
      {locationType === "" ? <Dash /> : <EllipsisCell text={locationType} />}
      <span className="min-w-0">
        <StatusAgeBadge status={a.status} lastUpdate={text(a.last_update_date)} kind="application" />
      </span>
      <EllipsisCell text={a.applied_date} />
      {priority === "" ? <Dash /> : <EllipsisCell text={priority} />}
      <span className="min-w-0">{next === "" ? <Dash /> : <DueDateBadge date={next} className="max-w-full" />}</span>
      <PencilIcon className="size-3.5 text-muted-foreground" aria-hidden="true" />
    </>
  );
}

/** The jobs table: heading and search field, status summary, then the visible applications
 * one row each, below the add row. */
export function JobTable({
  settings,
  onRowClick,
  addRow,
}: {
  settings: JobSettings;
  onRowClick: (a: JobApplication) => void;
  /** The application add row, drawn right below the header row. */
  addRow?: ReactNode;
}) {
  const apps = useJobApplications();
  const filtered = useMemo(() => visibleApplications(apps.data ?? [], settings), [apps.data, settings]);
  // Starts empty whenever the table is shown.
  const [query, setQuery] = useState("");
  const visible = useSearchFilter(apps.data, filtered, query, applicationIndex);
  const noReply = useApplicationsWithoutReply(apps.data);

  if (apps.isError) {
    return (
      <div className="mx-auto w-full max-w-[100rem] p-8">
        <LoadFailure title="Failed to load job applications" error={apps.error} />
      </div>
    );
  }
  if (apps.isPending) return <TablePlaceholder />;

  return (
    <div className="mx-auto flex w-full max-w-[100rem] flex-col p-8">
      <div className="flex flex-wrap items-center gap-3">
        <h1 className="text-2xl font-semibold">Korvalo</h1>
        <TableSearch value={query} onChange={setQuery} placeholder="Search applications…" />
      </div>
      <div className="mt-2 mb-4">
        <StatusSummary statuses={APPLICATION_STATUSES} visible={visible} />
      </div>
      <NoReplyContext value={noReply}>
      <DataTable
        columns={JOB_TABLE_COLUMNS}
        rows={visible}
        rowKey={(a) => a.id}
        rowName={(a) => `Edit ${a.company_name} — ${a.position}`}
        rowHint="Click to edit"
        renderCells={cells}
        onRowClick={onRowClick}
        addRow={addRow}
        label="Job applications"
        empty={
          apps.data.length === 0 ? (
            <TableEmptyState
              title="No applications yet"
              description="Add your first job application above to start tracking your pipeline."
            />
          ) : (
            <TableEmptyState title="No matches" description="No applications match the current filter." />
          )
        }
      />
      </NoReplyContext>
    </div>
  );
}
