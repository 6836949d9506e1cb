// The colours of the lead statuses. Full class names, so the stylesheet
// build sees every one. "Lost" has no tint of its own and uses the
// destructive colour.
import { palette } from "./palette";

export const LEAD_PALETTE = palette({
  solid: {
    Scraped: "bg-lead-status-scraped-solid",
    Contacted: "bg-lead-status-contacted-solid",
    Interested: "bg-lead-status-interested-solid",
    "Proposal Sent": "bg-lead-status-proposal-sent-solid",
    Won: "bg-lead-status-won-solid",
    Lost: "bg-lead-status-lost-solid",
  },
  tint: {
    Scraped: "border-l-lead-status-scraped bg-lead-status-scraped/10 dark:bg-lead-status-scraped/15",
    Contacted: "border-l-lead-status-contacted bg-lead-status-contacted/10 dark:bg-lead-status-contacted/15",
    Interested: "border-l-lead-status-interested bg-lead-status-interested/10 dark:bg-lead-status-interested/15",
    "Proposal Sent":
      "border-l-lead-status-proposal-sent bg-lead-status-proposal-sent/10 dark:bg-lead-status-proposal-sent/15",
    Won: "border-l-lead-status-won bg-lead-status-won/10 dark:bg-lead-status-won/15",
    Lost: "border-l-destructive bg-destructive/10 dark:bg-destructive/15",
  },
  ring: {
    Scraped: "ring-lead-status-scraped",
    Contacted: "ring-lead-status-contacted",
    Interested: "ring-lead-status-interested",
    "Proposal Sent": "ring-lead-status-proposal-sent",
    Won: "ring-lead-status-won",
    Lost: "ring-destructive",
  },
});
