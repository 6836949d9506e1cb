import { errorMessage } from "@/lib/bridge";

/** The line below a form after a failed change: the message alone, or a
 * generic text when the failure carries none. Renders nothing without one. */
export function InlineError({ error }: { error: unknown }) {
  if (error === null || error === undefined) return null;
  return (
    <p data-slot="inline-error" role="alert" className="text-sm text-destructive">
      {errorMessage(error)}
    </p>
  );
}
