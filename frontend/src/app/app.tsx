import { Toaster } from "@/components/ui/sonner";
import { TooltipProvider } from "@/components/ui/tooltip";
import { ApplicationAddRow } from "@/features/jobs/application-add-row";
import { ApplicationDialog } from "@/features/jobs/application-dialog";
import { JobBoard } from "@/features/jobs/job-board";
import { JobDashboard } from "@/features/jobs/job-dashboard";
import { JobTable } from "@/features/jobs/job-table";
import { LeadAddRow } from "@/features/leads/lead-add-row";
import { LeadBoard } from "@/features/leads/lead-board";
import { LeadDashboard } from "@/features/leads/lead-dashboard";
import { LeadDialog } from "@/features/leads/lead-dialog";
import { LeadTable } from "@/features/leads/lead-table";
import { useCallback, useLayoutEffect, useState } from "react";
import { markLive, readEarlyChoices } from "@/lib/early";
import { PREF_KEYS, writeHintDismissed, type Prefs } from "@/lib/prefs";
import { useExportLeads, useExportToCSV } from "@/lib/queries";
import { ViewErrorBoundary } from "./error-boundary";
import { HeaderBar } from "./header-bar";
import { Sidebar, type FooterActions } from "./sidebar";
import { UiStateProvider, useUiState } from "./ui-state";
import { useSidebar } from "./use-sidebar";
import { useTheme } from "./use-theme";

/** A tip's dismissal: read once at page load, stored at once and for good. */
function useTipDismissed(initial: boolean, key: Parameters<typeof writeHintDismissed>[1]) {
  const [dismissed, setDismissed] = useState(initial);
  const dismiss = useCallback(() => {
    writeHintDismissed(window.localStorage, key);
    setDismissed(true);
  }, [key]);
  return [dismissed, dismiss] as const;
}

// Held by the frame, so a dismissed tip stays away when the section changes.
interface Tips {
  jobTipDismissed: boolean;
  dismissJobTip: () => void;
  leadTipDismissed: boolean;
  dismissLeadTip: () => void;
}

function SectionView({ tips }: { tips: Tips }) {
  const ui = useUiState();
  switch (ui.section) {
    case "job-dashboard":
      return <JobDashboard onItemClick={ui.setOpenApplication} />;
    case "job-kanban":
      return (
        <JobBoard
          settings={ui.jobSettings}
          onCardClick={ui.setOpenApplication}
          tipDismissed={tips.jobTipDismissed}
          onDismissTip={tips.dismissJobTip}
        />
      );
    case "job-table":
      return (
        <JobTable settings={ui.jobSettings} onRowClick={ui.setOpenApplication} addRow={<ApplicationAddRow />} />
      );
    case "lead-dashboard":
      return <LeadDashboard />;
    case "lead-kanban":
      return (
        <LeadBoard
          activeOnly={ui.leadActiveOnly}
          onCardClick={ui.setOpenLead}
          tipDismissed={tips.leadTipDismissed}
          onDismissTip={tips.dismissLeadTip}
        />
      );
    case "lead-table":
      return <LeadTable activeOnly={ui.leadActiveOnly} onRowClick={ui.setOpenLead} addRow={<LeadAddRow />} />;
  }
}

function Frame({ prefs }: { prefs: Prefs }) {
  const ui = useUiState();
  // A toggle made on the frame after the preferences were read wins.
  const [early] = useState(readEarlyChoices);
  useLayoutEffect(markLive, []);
  const sidebar = useSidebar(early.sidebarOpen ?? prefs.sidebarOpen);
  const { theme, toggle: toggleTheme } = useTheme();
  const [jobTipDismissed, dismissJobTip] = useTipDismissed(prefs.kanbanHintDismissed, PREF_KEYS.kanbanHintDismissed);
  const [leadTipDismissed, dismissLeadTip] = useTipDismissed(
    prefs.leadKanbanHintDismissed,
    PREF_KEYS.leadKanbanHintDismissed,
  );
  // The backend reports an export's outcome in its own message boxes; the
  // page only shows that it is busy and drops the result and any error.
  const exportCall = useExportToCSV();
  const exportLeadsCall = useExportLeads();
  const footer: FooterActions = {
    theme,
    onToggleTheme: toggleTheme,
    exporting: exportCall.isPending,
    onExport: () => {
      if (!exportCall.isPending) exportCall.mutate();
    },
    exportingLeads: exportLeadsCall.isPending,
    onExportLeads: () => {
      if (!exportLeadsCall.isPending) exportLeadsCall.mutate();
    },
  };

  return (
    <TooltipProvider delayDuration={0}>
      <div className="flex min-h-svh w-full">
        <Sidebar open={sidebar.open} section={ui.section} onSelect={ui.setSection} {...footer} />
        <div className="flex min-w-0 flex-1 flex-col">
          <HeaderBar
            section={ui.section}
            onToggleSidebar={sidebar.toggle}
            onSelectSection={ui.setSection}
            sectionsMenuOpen={early.sectionsMenu}
            footer={footer}
            jobSettings={ui.jobSettings}
            onJobSettings={ui.setJobSettings}
            leadActiveOnly={ui.leadActiveOnly}
            onLeadActiveOnly={ui.setLeadActiveOnly}
          />
          <main className="min-w-0 flex-1">
            <ViewErrorBoundary key={ui.section}>
              <SectionView tips={{ jobTipDismissed, dismissJobTip, leadTipDismissed, dismissLeadTip }} />
            </ViewErrorBoundary>
          </main>
        </div>
      </div>
      {ui.openApplication && (
        <ApplicationDialog
          key={ui.openApplication.id}
          application={ui.openApplication}
          onClose={() => ui.setOpenApplication(null)}
        />
      )}
      {ui.openLead && <LeadDialog key={ui.openLead.id} lead={ui.openLead} onClose={() => ui.setOpenLead(null)} />}
      <Toaster theme={theme} />
    </TooltipProvider>
  );
}

export function App({ prefs }: { prefs: Prefs }) {
  return (
    <UiStateProvider>
      <Frame prefs={prefs} />
    </UiStateProvider>
  );
}
