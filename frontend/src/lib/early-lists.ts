// The jobs dashboard's lists, asked for as soon as the page's first script
// runs: the backend reads and writes them while the live page's script is
// still loading and compiling. The applications and their rounds come
// first, as the dashboard's figures wait for both; the leads and the status
// histories are asked for only once those two are answered, even when a view
// wants them sooner, so they take neither the backend's nor the page's time
// before the figures. The first fetch of each list takes its answer
// (lib/queries.ts); once any change starts, answers not yet taken are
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
/** The later lists still to be asked for: not dropped, or already taken. */
const wanted = new Set<string>();

function ask(op: EarlyOp): Promise<unknown> {
  const answer = call(EARLY_LISTS[op]);
  // Its failure is reported to the fetch that takes it, not here.
  answer.catch(() => undefined);
  return answer;
}

/** Calls every early list once per page, the first ones at once. */
export function startEarlyLists(): void {
  if (answers.size > 0) return;
  const first = FIRST.map((op) => {
    const answer = ask(op);
    answers.set(op, answer);
    return answer;
  });
  const firstAnswered = Promise.allSettled(first);
  for (const op of Object.keys(EARLY_LISTS) as EarlyOp[]) {
    if (FIRST.includes(op)) continue;
    wanted.add(op);
    const answer = firstAnswered.then(() => (wanted.delete(op) ? ask(op) : null));
    answer.catch(() => undefined);
    answers.set(op, answer);
  }
}

/** The early answer for `op`, handed out once; undefined when there is none. */
export function takeEarlyList(op: string): Promise<unknown> | undefined {
  const answer = answers.get(op);
  answers.delete(op);
  return answer;
}

/** Drops the answers not taken yet: later lists not taken are not asked for. */
export function dropEarlyLists(): void {
  for (const op of answers.keys()) wanted.delete(op);
  answers.clear();
}
