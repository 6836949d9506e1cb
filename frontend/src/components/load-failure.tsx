import { TriangleAlertIcon } from "lucide-react";
import { Alert, AlertDescription, AlertTitle } from "@/components/ui/alert";
import { errorText } from "@/lib/bridge";

/** What a view shows instead of its content when its list failed to load:
 * the title, and the error as "<kind>: <message>". */
export function LoadFailure({ title, error }: { title: string; error: unknown }) {
  return (
    <Alert variant="destructive">
      <TriangleAlertIcon />
      <AlertTitle>{title}</AlertTitle>
      <AlertDescription>{errorText(error)}</AlertDescription>
    </Alert>
  );
}
