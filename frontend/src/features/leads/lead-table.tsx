import { useMemo } from "react";
import { TablePlaceholder } from "@/components/table";
import { LoadFailure } from "@/components/load-failure";
import { StatusBadge } from "@/components/status-badge";
import { text } from "@/lib/nullable";
import { useLeads } from "@/lib/queries";
import type { Lead } from "@/lib/records";
import { applyLeadSettings } from "@/lib/view-settings";

/** The leads table: one row per visible lead. */
export function LeadTable({ activeOnly, onRowClick }: { activeOnly: boolean; onRowClick: (l: Lead) => void }) {
  const leads = useLeads();
  const visible = useMemo(() => applyLeadSettings(leads.data ?? [], activeOnly), [leads.data, activeOnly]);

  if (leads.isError) {
    return (
      <div className="mx-auto w-full max-w-[100rem] p-8">
        <LoadFailure title="Failed to load leads" error={leads.error} />
      </div>
    );
  }
  if (leads.isPending) return <TablePlaceholder />;

  return (
    <div className="mx-auto flex w-full max-w-[100rem] flex-col gap-4 p-8">
      <h1 className="text-2xl font-semibold">Leads</h1>
      <div className="max-h-[70vh] overflow-auto rounded-lg border">
        {visible.length === 0 ? (
          <div className="py-10 text-center">
            <p className="font-medium">{leads.data.length === 0 ? "No leads yet" : "No matches"}</p>
            <p className="text-sm text-muted-foreground">
              {leads.data.length === 0
                ? "Add one above or import a CSV to start building your pipeline."
                : "No leads match the current filter."}
            </p>
          </div>
        ) : (
          visible.map((l) => (
            <button
              key={l.id}
              type="button"
              onClick={() => onRowClick(l)}
              className="flex h-9 w-full cursor-pointer items-center gap-4 border-b px-4 text-left text-sm outline-none hover:bg-accent focus-visible:bg-accent focus-visible:ring-[3px] focus-visible:ring-ring/50 focus-visible:ring-inset"
            >
              <span className="w-48 truncate font-medium">{l.business_name}</span>
              <span className="flex-1 truncate text-muted-foreground">{text(l.category)}</span>
              <StatusBadge status={l.status} kind="lead" />
            </button>
          ))
        )}
      </div>
    </div>
  );
}
