import { ChevronRightIcon, ExternalLinkIcon } from "lucide-react";
import { useId, useState, type ReactNode } from "react";
import { toast } from "sonner";
import { errorMessage } from "@/lib/bridge";
import { readDetailsOpen, writeDetailsOpen } from "@/lib/prefs";
import { useOpenExternal } from "@/lib/queries";
import { cn } from "@/lib/utils";

/** Whether a job link can be handed to the browser (the backend checks it
 * again and refuses anything else). */
export const isWebAddress = (url: string) => /^https?:\/\/[^\s/?#]+/i.test(url.trim());

/** The application dialog's "More details": a disclosure whose open state is
 * remembered across dialogs and page loads, holding the fields given as
 * children and, when the job link is a web address, a link that opens it in
 * the user's browser (the window itself never navigates). */
export function ApplicationDetails({ jobUrl, children }: { jobUrl: string; children: ReactNode }) {
  const [open, setOpen] = useState(() => readDetailsOpen(window.localStorage));
  const regionId = useId();
  const openExternal = useOpenExternal();
  const toggle = () => {
    writeDetailsOpen(window.localStorage, !open);
    setOpen(!open);
  };
  const url = jobUrl.trim();
  return (
    <section data-slot="application-details" className="flex flex-col gap-3">
      <button
        type="button"
        aria-expanded={open}
        aria-controls={regionId}
        className="flex w-fit cursor-pointer items-center gap-1 rounded-sm text-sm font-medium outline-none focus-visible:ring-2 focus-visible:ring-ring/50"
        onClick={toggle}
      >
        <ChevronRightIcon className={cn("size-4 transition-transform", open && "rotate-90")} aria-hidden="true" />
        More details
      </button>
      {open && (
        <div id={regionId} className="grid grid-cols-2 gap-x-4 gap-y-3">
          {children}
          {isWebAddress(url) && (
            <a
              href={url}
              className="col-span-2 flex w-fit items-center gap-1 text-sm text-primary underline-offset-4 hover:underline"
              onClick={(e) => {
                e.preventDefault();
                openExternal.mutate(url, { onError: (err) => toast.error(errorMessage(err)) });
              }}
            >
              <ExternalLinkIcon className="size-3.5" aria-hidden="true" />
              Open job link
            </a>
          )}
        </div>
      )}
    </section>
  );
}
