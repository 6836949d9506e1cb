import { PencilIcon } from "lucide-react";
import { useMemo, useState, type ReactNode } from "react";
import { LoadFailure } from "@/components/load-failure";
import { NameWithNoReply, NoReplyContext, useLeadsWithoutReply } from "@/components/no-reply";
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
import { OptionSelect } from "@/components/option-select";
import { text } from "@/lib/nullable";
import { useLeads } from "@/lib/queries";
import { leadIndex } from "@/lib/record-search";
import type { Lead } from "@/lib/records";
import {
  INITIAL_LEAD_TABLE_SETTINGS,
  LEAD_SORT_OPTIONS,
  LEAD_STATUS_FILTER_OPTIONS,
  isLeadSortBy,
  isLeadStatusFilter,
  type LeadTableSettings,
  visibleLeads,
} from "@/lib/view-settings";
import { LEAD_STATUSES } from "@/lib/vocabulary";
import { ImportButton } from "./import-button";
import { ImportProgressPanel } from "./import-progress";
import { LEAD_TABLE_COLUMNS } from "./lead-columns";

const optionalCell = (value: string) => (value === "" ? <Dash /> : <EllipsisCell text={value} tooltip />);

function cells(l: Lead): ReactNode {
  const next = text(l.next_follow_up_date);
  return (
    <>
      <NameWithNoReply id={l.id}>
        <EllipsisCell text={l.business_name} tooltip className="font-medium" />
      </NameWithNoReply>
      {optionalCell(text(l.category))}
      <span className="min-w-0">
        <StatusAgeBadge status={l.status} lastUpdate={text(l.last_update_date)} kind="lead" />
      </span>
      {optionalCell(text(l.location))}
      {optionalCell(text(l.contact_handle))}
      <span className="min-w-0">{next === "" ? <Dash /> : <DueDateBadge date={next} className="max-w-full" />}</span>
      <PencilIcon className="size-3.5 text-muted-foreground" aria-hidden="true" />
    </>
  );
}

function TitleRow({
  settings,
  onSettings,
  query,
  onQuery,
}: {
  settings: LeadTableSettings;
  onSettings: (patch: Partial<LeadTableSettings>) => void;
  query: string;
  onQuery: (q: string) => void;
}) {
  return (
    <div className="flex flex-wrap items-center gap-3">
      <h1 className="text-2xl font-semibold">Leads</h1>
      <div className="mr-auto">
        <TableSearch value={query} onChange={onQuery} placeholder="Search leads…" />
      </div>
      <OptionSelect
        label="sort by"
        className="w-48"
        value={settings.sortBy}
        options={LEAD_SORT_OPTIONS}
        isValue={isLeadSortBy}
        onChange={(sortBy) => onSettings({ sortBy })}
      />
      <OptionSelect
        label="filter by status"
        className="w-40"
        value={settings.statusFilter}
        options={LEAD_STATUS_FILTER_OPTIONS}
        isValue={isLeadStatusFilter}
        onChange={(statusFilter) => onSettings({ statusFilter })}
      />
      <ImportButton />
    </div>
  );
}

/** The leads table: title row with its search field, sort, status filter
 * and import button, the import's progress while one runs, the status summary, then
 * the add row and one row per visible lead. The search, sort and filter live
 * here, so they start afresh whenever the table is shown. */
export function LeadTable({
  activeOnly,
  onRowClick,
  addRow,
}: {
  activeOnly: boolean;
  onRowClick: (l: Lead) => void;
  /** The lead add row, drawn right below the header row. */
  addRow?: ReactNode;
}) {
  const leads = useLeads();
  const [settings, setSettings] = useState<LeadTableSettings>(INITIAL_LEAD_TABLE_SETTINGS);
  const filtered = useMemo(
    () => visibleLeads(leads.data ?? [], activeOnly, settings),
    [leads.data, activeOnly, settings],
  );
  const [query, setQuery] = useState("");
  const visible = useSearchFilter(leads.data, filtered, query, leadIndex);
  const noReply = useLeadsWithoutReply(leads.data);

  if (leads.isError) {
    return (
      <div className="mx-auto w-full max-w-[100rem] p-8">
        <LoadFailure title="Failed to load leads" error={leads.error} />
      </div>
    );
  }
  if (leads.isPending) return <TablePlaceholder />;

  return (
    <div className="mx-auto flex w-full max-w-[100rem] flex-col p-8">
      <TitleRow
        settings={settings}
        onSettings={(patch) => setSettings((s) => ({ ...s, ...patch }))}
        query={query}
        onQuery={setQuery}
      />
      <div className="mt-2 empty:hidden">
        <ImportProgressPanel />
      </div>
      <div className="mt-2 mb-4">
        <StatusSummary statuses={LEAD_STATUSES} visible={visible} />
      </div>
      <NoReplyContext value={noReply}>
      <DataTable
        label="Leads"
        columns={LEAD_TABLE_COLUMNS}
        rows={visible}
        rowKey={(l) => l.id}
        rowName={(l) => `Edit ${l.business_name}`}
        rowHint="Click to edit"
        renderCells={cells}
        onRowClick={onRowClick}
        addRow={addRow}
        empty={
          leads.data.length === 0 ? (
            <TableEmptyState
              title="No leads yet"
              description="Add one above or import a CSV to start building your pipeline."
            />
          ) : (
            <TableEmptyState title="No matches" description="No leads match the current filter." />
          )
        }
      />
      </NoReplyContext>
    </div>
  );
}
