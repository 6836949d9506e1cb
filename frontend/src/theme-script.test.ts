import { expect, test } from "vitest";
import themeScript from "../public/theme.js?raw";

// Runs the page's first-paint script (public/theme.js) against a fake
// document, storage and system preference.
function runThemeScript(stored: string | null, systemDark: boolean) {
  const classes = new Set<string>();
  const data = new Map<string, string>();
  if (stored !== null) data.set("korvalo-theme", stored);
  const window = {
    localStorage: {
      getItem: (key: string) => data.get(key) ?? null,
      setItem: (key: string, value: string) => void data.set(key, value),
    },
    matchMedia: (query: string) => ({
      matches: query === "(prefers-color-scheme: dark)" && systemDark,
    }),
  };
  const document = {
    documentElement: { classList: { add: (c: string) => void classes.add(c) } },
    addEventListener: () => undefined,
  };
  // The script is plain text served to the page as is; this runs that text.
  new Function("window", "document", themeScript)(window, document);
  return { theme: classes.has("dark") ? "dark" : "light", written: data.get("korvalo-theme") };
}

test.each([
  ["light", true, "light"],
  ["dark", false, "dark"],
  [null, true, "dark"],
  [null, false, "light"],
  ["Dark", false, "light"], // other case counts as absent
  ["Dark", true, "dark"],
  [" dark", false, "light"],
  ["", true, "dark"],
] as const)("theme.js: stored %j, system dark %s → %s, written back", (stored, systemDark, want) => {
  expect(runThemeScript(stored, systemDark)).toEqual({ theme: want, written: want });
});
