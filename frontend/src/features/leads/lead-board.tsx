import { useMemo } from "react";
import { Board, BoardPlaceholder, type BoardSpec } from "@/components/board";
import { LoadFailure } from "@/components/load-failure";
import { StatusBadge, solidStatusClasses } from "@/components/status-badge";
import { text } from "@/lib/nullable";
import { useLeads, useUpdateLead } from "@/lib/queries";
import { leadInput, type Lead } from "@/lib/records";
import { applyLeadSettings } from "@/lib/view-settings";
import { LEAD_STATUSES, isActiveLeadStatus } from "@/lib/vocabulary";

const specFor = (statuses: readonly string[]): BoardSpec<Lead> => ({
  statuses,
  id: (l) => l.id,
  status: (l) => l.status,
  name: (l) => l.business_name,
  headClasses: (s) => solidStatusClasses(s, "lead"),
  cardClasses: () => "bg-card",
  ringClasses: () => "ring-border",
  renderCard: (l) => (
    <>
      <span className="truncate font-medium">{l.business_name}</span>
      <span className="truncate text-muted-foreground">{text(l.category)}</span>
      <StatusBadge status={l.status} kind="lead" />
    </>
  ),
});

const ALL_COLUMNS = specFor(LEAD_STATUSES);
const ACTIVE_COLUMNS = specFor(LEAD_STATUSES.filter(isActiveLeadStatus));

/** The leads board: one column per lead status (active ones only while
 * activeOnly is on). */
export function LeadBoard({
  activeOnly,
  onCardClick,
  tipDismissed,
  onDismissTip,
}: {
  activeOnly: boolean;
  onCardClick: (l: Lead) => void;
  tipDismissed: boolean;
  onDismissTip: () => void;
}) {
  const leads = useLeads();
  const update = useUpdateLead();
  const visible = useMemo(() => applyLeadSettings(leads.data ?? [], activeOnly), [leads.data, activeOnly]);

  if (leads.isError) {
    return (
      <div className="p-8">
        <LoadFailure title="Failed to load leads" error={leads.error} />
      </div>
    );
  }
  if (leads.isPending) return <BoardPlaceholder />;

  return (
    <Board
      spec={activeOnly ? ACTIVE_COLUMNS : ALL_COLUMNS}
      items={visible}
      onCardClick={onCardClick}
      onMove={(l, status) => update.mutateAsync({ id: l.id, input: { ...leadInput(l), Status: status } })}
      tip={{ text: "Tip: drag cards between columns to update status.", dismissed: tipDismissed, onDismiss: onDismissTip }}
    />
  );
}
