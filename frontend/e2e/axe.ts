// Accessibility checks with axe-core. The page's script policy refuses
// injected script tags, so axe's source is evaluated through the test
// browser's own channel, which the policy does not govern.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import type { Page } from "playwright-core";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

export interface AxeFinding {
  id: string;
  impact: string;
  help: string;
  targets: string[];
  /** The failure summary axe gives per node (for colour contrast it holds the ratio). */
  summaries: string[];
}

/** Rules whose findings come from colour tokens or accessible names that the
 * product fixes; they are reported, not failed. */
export const TOLERATED_RULES = new Set(["color-contrast", "label-content-name-mismatch"]);

/** Runs axe on the page (or the elements matching `include`) and returns the
 * serious and critical findings, split into those that fail a test and the
 * tolerated ones. */
export async function axeFindings(
  page: Page,
  include?: string,
): Promise<{ failing: AxeFinding[]; tolerated: AxeFinding[] }> {
  await page.evaluate(axeSource);
  const found = await page.evaluate(async (sel) => {
    interface AxeNode {
      target: string[];
      failureSummary?: string;
    }
    interface AxeResult {
      id: string;
      impact?: string | null;
      help: string;
      nodes: AxeNode[];
    }
    const axe = (window as unknown as {
      axe: { run: (ctx: unknown, opts: unknown) => Promise<{ violations: AxeResult[] }> };
    }).axe;
    const r = await axe.run(sel ? { include: [sel] } : document, { resultTypes: ["violations"] });
    return r.violations.map((v) => ({
      id: v.id,
      impact: v.impact ?? "",
      help: v.help,
      targets: v.nodes.map((n) => n.target.join(" ")),
      summaries: v.nodes.map((n) => n.failureSummary ?? ""),
    }));
  }, include ?? null);
  const serious = found.filter((f) => f.impact === "serious" || f.impact === "critical");
  return {
    failing: serious.filter((f) => !TOLERATED_RULES.has(f.id)),
    tolerated: serious.filter((f) => TOLERATED_RULES.has(f.id)),
  };
}

/** Fails with a readable list when axe finds a serious or critical violation
 * outside the tolerated rules; returns the tolerated ones for the report. */
export async function expectNoSeriousViolations(page: Page, include?: string): Promise<AxeFinding[]> {
  const { failing, tolerated } = await axeFindings(page, include);
  if (failing.length > 0) {
    const lines = failing.map((f) => `${f.id} (${f.impact}): ${f.help}\n  ${f.targets.join("\n  ")}`);
    throw new Error(`axe found serious violations:\n${lines.join("\n")}`);
  }
  return tolerated;
}
