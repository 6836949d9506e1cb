import type { GridColumn } from "@/components/table";

/** The jobs table grid, shared by the header row, the application add row
 * and the data rows. The last column holds the edit icon. */
export const JOB_TABLE_COLUMNS: readonly GridColumn[] = [
  { heading: "Company", minWidth: 140, share: 1.6 },
  { heading: "Position", minWidth: 140, share: 1.6 },
  { heading: "Platform", minWidth: 110, share: 1 },
  { heading: "City", minWidth: 110, share: 1 },
  { heading: "Work type", minWidth: 100, share: 0.8 },
  { heading: "Status", minWidth: 110, share: 1 },
  { heading: "Applied", minWidth: 100, share: 0.8 },
  { heading: "Priority", minWidth: 90, share: 0.8 },
  { heading: "Next Action", minWidth: 130, share: 1 },
  { minWidth: 88 },
];
