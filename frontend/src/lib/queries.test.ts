import { MutationObserver, QueryObserver, type QueryClient, type QueryKey } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { dropEarlyLists, EARLY_LISTS, startEarlyLists } from "./early-lists";
import { changeOptions, changes, jobApplicationsQuery, keys, leadsQuery, newQueryClient, operations } from "./queries";
import type { JobApplicationInput, LeadInput } from "./records";

const ALL_KEYS: QueryKey[] = [
  ["job-applications"],
  ["interview-rounds", 1],
  ["interview-rounds", 2],
  ["interview-rounds", "all"],
  ["leads"],
  ["backups"],
  ["status-changes", "job-applications", 4],
  ["status-changes", "job-applications", "all"],
  ["status-changes", "leads", 3],
  ["status-changes", "leads", "all"],
];

let client: QueryClient;
let calls: { name: string; args: unknown[] }[];
let fail: boolean;

beforeEach(() => {
  client = newQueryClient();
  calls = [];
  fail = false;
  vi.stubGlobal(
    "fetch",
    vi.fn(async (_url: string, init: RequestInit) => {
      calls.push(JSON.parse(String(init.body)) as { name: string; args: unknown[] });
      return fail
        ? new Response('{"kind":"RuntimeError","message":"database is locked"}', { status: 500 })
        : new Response("null", { status: 200 });
    }),
  );
  for (const key of ALL_KEYS) client.setQueryData(key, []);
});

afterEach(() => {
  dropEarlyLists();
  client.clear();
  vi.unstubAllGlobals();
});

const invalidated = () =>
  ALL_KEYS.filter((key) => client.getQueryState(key)?.isInvalidated).map((k) => JSON.stringify(k));

const app = { CompanyName: "Acme" } as JobApplicationInput;
const lead = { BusinessName: "Kopi" } as LeadInput;

// Each change: how it is run, the call it must make, the keys it invalidates.
const table = [
  ["create application", () => changes.createJobApplication, app, "CreateJobApplication", [app], ['["job-applications"]', '["status-changes","job-applications",4]', '["status-changes","job-applications","all"]']],
  ["update application", () => changes.updateJobApplication, { id: 4, input: app }, "UpdateJobApplication", [4, app], ['["job-applications"]', '["status-changes","job-applications",4]', '["status-changes","job-applications","all"]']],
  [
    "delete application",
    () => changes.deleteJobApplication,
    4,
    "DeleteJobApplication",
    [4],
    // The database drops the application's rounds and history too: every rounds and history list.
    [
      '["job-applications"]',
      '["interview-rounds",1]',
      '["interview-rounds",2]',
      '["interview-rounds","all"]',
      '["status-changes","job-applications",4]', '["status-changes","job-applications","all"]',
    ],
  ],
  [
    "add round",
    () => changes.createInterviewRound,
    { applicationId: 2, input: { RoundType: "HR", RoundDate: null, Result: null, Notes: null } },
    "CreateInterviewRound",
    [2, { RoundType: "HR", RoundDate: null, Result: null, Notes: null }],
    ['["interview-rounds",2]', '["interview-rounds","all"]'],
  ],
  [
    "edit round",
    () => changes.updateInterviewRound,
    { id: 9, applicationId: 1, input: { RoundType: "HR", RoundDate: null, Result: "Passed", Notes: null } },
    "UpdateInterviewRound",
    [9, { RoundType: "HR", RoundDate: null, Result: "Passed", Notes: null }],
    ['["interview-rounds",1]', '["interview-rounds","all"]'],
  ],
  [
    "delete round",
    () => changes.deleteInterviewRound,
    { id: 9, applicationId: 1 },
    "DeleteInterviewRound",
    [9],
    ['["interview-rounds",1]', '["interview-rounds","all"]'],
  ],
  ["create lead", () => changes.createLead, lead, "CreateLead", [lead], ['["leads"]', '["status-changes","leads",3]', '["status-changes","leads","all"]']],
  ["update lead", () => changes.updateLead, { id: 3, input: lead }, "UpdateLead", [3, lead], ['["leads"]', '["status-changes","leads",3]', '["status-changes","leads","all"]']],
  ["delete lead", () => changes.deleteLead, 3, "DeleteLead", [3], ['["leads"]', '["status-changes","leads",3]', '["status-changes","leads","all"]']],
  ["import leads", () => changes.importLeads, undefined, "ImportLeadsFromCSV", [], ['["leads"]', '["backups"]', '["status-changes","leads",3]', '["status-changes","leads","all"]']],
  ["stop import", () => changes.stopImport, undefined, "StopImport", [], []],
  ["export", () => changes.exportToCSV, undefined, "ExportToCSV", [], []],
  ["export leads", () => changes.exportLeads, undefined, "ExportLeadsCSV", [], []],
  ["back up", () => changes.createBackup, undefined, "CreateBackup", [], ['["backups"]']],
  [
    "restore",
    () => changes.restoreBackup,
    "korvalo-20261216-090000.db",
    "RestoreBackup",
    ["korvalo-20261216-090000.db"],
    // Every list now reads the restored data.
    ALL_KEYS.map((k) => JSON.stringify(k)),
  ],
  ["export calendar", () => changes.exportCalendar, undefined, "ExportCalendar", [], []],
] as const;

describe.each(table)("%s", (_name, change, vars, op, args, keysOnSuccess) => {
  const run = () =>
    // eslint-disable-next-line @typescript-eslint/no-explicit-any -- the table mixes variable types
    new MutationObserver(client, changeOptions(client, change() as any)).mutate(vars);

  test("calls the qualified operation and invalidates exactly its keys", async () => {
    await run();
    expect(calls[0]).toEqual({ name: operations[op], args });
    expect(invalidated()).toEqual(keysOnSuccess);
  });

  test("a failure invalidates nothing and is not retried", async () => {
    fail = true;
    await expect(run()).rejects.toMatchObject({ kind: "RuntimeError", message: "database is locked" });
    expect(calls).toHaveLength(1);
    expect(invalidated()).toEqual([]);
  });
});

test("every operation has its qualified name", () => {
  // Both entities bind a ListStatusChanges: the page's short names tell them apart.
  const bound: Record<string, string> = {
    ListApplicationStatusChanges: "ListStatusChanges",
    ListLeadStatusChanges: "ListStatusChanges",
  };
  for (const [short, qualified] of Object.entries(operations)) {
    expect(qualified).toMatch(
      new RegExp(`^korvalo/internal/(jobapplication|interviewround|lead|export|backup|shell|reminder)\\.Handler\\.${bound[short] ?? short}$`),
    );
  }
  expect(operations.ListApplicationStatusChanges).toContain("/jobapplication.");
  expect(operations.ListLeadStatusChanges).toContain("/lead.");
});

describe("list fetches", () => {
  test("null from the backend is an empty list; views asking together share one call", async () => {
    client.clear();
    const a = new QueryObserver(client, jobApplicationsQuery());
    const b = new QueryObserver(client, jobApplicationsQuery());
    const results = [a, b].map((o) => new Promise((resolve) => o.subscribe((r) => r.isSuccess && resolve(r.data))));
    await expect(Promise.all(results)).resolves.toEqual([[], []]);
    expect(calls).toHaveLength(1);
  });

  test("a failed refetch keeps the old result but reports the error, once, and is fetched again when next shown", async () => {
    client.setQueryData(keys.jobApplications(), [{ id: 1 }]);
    fail = true;
    const observer = new QueryObserver(client, jobApplicationsQuery());
    const unsubscribe = observer.subscribe(() => {});
    await client.refetchQueries({ queryKey: keys.jobApplications() });
    const r = observer.getCurrentResult();
    expect(r.isError).toBe(true);
    expect(r.data).toEqual([{ id: 1 }]);
    expect(calls).toHaveLength(1); // no retries
    unsubscribe();

    fail = false;
    const again = new QueryObserver(client, jobApplicationsQuery());
    const shown = new Promise((resolve) => again.subscribe((res) => res.isSuccess && resolve(res.data)));
    await expect(shown).resolves.toEqual([]);
    expect(calls).toHaveLength(2);
  });

  test("a held good result is shown again without a new call", async () => {
    const observer = new QueryObserver(client, jobApplicationsQuery());
    const unsubscribe = observer.subscribe(() => {});
    expect(observer.getCurrentResult().isSuccess).toBe(true);
    unsubscribe();
    expect(calls).toHaveLength(0);
  });
});

describe("lists asked for as the page starts", () => {
  test("each first fetch reads its early answer, failure included; later fetches call again", async () => {
    client.clear();
    fail = true;
    startEarlyLists();
    startEarlyLists(); // once per page
    await vi.waitFor(() => expect(calls).toHaveLength(4));
    expect(calls.map((c) => c.name)).toEqual(Object.values(EARLY_LISTS));
    for (const [short, qualified] of Object.entries(EARLY_LISTS)) expect(operations[short as keyof typeof EARLY_LISTS]).toBe(qualified);
    fail = false;
    await expect(client.fetchQuery(jobApplicationsQuery())).rejects.toMatchObject({ message: "database is locked" });
    expect(calls).toHaveLength(4);
    await expect(client.fetchQuery(jobApplicationsQuery())).resolves.toEqual([]);
    expect(calls).toHaveLength(5);
  });

  test("the applications and rounds go first; the others once both are answered, even when read sooner", async () => {
    client.clear();
    let answer: (() => void) | undefined;
    const held = new Promise<void>((resolve) => (answer = resolve));
    const fetch = globalThis.fetch;
    vi.stubGlobal("fetch", async (url: string, init: RequestInit) => {
      const response = fetch(url, init);
      if (calls.length <= 2) await held; // the first two answer when the test says
      return response;
    });
    startEarlyLists();
    const leads = client.fetchQuery(leadsQuery());
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(calls.map((c) => c.name)).toEqual([operations.ListJobApplications, operations.ListAllInterviewRounds]);
    answer?.();
    await leads;
    await vi.waitFor(() => expect(calls).toHaveLength(4));
    expect(calls.map((c) => c.name).slice(2)).toEqual([operations.ListLeads, operations.ListAllApplicationStatusChanges]);
  });

  test("a change drops the answers not read yet, and the lists not asked for yet", async () => {
    client.clear();
    startEarlyLists();
    await vi.waitFor(() => expect(calls).toHaveLength(4));
    await new MutationObserver(client, changeOptions(client, changes.createLead)).mutate(lead);
    await client.fetchQuery(leadsQuery());
    expect(calls.map((c) => c.name).slice(4)).toEqual([operations.CreateLead, operations.ListLeads]);

    dropEarlyLists();
    calls = [];
    client.clear();
    startEarlyLists();
    const created = new MutationObserver(client, changeOptions(client, changes.createLead)).mutate(lead);
    await created;
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(calls.map((c) => c.name)).toEqual([
      operations.ListJobApplications,
      operations.ListAllInterviewRounds,
      operations.CreateLead,
    ]);
  });
});
