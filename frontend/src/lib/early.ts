// Choices the user made on the prerendered frame before the live page took
// over, noted by /theme.js (see public/theme.js). The live page reads them
// once, while it first renders, and then marks itself live so the script
// stops noting.

interface EarlyState {
  live: boolean;
  section: string | null;
  sectionsMenu: boolean;
  sidebarOpen: boolean | null;
}

declare global {
  interface Window {
    korvaloEarly?: EarlyState;
  }
}

export interface EarlyChoices {
  /** The section chosen last in the frame's sidebar, as its `data-section`. */
  section: string | null;
  /** The narrow window's Sections menu was clicked. */
  sectionsMenu: boolean;
  /** The sidebar was toggled (already applied to <html> and stored). */
  sidebarOpen: boolean | null;
}

const NONE: EarlyChoices = { section: null, sectionsMenu: false, sidebarOpen: null };

/** What was chosen on the frame; nothing once the live page is live, at
 * build time (no window) or when /theme.js did not run. */
export function readEarlyChoices(): EarlyChoices {
  const early = typeof window === "undefined" ? undefined : window.korvaloEarly;
  if (early === undefined || early.live) return NONE;
  return {
    section: typeof early.section === "string" ? early.section : null,
    sectionsMenu: early.sectionsMenu === true,
    sidebarOpen: typeof early.sidebarOpen === "boolean" ? early.sidebarOpen : null,
  };
}

/** The live page's controls answer from now on: /theme.js stops noting. */
export function markLive(): void {
  if (typeof window !== "undefined" && window.korvaloEarly !== undefined) window.korvaloEarly.live = true;
}
