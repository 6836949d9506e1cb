import { Toaster } from "@/components/ui/sonner";
import { TooltipProvider } from "@/components/ui/tooltip";
import { JobDashboard } from "@/features/jobs/job-dashboard";
import { lazy, Suspense, useCallback, useEffect, useLayoutEffect, useState } from "react";
import { markLive, readEarlyChoices } from "@/lib/early";
import { PREF_KEYS, writeHintDismissed, type Prefs } from "@/lib/prefs";
import { useExportCalendar, useExportLeads, useExportToCSV, useImportLeads } from "@/lib/queries";
import type { CommandId } from "@/lib/record-search";
import { ViewErrorBoundary } from "./error-boundary";
import { HeaderBar } from "./header-bar";
import { Sidebar, type FooterActions } from "./sidebar";
import { SECTIONS, UiStateProvider, useUiState, type Section } from "./ui-state";
import { useSidebar } from "./use-sidebar";
import { SHOW_JOBS_DASHBOARD_EVENT, useDailyReminder } from "./use-daily-reminder";
import { useTheme } from "./use-theme";

// What the start does not draw comes in chunks of its own, fetched when first
// shown: the web process then neither holds nor runs their code (the boards'
// drag and drop, the tables, the record dialogs, the palette's search) until
// they are used.
const ApplicationAddRow = lazy(() =>
  import("@/features/jobs/application-add-row").then((m) => ({ default: m.ApplicationAddRow })),
);
const ApplicationDialog = lazy(() =>
  import("@/features/jobs/application-dialog").then((m) => ({ default: m.ApplicationDialog })),
);
const JobBoard = lazy(() => import("@/features/jobs/job-board").then((m) => ({ default: m.JobBoard })));
const JobTable = lazy(() => import("@/features/jobs/job-table").then((m) => ({ default: m.JobTable })));
const LeadAddRow = lazy(() => import("@/features/leads/lead-add-row").then((m) => ({ default: m.LeadAddRow })));
const LeadBoard = lazy(() => import("@/features/leads/lead-board").then((m) => ({ default: m.LeadBoard })));
const LeadDashboard = lazy(() =>
  import("@/features/leads/lead-dashboard").then((m) => ({ default: m.LeadDashboard })),
);
const LeadDialog = lazy(() => import("@/features/leads/lead-dialog").then((m) => ({ default: m.LeadDialog })));
const LeadTable = lazy(() => import("@/features/leads/lead-table").then((m) => ({ default: m.LeadTable })));
const BackupsDialog = lazy(() => import("./backups-dialog").then((m) => ({ default: m.BackupsDialog })));
const CommandPalette = lazy(() => import("./command-palette").then((m) => ({ default: m.CommandPalette })));

/** True from the first time `open` is: a dialog is built when first opened
 * and then kept, so that it closes as it always did. */
function useOpenedOnce(open: boolean) {
  const [opened, setOpened] = useState(open);
  if (open && !opened) setOpened(true);
  return opened || open;
}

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

function SectionView({ tips, onAddApplication }: { tips: Tips; onAddApplication: () => void }) {
  const ui = useUiState();
  switch (ui.section) {
    case "job-dashboard":
      return (
        <JobDashboard
          onItemClick={ui.setOpenApplication}
          onAddFirst={onAddApplication}
          onImportLeads={() => ui.setSection("lead-table")}
        />
      );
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

/** Focuses the first field matching `selector` once it is drawn (the view
 * may still be loading); gives up after about two seconds. */
function focusWhenShown(selector: string) {
  let frames = 120;
  const attempt = () => {
    const el = document.querySelector<HTMLElement>(selector);
    if (el) el.focus();
    else if (--frames > 0) requestAnimationFrame(attempt);
  };
  requestAnimationFrame(attempt);
}

const isSectionCommand = (id: CommandId): id is Section & CommandId => SECTIONS.some((s) => s === id);

/** Ctrl+N or Cmd+N adds: `add` runs unless a dialog is open. The web
 * view's own meaning (a new window) is prevented. */
function useAddKey(add: () => void) {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key.toLowerCase() !== "n" || !(e.ctrlKey || e.metaKey) || e.altKey || e.shiftKey) return;
      e.preventDefault();
      if (document.querySelector("[role=dialog], [role=alertdialog]")) return;
      add();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [add]);
}

/** Ctrl+K or Cmd+K anywhere opens the palette, unless another dialog is
 * open. */
function usePaletteKey(open: () => void) {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key.toLowerCase() !== "k" || !(e.ctrlKey || e.metaKey) || e.altKey || e.shiftKey) return;
      if (document.querySelector("[role=dialog]:not([data-slot=command-palette]), [role=alertdialog]")) return;
      e.preventDefault();
      open();
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [open]);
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
  const [backupsOpen, setBackupsOpen] = useState(false);
  const exportCalendarCall = useExportCalendar();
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
    onBackups: () => setBackupsOpen(true),
    exportingCalendar: exportCalendarCall.isPending,
    onExportCalendar: () => {
      if (!exportCalendarCall.isPending) exportCalendarCall.mutate();
    },
  };
  const importCall = useImportLeads();
  useDailyReminder();
  const { setSection } = ui;
  useEffect(() => {
    const show = () => setSection("job-dashboard");
    window.addEventListener(SHOW_JOBS_DASHBOARD_EVENT, show);
    return () => window.removeEventListener(SHOW_JOBS_DASHBOARD_EVENT, show);
  }, [setSection]);

  const [paletteOpen, setPaletteOpen] = useState(false);
  const paletteBuilt = useOpenedOnce(paletteOpen);
  const backupsBuilt = useOpenedOnce(backupsOpen);
  const openPalette = useCallback(() => setPaletteOpen(true), []);
  usePaletteKey(openPalette);
  const runCommand = (id: CommandId) => {
    if (isSectionCommand(id)) {
      ui.setSection(id);
      return;
    }
    switch (id) {
      case "new-application":
        ui.setSection("job-table");
        focusWhenShown("[data-slot=add-row] input");
        return;
      case "new-lead":
        ui.setSection("lead-table");
        focusWhenShown("[data-slot=lead-add-row] input");
        return;
      case "import-leads":
        if (!importCall.isPending) importCall.mutate();
        return;
      case "export":
        if (!exportCall.isPending) exportCall.mutate();
        return;
      case "export-calendar":
        if (!exportCalendarCall.isPending) exportCalendarCall.mutate();
        return;
      case "toggle-theme":
        toggleTheme();
        return;
      case "backups":
        setBackupsOpen(true);
        return;
    }
  };

  useAddKey(() => runCommand(ui.section.startsWith("lead-") ? "new-lead" : "new-application"));

  return (
    <TooltipProvider delayDuration={0}>
      <div className="flex min-h-svh w-full">
        <Sidebar open={sidebar.open} section={ui.section} onSelect={ui.setSection} onSearch={openPalette} {...footer} />
        <div className="flex min-w-0 flex-1 flex-col">
          <HeaderBar
            section={ui.section}
            onToggleSidebar={sidebar.toggle}
            onSelectSection={ui.setSection}
            onSearch={openPalette}
            sectionsMenuOpen={early.sectionsMenu}
            footer={footer}
            jobSettings={ui.jobSettings}
            onJobSettings={ui.setJobSettings}
            leadActiveOnly={ui.leadActiveOnly}
            onLeadActiveOnly={ui.setLeadActiveOnly}
          />
          <main className="min-w-0 flex-1">
            <ViewErrorBoundary key={ui.section}>
              <Suspense fallback={null}>
                <SectionView
                  tips={{ jobTipDismissed, dismissJobTip, leadTipDismissed, dismissLeadTip }}
                  onAddApplication={() => runCommand("new-application")}
                />
              </Suspense>
            </ViewErrorBoundary>
          </main>
        </div>
      </div>
      <Suspense fallback={null}>
        {ui.openApplication && (
          <ApplicationDialog
            key={ui.openApplication.id}
            application={ui.openApplication}
            onClose={() => ui.setOpenApplication(null)}
          />
        )}
        {ui.openLead && <LeadDialog key={ui.openLead.id} lead={ui.openLead} onClose={() => ui.setOpenLead(null)} />}
      </Suspense>
      {paletteBuilt && (
        <Suspense fallback={null}>
          <CommandPalette
            open={paletteOpen}
            onOpenChange={setPaletteOpen}
            onOpenApplication={ui.setOpenApplication}
            onOpenLead={ui.setOpenLead}
            onCommand={runCommand}
          />
        </Suspense>
      )}
      {backupsBuilt && (
        <Suspense fallback={null}>
          <BackupsDialog open={backupsOpen} onOpenChange={setBackupsOpen} />
        </Suspense>
      )}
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
