import type { ComponentProps } from "react";
import { Button } from "@/components/ui/button";
import { Spinner } from "@/components/ui/spinner";

/** A button that, while its call runs, is disabled and shows a spinner and
 * `busyLabel` in place of its label. */
export function BusyButton({
  busy,
  busyLabel,
  children,
  disabled,
  ...props
}: ComponentProps<typeof Button> & { busy: boolean; busyLabel: string }) {
  return (
    <Button disabled={busy || disabled} aria-busy={busy || undefined} {...props}>
      {busy ? (
        <>
          <Spinner aria-hidden="true" role={undefined} aria-label={undefined} />
          {busyLabel}
        </>
      ) : (
        children
      )}
    </Button>
  );
}
