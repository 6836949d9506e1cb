import type { GridColumn } from "@/components/table";

/** The leads table grid, shared by the header row, the lead add row and the
 * data rows. The last column holds the edit icon. */
export const LEAD_TABLE_COLUMNS: readonly GridColumn[] = [
  { heading: "Business", minWidth: 160, share: 2 },
  { heading: "Category", minWidth: 110, share: 1 },
  { heading: "Status", minWidth: 120, share: 1 },
  { heading: "Location", minWidth: 110, share: 1 },
  { heading: "Contact", minWidth: 120, share: 1 },
  { heading: "Next Follow-up", minWidth: 120, share: 1 },
  { minWidth: 88 },
];
