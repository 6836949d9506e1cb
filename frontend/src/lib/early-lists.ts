// The jobs dashboard's lists, asked for as soon as the page's first script
// runs: the backend reads and writes them while the live page's script is
// still loading and compiling. The applications and their rounds come
// first, as the dashboard's figures wait for both; the leads and the status
// histories are asked for once those two are answered, so they take neither
// the backend's nor the page's time before the figures. The first fetch of
// each list takes its answer (lib/queries.ts), starting the call at once if
// it was still waiting; once any change starts, answers not yet taken are
// dropped, since they may no longer hold.
import { call } from "./bridge";

/** The lists asked for early, by their short and qualified names. */
export const EARLY_LISTS = {
  ListJobApplications: "korvalo/internal/jobapplication.Handler.ListJobApplications",
  ListAllInterviewRounds: "korvalo/internal/interviewround.Handler.ListAllInterviewRounds",
  ListLeads: "korvalo/internal/lead.Handler.ListLeads",
  ListAllApplicationStatusChanges: "korvalo/internal/jobapplication.Handler.ListAllApplicationStatusChanges",
} as const;

type EarlyOp = keyof typeof EARLY_LISTS;

/** Asked for first; the others wait until these are answered. */
const FIRST: readonly EarlyOp[] = ["ListJobApplications", "ListAllInterviewRounds"];

const answers = new Map<string, Promise<unknown>>();
/** Lists not asked for yet, each with the function that asks. */
const waiting = new Map<string, () => Promise<unknown>>();

function ask(op: EarlyOp): Promise<unknown> {
  const answer = call(EARLY_LISTS[op]);
  // Its failure is reported to the fetch that takes it, not here.
  answer.catch(() => undefined);
  answers.set(op, answer);
  return answer;
}

/** Calls every early list once per page, the first ones at once. */
export function startEarlyLists(): void {
  if (answers.size > 0 || waiting.size > 0) return;
  const first = FIRST.map(ask);
  for (const op of Object.keys(EARLY_LISTS) as EarlyOp[]) {
    if (!FIRST.includes(op)) waiting.set(op, () => ask(op));
  }
  void Promise.allSettled(first).then(() => {
    for (const [op, start] of [...waiting]) {
      waiting.delete(op);
      start();
    }
  });
}

/** The early answer for `op`, handed out once; undefined when there is none. */
export function takeEarlyList(op: string): Promise<unknown> | undefined {
  const start = waiting.get(op);
  if (start !== undefined) {
    waiting.delete(op);
    start();
  }
  const answer = answers.get(op);
  answers.delete(op);
  return answer;
}

/** Drops the answers not taken yet, and the lists not asked for yet. */
export function dropEarlyLists(): void {
  answers.clear();
  waiting.clear();
}
