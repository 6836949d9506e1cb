// The jobs dashboard's lists, asked for as soon as the page's first script
// runs: the backend reads and writes them while the live page's script is
// still loading and compiling. The first fetch of each list takes its
// answer (lib/queries.ts); once any change starts, answers not yet taken
// are dropped, since they may no longer hold.
import { call } from "./bridge";

/** The lists asked for early, by their short and qualified names. */
export const EARLY_LISTS = {
  ListJobApplications: "korvalo/internal/jobapplication.Handler.ListJobApplications",
  ListAllInterviewRounds: "korvalo/internal/interviewround.Handler.ListAllInterviewRounds",
  ListLeads: "korvalo/internal/lead.Handler.ListLeads",
  ListAllApplicationStatusChanges: "korvalo/internal/jobapplication.Handler.ListAllApplicationStatusChanges",
} as const;

const answers = new Map<string, Promise<unknown>>();

/** Calls every early list once per page. */
export function startEarlyLists(): void {
  if (answers.size > 0) return;
  for (const [op, name] of Object.entries(EARLY_LISTS)) {
    const answer = call(name);
    // Its failure is reported to the fetch that takes it, not here.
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

/** Drops the answers not taken yet. */
export function dropEarlyLists(): void {
  answers.clear();
}
