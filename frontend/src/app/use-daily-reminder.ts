import { useEffect, useRef, useState } from "react";
import { afterNextFrame } from "@/lib/after-frame";
import { showDailyReminder, useHeldLists } from "@/lib/queries";
import { dailyReminder, passedNine } from "./daily-reminder";

/** How often the clock is looked at for 09:00 (also after the machine slept). */
const CLOCK_STEP_MS = 60_000;

/** Offers the backend the day's reminder once the three lists have loaded,
 * and again each time the local clock passes 09:00; the backend shows one
 * per day at most. Failures are dropped: the reminder is a courtesy. */
export function useDailyReminder() {
  const { loaded, read } = useHeldLists();
  // 0 for the start-up check, one more each time 09:00 passes.
  const [check, setCheck] = useState(0);
  const done = useRef(-1);

  useEffect(() => {
    let before = new Date();
    const timer = window.setInterval(() => {
      const now = new Date();
      if (passedNine(before, now)) setCheck((c) => c + 1);
      before = now;
    }, CLOCK_STEP_MS);
    return () => window.clearInterval(timer);
  }, []);

  useEffect(() => {
    if (!loaded || done.current === check) return;
    // Counted in the task after the next frame: at start-up the dashboard's
    // figures, drawn from the same lists, come first.
    return afterNextFrame(() => {
      done.current = check;
      const { apps, rounds, leads } = read();
      const reminder = dailyReminder(apps, rounds, leads, new Date());
      if (reminder) showDailyReminder(reminder).catch(() => undefined);
    });
  }, [loaded, check, read]);
}

/** The event the desktop shell sends when the reminder is clicked. */
export const SHOW_JOBS_DASHBOARD_EVENT = "korvalo:show-jobs-dashboard";
