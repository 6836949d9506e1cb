import { useMemo } from "react";
import { Board, BoardPlaceholder } from "@/components/board";
import { LoadFailure } from "@/components/load-failure";
import { StatusBadge } from "@/components/status-badge";
import { text } from "@/lib/nullable";
import { useLeads } from "@/lib/queries";
import type { Lead } from "@/lib/records";
import { applyLeadSettings } from "@/lib/view-settings";
import { LEAD_STATUSES, isActiveLeadStatus } from "@/lib/vocabulary";

/** The leads board: one column per lead status (active ones only while
 * activeOnly is on). */
export function LeadBoard({ activeOnly, onCardClick }: { activeOnly: boolean; onCardClick: (l: Lead) => void }) {
  const leads = useLeads();
  const visible = useMemo(() => applyLeadSettings(leads.data ?? [], activeOnly), [leads.data, activeOnly]);

  if (leads.isError) {
    return (
      <div className="p-8">
        <LoadFailure title="Failed to load leads" error={leads.error} />
      </div>
    );
  }
  if (leads.isPending) return <BoardPlaceholder />;

  const statuses = LEAD_STATUSES.filter((s) => !activeOnly || isActiveLeadStatus(s));
  return (
    <Board
      kind="lead"
      columns={statuses.map((status) => ({ status, items: visible.filter((l) => l.status === status) }))}
      renderCard={(l) => (
        <button
          key={l.id}
          type="button"
          onClick={() => onCardClick(l)}
          className="flex cursor-pointer flex-col gap-1 rounded-md border bg-background p-3 text-left text-sm outline-none hover:border-ring focus-visible:ring-[3px] focus-visible:ring-ring/50"
        >
          <span className="truncate font-medium">{l.business_name}</span>
          <span className="truncate text-muted-foreground">{text(l.category)}</span>
          <StatusBadge status={l.status} kind="lead" />
        </button>
      )}
    />
  );
}
