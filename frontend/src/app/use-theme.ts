import { useCallback, useState } from "react";
import { applyTheme, writeTheme, type Theme } from "@/lib/prefs";

/** The current theme (already resolved and applied by /theme.js before the
 * first paint) and a toggle that applies and stores the other one. */
export function useTheme(): { theme: Theme; toggle: () => void } {
  const [theme, setTheme] = useState<Theme>(() =>
    typeof document !== "undefined" && document.documentElement.classList.contains("dark") ? "dark" : "light",
  );
  const toggle = useCallback(() => {
    setTheme((current) => {
      const next: Theme = current === "dark" ? "light" : "dark";
      applyTheme(document.documentElement, next);
      writeTheme(window.localStorage, next);
      return next;
    });
  }, []);
  return { theme, toggle };
}
