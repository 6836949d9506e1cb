import { GripVerticalIcon } from "lucide-react";
import { useMemo } from "react";
import { Board, BoardPlaceholder, type BoardSpec } from "@/components/board";
import { LoadFailure } from "@/components/load-failure";
import { DueDateBadge, StatusBadge, solidStatusClasses } from "@/components/status-badge";
import { text } from "@/lib/nullable";
import { useLeads, useUpdateLead } from "@/lib/queries";
import { leadInput, type Lead } from "@/lib/records";
import { applyLeadSettings } from "@/lib/view-settings";
import { LEAD_STATUSES, isActiveLeadStatus } from "@/lib/vocabulary";

// Full class names, so the stylesheet build sees every one: the left edge in
// the status tint, the background the tint at 10 % (15 % in the dark theme).
// "Lost" has no tint of its own and uses the destructive colour.
const CARD_TINT: Record<string, string> = {
  Scraped: "border-l-lead-status-scraped bg-lead-status-scraped/10 dark:bg-lead-status-scraped/15",
  Contacted: "border-l-lead-status-contacted bg-lead-status-contacted/10 dark:bg-lead-status-contacted/15",
  Interested: "border-l-lead-status-interested bg-lead-status-interested/10 dark:bg-lead-status-interested/15",
  "Proposal Sent":
    "border-l-lead-status-proposal-sent bg-lead-status-proposal-sent/10 dark:bg-lead-status-proposal-sent/15",
  Won: "border-l-lead-status-won bg-lead-status-won/10 dark:bg-lead-status-won/15",
  Lost: "border-l-destructive bg-destructive/10 dark:bg-destructive/15",
};

const RING: Record<string, string> = {
  Scraped: "ring-lead-status-scraped",
  Contacted: "ring-lead-status-contacted",
  Interested: "ring-lead-status-interested",
  "Proposal Sent": "ring-lead-status-proposal-sent",
  Won: "ring-lead-status-won",
  Lost: "ring-destructive",
};

const known = (table: Record<string, string>, status: string) =>
  Object.hasOwn(table, status) ? table[status] : undefined;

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
      </span>
    </>
  );
}

const specFor = (statuses: readonly string[]): BoardSpec<Lead> => ({
  statuses,
  id: (l) => l.id,
  status: (l) => l.status,
  name: (l) => l.business_name,
  headClasses: (s) => solidStatusClasses(s, "lead"),
  cardClasses: (s) => known(CARD_TINT, s) ?? "bg-card",
  ringClasses: (s) => known(RING, s) ?? "ring-border",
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
