import { GripVerticalIcon, MapPinIcon } from "lucide-react";
import { useCallback, useMemo } from "react";
import { Board, BoardPlaceholder, type BoardSpec } from "@/components/board";
import { LoadFailure } from "@/components/load-failure";
import { NoReplyBadge, NoReplyContext, useApplicationsWithoutReply } from "@/components/no-reply";
import { DueDateBadge, StatusBadge } from "@/components/status-badge";
import { Badge } from "@/components/ui/badge";
import { APPLICATION_PALETTE } from "@/lib/application-palette";
import { text } from "@/lib/nullable";
import { useJobApplications, useUpdateJobApplication } from "@/lib/queries";
import { applicationInput, type JobApplication } from "@/lib/records";
import { visibleApplications, type JobSettings } from "@/lib/view-settings";
import { APPLICATION_STATUSES, isActiveApplicationStatus } from "@/lib/vocabulary";

function JobCard({ a }: { a: JobApplication }) {
  const priority = text(a.priority);
  const city = text(a.city);
  const next = text(a.next_action_date);
  return (
    <>
      <span className="flex items-center gap-2">
        <span className="min-w-0 flex-1 truncate font-medium">{a.company_name}</span>
        <GripVerticalIcon className="size-4 shrink-0 text-muted-foreground" aria-hidden="true" />
      </span>
      <span className="truncate text-muted-foreground">{a.position}</span>
      <span className="flex flex-wrap gap-1">
        <StatusBadge status={a.status} kind="application" />
        {priority !== "" && (
          <Badge variant="outline" className="rounded-md">
            {priority}
          </Badge>
        )}
        {city !== "" && (
          <Badge variant="outline" className="max-w-24 rounded-md">
            <MapPinIcon aria-hidden="true" />
            <span className="min-w-0 truncate">{city}</span>
          </Badge>
        )}
        {next !== "" && <DueDateBadge date={next} />}
        <NoReplyBadge id={a.id} />
      </span>
    </>
  );
}

const specFor = (statuses: readonly string[]): BoardSpec<JobApplication> => ({
  statuses,
  id: (a) => a.id,
  status: (a) => a.status,
  name: (a) => `${a.company_name} — ${a.position}`,
  palette: APPLICATION_PALETTE,
  renderCard: (a) => <JobCard a={a} />,
});

const ALL_COLUMNS = specFor(APPLICATION_STATUSES);
const ACTIVE_COLUMNS = specFor(APPLICATION_STATUSES.filter(isActiveApplicationStatus));

/** The jobs board: one column per status (active ones only while
 * activeOnly is on) holding the visible applications. */
export function JobBoard({
  settings,
  onCardClick,
  tipDismissed,
  onDismissTip,
}: {
  settings: JobSettings;
  onCardClick: (a: JobApplication) => void;
  tipDismissed: boolean;
  onDismissTip: () => void;
}) {
  const apps = useJobApplications();
  const { mutateAsync } = useUpdateJobApplication();
  const onMove = useCallback(
    (a: JobApplication, status: string) => mutateAsync({ id: a.id, input: { ...applicationInput(a), Status: status } }),
    [mutateAsync],
  );
  const visible = useMemo(() => visibleApplications(apps.data ?? [], settings), [apps.data, settings]);
  const noReply = useApplicationsWithoutReply(apps.data);

  if (apps.isError) {
    return (
      <div className="p-8">
        <LoadFailure title="Failed to load job applications" error={apps.error} />
      </div>
    );
  }
  if (apps.isPending) return <BoardPlaceholder />;

  return (
    <NoReplyContext value={noReply}>
      <Board
        spec={settings.activeOnly ? ACTIVE_COLUMNS : ALL_COLUMNS}
        items={visible}
        onCardClick={onCardClick}
        onMove={onMove}
        tip={{ dismissed: tipDismissed, onDismiss: onDismissTip }}
      />
    </NoReplyContext>
  );
}
