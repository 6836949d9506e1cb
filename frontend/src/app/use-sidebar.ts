import { useCallback, useEffect, useLayoutEffect, useState } from "react";
import { writeSidebarOpen } from "@/lib/prefs";

/** True for Ctrl+B or Meta+B. Matched on the key's character, so Shift or
 * Caps Lock (a capital B) does not count. */
export function isSidebarShortcut(e: Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey">): boolean {
  return e.key === "b" && (e.ctrlKey || e.metaKey);
}

/** The sidebar's open state: starts from the stored preference, every
 * change is stored at once and mirrored as the "sidebar-open" class on
 * <html>; Ctrl+B / Meta+B toggles it anywhere. */
export function useSidebar(initialOpen: boolean): { open: boolean; toggle: () => void } {
  const [open, setOpen] = useState(initialOpen);
  // The sidebar's width follows this class (see Sidebar).
  useLayoutEffect(() => {
    document.documentElement.classList.toggle("sidebar-open", open);
  }, [open]);
  const toggle = useCallback(() => {
    setOpen((current) => {
      writeSidebarOpen(window.localStorage, !current);
      return !current;
    });
  }, []);
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (!isSidebarShortcut(e)) return;
      e.preventDefault();
      toggle();
    };
    // Capture phase: text fields and widgets must not swallow it first.
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [toggle]);
  return { open, toggle };
}
