import { GripVerticalIcon } from "lucide-react";
import { useCallback, useMemo } from "react";
import { Board, BoardPlaceholder, type BoardSpec } from "@/components/board";
import { LoadFailure } from "@/components/load-failure";
import { NoReplyBadge, NoReplyContext, useLeadsWithoutReply } from "@/components/no-reply";
import { DueDateBadge, StatusBadge } from "@/components/status-badge";
import { LEAD_PALETTE } from "@/lib/lead-palette";
import { text } from "@/lib/nullable";
import { useLeads, useUpdateLead } from "@/lib/queries";
import { leadInput, type Lead } from "@/lib/records";
import { INITIAL_LEAD_TABLE_SETTINGS, visibleLeads } from "@/lib/view-settings";
import { LEAD_STATUSES, isActiveLeadStatus } from "@/lib/vocabulary";

function LeadCard({ l }: { l: Lead }) {
  const next = text(l.next_follow_up_date);
  return (
    <>
      <span className="flex items-center gap-2">
        <span className="min-w-0 flex-1 truncate font-medium">{l.business_name}</span>
        <GripVerticalIcon className="size-4 shrink-0 text-muted-foreground" aria-hidden="true" />
      </span>
      <span className="truncate text-muted-foreground">{text(l.category) || "—"}</span>
      <span className="flex flex-wrap gap-1">
        <StatusBadge status={l.status} kind="lead" />
        {next !== "" && <DueDateBadge date={next} />}
        <NoReplyBadge id={l.id} />
      </span>
    </>
  );
}

const specFor = (statuses: readonly string[]): BoardSpec<Lead> => ({
  statuses,
  id: (l) => l.id,
  status: (l) => l.status,
  name: (l) => l.business_name,
  palette: LEAD_PALETTE,
  renderCard: (l) => <LeadCard l={l} />,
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
  const { mutateAsync } = useUpdateLead();
  const onMove = useCallback(
    (l: Lead, status: string) => mutateAsync({ id: l.id, input: { ...leadInput(l), Status: status } }),
    [mutateAsync],
  );
  const visible = useMemo(() => visibleLeads(leads.data ?? [], activeOnly, INITIAL_LEAD_TABLE_SETTINGS), [leads.data, activeOnly]);
  const noReply = useLeadsWithoutReply(leads.data);

  if (leads.isError) {
    return (
      <div className="p-8">
        <LoadFailure title="Failed to load leads" error={leads.error} />
      </div>
    );
  }
  if (leads.isPending) return <BoardPlaceholder />;

  return (
    <NoReplyContext value={noReply}>
      <Board
        spec={activeOnly ? ACTIVE_COLUMNS : ALL_COLUMNS}
        items={visible}
        onCardClick={onCardClick}
        onMove={onMove}
        tip={{ dismissed: tipDismissed, onDismiss: onDismissTip }}
      />
    </NoReplyContext>
  );
}
