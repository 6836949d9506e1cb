// The page's in-memory interface state: reset at every start, shared by the
// frame and the views.
import { createContext, useContext, useMemo, useState, type ReactNode } from "react";
import { readEarlyChoices } from "@/lib/early";
import type { JobApplication, Lead } from "@/lib/records";
import { INITIAL_JOB_SETTINGS, type JobSettings } from "@/lib/view-settings";

export const SECTIONS = [
  "job-dashboard",
  "job-kanban",
  "job-table",
  "lead-dashboard",
  "lead-kanban",
  "lead-table",
] as const;
export type Section = (typeof SECTIONS)[number];

const isSection = (s: string | null): s is Section => SECTIONS.some((known) => known === s);

/** The jobs dashboard, unless a section was chosen on the frame before the
 * live page took over. */
function initialSection(): Section {
  const early = readEarlyChoices().section;
  return isSection(early) ? early : "job-dashboard";
}

interface UiState {
  section: Section;
  setSection: (s: Section) => void;
  jobSettings: JobSettings;
  setJobSettings: (patch: Partial<JobSettings>) => void;
  leadActiveOnly: boolean;
  setLeadActiveOnly: (on: boolean) => void;
  openApplication: JobApplication | null;
  setOpenApplication: (a: JobApplication | null) => void;
  openLead: Lead | null;
  setOpenLead: (l: Lead | null) => void;
}

const UiStateContext = createContext<UiState | null>(null);

export function UiStateProvider({ children }: { children: ReactNode }) {
  const [section, setSection] = useState<Section>(initialSection);
  const [jobSettings, setJobSettingsState] = useState<JobSettings>(INITIAL_JOB_SETTINGS);
  const [leadActiveOnly, setLeadActiveOnly] = useState(true);
  const [openApplication, setOpenApplication] = useState<JobApplication | null>(null);
  const [openLead, setOpenLead] = useState<Lead | null>(null);

  const value = useMemo<UiState>(
    () => ({
      section,
      setSection,
      jobSettings,
      setJobSettings: (patch) => setJobSettingsState((s) => ({ ...s, ...patch })),
      leadActiveOnly,
      setLeadActiveOnly,
      openApplication,
      setOpenApplication,
      openLead,
      setOpenLead,
    }),
    [section, jobSettings, leadActiveOnly, openApplication, openLead],
  );
  return <UiStateContext.Provider value={value}>{children}</UiStateContext.Provider>;
}

export function useUiState(): UiState {
  const state = useContext(UiStateContext);
  if (!state) throw new Error("useUiState outside UiStateProvider");
  return state;
}
