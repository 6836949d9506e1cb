// The colours of the application statuses. Full class names, so the
// stylesheet build sees every one.
import { palette } from "./palette";
import { statusToken } from "./vocabulary";

export const APPLICATION_PALETTE = palette({
  solid: {
    Applied: "bg-status-applied-solid",
    Screening: "bg-status-screening-solid",
    Interview: "bg-status-interview-solid",
    Offer: "bg-status-offer-solid",
    Rejected: "bg-status-rejected-solid",
    Withdrawn: "bg-status-withdrawn-solid",
  },
  tint: {
    Applied: "border-l-status-applied bg-status-applied/10 dark:bg-status-applied/15",
    Screening: "border-l-status-screening bg-status-screening/10 dark:bg-status-screening/15",
    Interview: "border-l-status-interview bg-status-interview/10 dark:bg-status-interview/15",
    Offer: "border-l-status-offer bg-status-offer/10 dark:bg-status-offer/15",
    Rejected: "border-l-destructive bg-destructive/10 dark:bg-destructive/15",
    Withdrawn: "border-l-status-withdrawn bg-status-withdrawn/10 dark:bg-status-withdrawn/15",
  },
  ring: {
    Applied: "ring-status-applied",
    Screening: "ring-status-screening",
    Interview: "ring-status-interview",
    Offer: "ring-status-offer",
    Rejected: "ring-destructive",
    Withdrawn: "ring-status-withdrawn",
  },
});

/** The solid colour of a status as a chart fill; an unknown status takes
 * Applied's. */
export const applicationChartFill = (status: string) => `var(--status-${statusToken(status) ?? "applied"}-solid)`;
