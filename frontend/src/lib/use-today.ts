import { useEffect, useState } from "react";
import { addDays, startOfDay } from "./dates";

// Longest wait between two looks at the clock: a suspended machine or a
// changed clock is caught up within the hour even if a timer fires late.
const MAX_WAIT_MS = 3_600_000;

/** Local midnight of the current day, in milliseconds. The value changes
 * (and the caller draws again) at the next local midnight and when the page
 * becomes visible on a later day, so figures taken "today" do not go stale in
 * a window left open overnight. */
export function useToday(): number {
  const [today, setToday] = useState(() => startOfDay(new Date()).getTime());
  useEffect(() => {
    let timer: number | undefined;
    const look = () => {
      const now = new Date();
      setToday(startOfDay(now).getTime());
      schedule(now);
    };
    const schedule = (now: Date) => {
      window.clearTimeout(timer);
      // A little past midnight, so the new day has surely begun.
      const untilMidnight = addDays(startOfDay(now), 1).getTime() - now.getTime() + 50;
      timer = window.setTimeout(look, Math.min(untilMidnight, MAX_WAIT_MS));
    };
    const onVisibility = () => {
      if (document.visibilityState === "visible") look();
    };
    schedule(new Date());
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      window.clearTimeout(timer);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, []);
  return today;
}
