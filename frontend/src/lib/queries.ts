// The page's data layer: cache keys, the bound operations, list hooks and
// change hooks. Views use these hooks and never call the bridge themselves.
import {
  MutationCache,
  QueryClient,
  queryOptions,
  useMutation,
  useMutationState,
  useQuery,
  useQueryClient,
  type QueryKey,
} from "@tanstack/react-query";
import { useCallback } from "react";
import type { Backup } from "./backups";
import { call } from "./bridge";
import { dropEarlyLists, takeEarlyList } from "./early-lists";
import type {
  ApplicationStatusChange,
  InterviewRound,
  InterviewRoundInput,
  JobApplication,
  JobApplicationInput,
  Lead,
  LeadInput,
  LeadStatusChange,
  StatusChange,
} from "./records";

/** Short operation names and the qualified names the backend binds them to. */
export const operations = {
  CreateJobApplication: "korvalo/internal/jobapplication.Handler.CreateJobApplication",
  ListJobApplications: "korvalo/internal/jobapplication.Handler.ListJobApplications",
  UpdateJobApplication: "korvalo/internal/jobapplication.Handler.UpdateJobApplication",
  DeleteJobApplication: "korvalo/internal/jobapplication.Handler.DeleteJobApplication",
  ListApplicationStatusChanges: "korvalo/internal/jobapplication.Handler.ListStatusChanges",
  ListAllApplicationStatusChanges: "korvalo/internal/jobapplication.Handler.ListAllApplicationStatusChanges",
  CreateInterviewRound: "korvalo/internal/interviewround.Handler.CreateInterviewRound",
  ListInterviewRoundsByJobApplication:
    "korvalo/internal/interviewround.Handler.ListInterviewRoundsByJobApplication",
  ListAllInterviewRounds: "korvalo/internal/interviewround.Handler.ListAllInterviewRounds",
  UpdateInterviewRound: "korvalo/internal/interviewround.Handler.UpdateInterviewRound",
  DeleteInterviewRound: "korvalo/internal/interviewround.Handler.DeleteInterviewRound",
  CreateLead: "korvalo/internal/lead.Handler.CreateLead",
  ListLeads: "korvalo/internal/lead.Handler.ListLeads",
  UpdateLead: "korvalo/internal/lead.Handler.UpdateLead",
  DeleteLead: "korvalo/internal/lead.Handler.DeleteLead",
  ListLeadStatusChanges: "korvalo/internal/lead.Handler.ListStatusChanges",
  ListAllLeadStatusChanges: "korvalo/internal/lead.Handler.ListAllLeadStatusChanges",
  ImportLeadsFromCSV: "korvalo/internal/lead.Handler.ImportLeadsFromCSV",
  ImportProgress: "korvalo/internal/lead.Handler.ImportProgress",
  StopImport: "korvalo/internal/lead.Handler.StopImport",
  ExportToCSV: "korvalo/internal/export.Handler.ExportToCSV",
  ExportLeadsCSV: "korvalo/internal/export.Handler.ExportLeadsCSV",
  ListBackups: "korvalo/internal/backup.Handler.ListBackups",
  CreateBackup: "korvalo/internal/backup.Handler.CreateBackup",
  RestoreBackup: "korvalo/internal/backup.Handler.RestoreBackup",
  OpenExternal: "korvalo/internal/shell.Handler.OpenExternal",
  ExportCalendar: "korvalo/internal/export.Handler.ExportCalendar",
  ShowDailyReminder: "korvalo/internal/reminder.Handler.ShowDailyReminder",
} as const;

export type Operation = keyof typeof operations;

/** Cache keys, one factory per entity. */
export const keys = {
  jobApplications: () => ["job-applications"] as const,
  interviewRounds: (applicationId: number) => ["interview-rounds", applicationId] as const,
  allInterviewRounds: () => ["interview-rounds", "all"] as const,
  /** Prefix of every rounds list: per application and "all". */
  anyInterviewRounds: () => ["interview-rounds"] as const,
  leads: () => ["leads"] as const,
  /** Status histories: one application's, every application's ("all"). */
  applicationHistory: (applicationId: number) => ["status-changes", "job-applications", applicationId] as const,
  allApplicationHistories: () => ["status-changes", "job-applications", "all"] as const,
  /** Prefix of every application history list. */
  anyApplicationHistory: () => ["status-changes", "job-applications"] as const,
  leadHistory: (leadId: number) => ["status-changes", "leads", leadId] as const,
  allLeadHistories: () => ["status-changes", "leads", "all"] as const,
  anyLeadHistory: () => ["status-changes", "leads"] as const,
  /** The progress of one import, by the time its call was made. */
  importProgress: (startedAt: number) => ["import-progress", startedAt] as const,
  backups: () => ["backups"] as const,
  /** Prefix of every key: a restore replaces all data. */
  everything: () => [] as const,
};

/** The key of the import's call, so views beside its button can tell it runs. */
export const importLeadsKey = ["import-leads"] as const;

// The backend sends an empty list as null. A list asked for as the page
// started (lib/early-lists.ts) is first read from that answer.
async function list<T>(op: Operation, ...args: unknown[]): Promise<T[]> {
  const early = args.length === 0 ? (takeEarlyList(op) as Promise<T[] | null> | undefined) : undefined;
  return (await (early ?? call<T[] | null>(operations[op], ...args))) ?? [];
}

/** The cache. Failed fetches are not retried: calls are local, a retry
 * would only delay the failure alert, and the views fetch again when shown.
 * Results stay fresh until a change invalidates them (every change goes
 * through this layer), so switching sections shows held results without a
 * new call. */
export function newQueryClient(): QueryClient {
  return new QueryClient({
    // A change may make an early answer not yet read out of date.
    mutationCache: new MutationCache({ onMutate: dropEarlyLists }),
    defaultOptions: {
      queries: {
        retry: false,
        staleTime: Infinity,
        refetchOnWindowFocus: false,
        refetchOnReconnect: false,
      },
      mutations: { retry: false },
    },
  });
}

export const jobApplicationsQuery = () =>
  queryOptions({
    queryKey: keys.jobApplications(),
    queryFn: () => list<JobApplication>("ListJobApplications"),
    // Every change refetches the whole list, and the fetch follows a change:
    // comparing 10,000 fresh records deeply with the held ones costs more
    // than the views redrawing from new objects.
    structuralSharing: false,
  });

export const interviewRoundsQuery = (applicationId: number) =>
  queryOptions({
    queryKey: keys.interviewRounds(applicationId),
    queryFn: () => list<InterviewRound>("ListInterviewRoundsByJobApplication", applicationId),
  });

export const allInterviewRoundsQuery = () =>
  queryOptions({
    queryKey: keys.allInterviewRounds(),
    queryFn: () => list<InterviewRound>("ListAllInterviewRounds"),
  });

export const leadsQuery = () =>
  queryOptions({ queryKey: keys.leads(), queryFn: () => list<Lead>("ListLeads") });

export const backupsQuery = () =>
  queryOptions({ queryKey: keys.backups(), queryFn: () => list<Backup>("ListBackups") });

export const applicationHistoryQuery = (applicationId: number) =>
  queryOptions({
    queryKey: keys.applicationHistory(applicationId),
    queryFn: () => list<StatusChange>("ListApplicationStatusChanges", applicationId),
  });

export const allApplicationHistoriesQuery = () =>
  queryOptions({
    queryKey: keys.allApplicationHistories(),
    queryFn: () => list<ApplicationStatusChange>("ListAllApplicationStatusChanges"),
    structuralSharing: false,
  });

export const leadHistoryQuery = (leadId: number) =>
  queryOptions({
    queryKey: keys.leadHistory(leadId),
    queryFn: () => list<StatusChange>("ListLeadStatusChanges", leadId),
  });

export const allLeadHistoriesQuery = () =>
  queryOptions({
    queryKey: keys.allLeadHistories(),
    queryFn: () => list<LeadStatusChange>("ListAllLeadStatusChanges"),
    structuralSharing: false,
  });

export const useJobApplications = () => useQuery(jobApplicationsQuery());
export const useApplicationHistory = (applicationId: number) => useQuery(applicationHistoryQuery(applicationId));
export const useAllApplicationHistories = () => useQuery(allApplicationHistoriesQuery());
export const useLeadHistory = (leadId: number) => useQuery(leadHistoryQuery(leadId));
export const useAllLeadHistories = () => useQuery(allLeadHistoriesQuery());
export const useInterviewRounds = (applicationId: number) =>
  useQuery(interviewRoundsQuery(applicationId));
export const useAllInterviewRounds = () => useQuery(allInterviewRoundsQuery());
export const useLeads = () => useQuery(leadsQuery());
/** Whether the jobs, rounds and leads lists have all loaded, and a reader of
 * the values held now. The caller is drawn again when the first changes,
 * not at every refetch of a list (a frame that only checks them once in a
 * while is not redrawn after each change). */
export function useHeldLists(): {
  loaded: boolean;
  read: () => { apps: JobApplication[]; rounds: InterviewRound[]; leads: Lead[] };
} {
  const client = useQueryClient();
  // Only isSuccess is read from each result, so only its change draws again.
  const apps = useJobApplications().isSuccess;
  const rounds = useAllInterviewRounds().isSuccess;
  const leads = useLeads().isSuccess;
  const read = useCallback(
    () => ({
      apps: client.getQueryData(jobApplicationsQuery().queryKey) ?? [],
      rounds: client.getQueryData(allInterviewRoundsQuery().queryKey) ?? [],
      leads: client.getQueryData(leadsQuery().queryKey) ?? [],
    }),
    [client],
  );
  return { loaded: apps && rounds && leads, read };
}

/** Fetched while the backups dialog is open, then again each time it opens. */
export const useBackups = (enabled: boolean) => useQuery({ ...backupsQuery(), enabled, staleTime: 0 });

interface Change<V> {
  run: (v: V) => Promise<unknown>;
  /** Keys to invalidate after the call succeeded. */
  invalidates: (v: V) => QueryKey[];
  /** Prefixes whose every key is invalidated after the call succeeded. */
  invalidatesUnder?: (v: V) => QueryKey[];
}

const roundKeys = (applicationId: number) => [
  keys.interviewRounds(applicationId),
  keys.allInterviewRounds(),
];

/** Every change the page makes: one call, and the keys it invalidates on
 * success. A failed change invalidates nothing. */
export const changes = {
  // Every write of an application may add to its status history.
  createJobApplication: {
    run: (input) => call(operations.CreateJobApplication, input),
    invalidates: () => [keys.jobApplications()],
    invalidatesUnder: () => [keys.anyApplicationHistory()],
  } satisfies Change<JobApplicationInput>,
  updateJobApplication: {
    run: ({ id, input }) => call(operations.UpdateJobApplication, id, input),
    invalidates: () => [keys.jobApplications()],
    invalidatesUnder: () => [keys.anyApplicationHistory()],
  } satisfies Change<{ id: number; input: JobApplicationInput }>,
  // The database deletes the application's rounds with it, so every cached
  // rounds list (the per-application one and "all") may now hold stale rows.
  deleteJobApplication: {
    run: (id) => call(operations.DeleteJobApplication, id),
    invalidates: () => [keys.jobApplications()],
    invalidatesUnder: () => [keys.anyInterviewRounds(), keys.anyApplicationHistory()],
  } satisfies Change<number>,
  createInterviewRound: {
    run: ({ applicationId, input }) => call(operations.CreateInterviewRound, applicationId, input),
    invalidates: ({ applicationId }) => roundKeys(applicationId),
  } satisfies Change<{ applicationId: number; input: InterviewRoundInput }>,
  // applicationId: the application whose dialog made the change.
  updateInterviewRound: {
    run: ({ id, input }) => call(operations.UpdateInterviewRound, id, input),
    invalidates: ({ applicationId }) => roundKeys(applicationId),
  } satisfies Change<{ id: number; applicationId: number; input: InterviewRoundInput }>,
  deleteInterviewRound: {
    run: ({ id }) => call(operations.DeleteInterviewRound, id),
    invalidates: ({ applicationId }) => roundKeys(applicationId),
  } satisfies Change<{ id: number; applicationId: number }>,
  createLead: {
    run: (input) => call(operations.CreateLead, input),
    invalidates: () => [keys.leads()],
    invalidatesUnder: () => [keys.anyLeadHistory()],
  } satisfies Change<LeadInput>,
  updateLead: {
    run: ({ id, input }) => call(operations.UpdateLead, id, input),
    invalidates: () => [keys.leads()],
    invalidatesUnder: () => [keys.anyLeadHistory()],
  } satisfies Change<{ id: number; input: LeadInput }>,
  deleteLead: {
    run: (id) => call(operations.DeleteLead, id),
    invalidates: () => [keys.leads()],
    invalidatesUnder: () => [keys.anyLeadHistory()],
  } satisfies Change<number>,
  // An import first saves a snapshot.
  importLeads: {
    run: () => call(operations.ImportLeadsFromCSV),
    invalidates: () => [keys.leads(), keys.backups()],
    invalidatesUnder: () => [keys.anyLeadHistory()],
  } satisfies Change<void>,
  stopImport: {
    run: () => call(operations.StopImport),
    invalidates: () => [],
  } satisfies Change<void>,
  exportToCSV: {
    run: () => call(operations.ExportToCSV),
    invalidates: () => [],
  } satisfies Change<void>,
  exportLeads: {
    run: () => call(operations.ExportLeadsCSV),
    invalidates: () => [],
  } satisfies Change<void>,
  createBackup: {
    run: () => call<Backup>(operations.CreateBackup),
    invalidates: () => [keys.backups()],
  } satisfies Change<void>,
  // The database now holds the snapshot's data: every cached list is stale.
  restoreBackup: {
    run: (name) => call<Backup>(operations.RestoreBackup, name),
    invalidates: () => [],
    invalidatesUnder: () => [keys.everything()],
  } satisfies Change<string>,
  /** Opens an http(s) address in the user's browser. */
  openExternal: {
    run: (url) => call(operations.OpenExternal, url),
    invalidates: () => [],
  } satisfies Change<string>,
  exportCalendar: {
    run: () => call(operations.ExportCalendar),
    invalidates: () => [],
  } satisfies Change<void>,
};

/** Mutation options for a change over a client: the call, then (only on
 * success) the invalidation of its keys. */
export function changeOptions<V>(client: QueryClient, change: Change<V>) {
  return {
    mutationFn: (v: V) => change.run(v),
    onSuccess: async (_result: unknown, v: V) => {
      await Promise.all([
        ...change.invalidates(v).map((queryKey) => client.invalidateQueries({ queryKey, exact: true })),
        ...(change.invalidatesUnder?.(v) ?? []).map((queryKey) => client.invalidateQueries({ queryKey })),
      ]);
    },
  };
}

function useChange<V>(change: Change<V>) {
  const client = useQueryClient();
  return useMutation(changeOptions(client, change));
}

export const useCreateJobApplication = () => useChange(changes.createJobApplication);
export const useUpdateJobApplication = () => useChange(changes.updateJobApplication);
export const useDeleteJobApplication = () => useChange(changes.deleteJobApplication);
export const useCreateInterviewRound = () => useChange(changes.createInterviewRound);
export const useUpdateInterviewRound = () => useChange(changes.updateInterviewRound);
export const useDeleteInterviewRound = () => useChange(changes.deleteInterviewRound);
export const useCreateLead = () => useChange(changes.createLead);
export const useUpdateLead = () => useChange(changes.updateLead);
export const useDeleteLead = () => useChange(changes.deleteLead);
export const useImportLeads = () => {
  const client = useQueryClient();
  return useMutation({ ...changeOptions(client, changes.importLeads), mutationKey: importLeadsKey });
};
export const useStopImport = () => useChange(changes.stopImport);
export const useExportToCSV = () => useChange(changes.exportToCSV);
export const useExportLeads = () => useChange(changes.exportLeads);
export const useCreateBackup = () => useChange(changes.createBackup);
export const useRestoreBackup = () => useChange(changes.restoreBackup);
export const useOpenExternal = () => useChange(changes.openExternal);
export const useExportCalendar = () => useChange(changes.exportCalendar);

/** Asks the backend to show the day's reminder; it shows one per local day
 * at most and answers whether it did. */
export const showDailyReminder = (reminder: { Title: string; Body: string }) =>
  call(operations.ShowDailyReminder, reminder) as Promise<boolean>;

/** What ImportProgress answers. */
export interface ImportProgress {
  running: boolean;
  rows_done: number;
  rows_total: number;
  imported: number;
  skipped: number;
}

/** The time the running import's call was made, or null when none runs. */
export function useRunningImport(): number | null {
  const started = useMutationState({
    filters: { mutationKey: importLeadsKey, status: "pending" },
    select: (m) => m.state.submittedAt,
  });
  return started.at(-1) ?? null;
}

/** The import's progress, asked about four times a second while the call
 * made at startedAt runs; no asking at all when startedAt is null. */
export const useImportProgress = (startedAt: number | null) =>
  useQuery({
    queryKey: keys.importProgress(startedAt ?? 0),
    queryFn: () => call<ImportProgress>(operations.ImportProgress),
    enabled: startedAt !== null,
    refetchInterval: 250,
    gcTime: 0,
  });
