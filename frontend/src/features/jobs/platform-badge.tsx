import { Badge } from "@/components/ui/badge";
import { cn } from "@/lib/utils";

// Full class names, so the stylesheet build sees every one: text in the
// platform's colour on the same colour at 10 % (15 % in the dark theme).
const PLATFORM_CLASSES: Record<string, string> = {
  JobStreet: "text-platform-jobstreet bg-platform-jobstreet/10 dark:bg-platform-jobstreet/15",
  Glints: "text-platform-glints bg-platform-glints/10 dark:bg-platform-glints/15",
  Kalibrr: "text-platform-kalibrr bg-platform-kalibrr/10 dark:bg-platform-kalibrr/15",
  LinkedIn: "text-platform-linkedin bg-platform-linkedin/10 dark:bg-platform-linkedin/15",
  Instagram: "text-platform-instagram bg-platform-instagram/10 dark:bg-platform-instagram/15",
  "We Work Remotely": "text-platform-wwr bg-platform-wwr/10 dark:bg-platform-wwr/15",
  RemoteOK: "text-platform-remoteok bg-platform-remoteok/10 dark:bg-platform-remoteok/15",
  Wellfound: "text-platform-wellfound bg-platform-wellfound/10 dark:bg-platform-wellfound/15",
  Referral: "text-platform-referral bg-platform-referral/10 dark:bg-platform-referral/15",
  "Company Website": "text-platform-website bg-platform-website/10 dark:bg-platform-website/15",
};

/** A platform in its own colour; a platform outside the known list is muted. */
export function PlatformBadge({ platform }: { platform: string }) {
  const known = Object.hasOwn(PLATFORM_CLASSES, platform) ? PLATFORM_CLASSES[platform] : undefined;
  return (
    <Badge
      variant="outline"
      className={cn(
        "max-w-full rounded-md",
        known === undefined ? "bg-muted text-muted-foreground" : cn("border-transparent", known),
      )}
    >
      <span className="truncate">{platform}</span>
    </Badge>
  );
}
