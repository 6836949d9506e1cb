import { XIcon } from "lucide-react";
import type { ComponentProps } from "react";
import { Input } from "@/components/ui/input";
import { cn } from "@/lib/utils";

/** A date field whose value is "" or YYYY-MM-DD. Some web views draw an
 * empty date input with today's date as its placeholder, which looks like a
 * set date: while empty and not focused, the field's own text is hidden and
 * "No date" shows in the muted colour instead. A set date has a clear button
 * (named "Clear " + `name`) that empties it. */
export function DateInput({
  value,
  onValueChange,
  name,
  className,
  ...props
}: Omit<ComponentProps<"input">, "type" | "value" | "onChange" | "name"> & {
  value: string;
  onValueChange: (value: string) => void;
  /** What the field holds, for the clear button's name, e.g. "applied date". */
  name: string;
}) {
  const empty = value === "";
  return (
    <div data-slot="date-input" data-empty={empty} className="group/date relative min-w-0">
      <Input
        type="date"
        value={value}
        onChange={(e) => onValueChange(e.target.value)}
        className={cn(
          "pr-7 group-data-[empty=true]/date:not-focus:text-transparent",
          className,
        )}
        {...props}
      />
      {empty ? (
        <span
          aria-hidden="true"
          className="pointer-events-none absolute inset-y-0 left-2.5 flex items-center text-sm text-muted-foreground group-focus-within/date:hidden"
        >
          No date
        </span>
      ) : (
        <button
          type="button"
          title={`Clear ${name}`}
          className="absolute inset-y-0 right-1 my-auto flex size-6 cursor-pointer items-center justify-center rounded-sm text-muted-foreground outline-none hover:text-foreground focus-visible:ring-2 focus-visible:ring-ring/50"
          onClick={() => onValueChange("")}
        >
          <XIcon className="size-3.5" aria-hidden="true" />
          {/* Named by its text, not aria-label, so that finding the field by
              its label never finds this button too. */}
          <span className="sr-only">Clear {name}</span>
        </button>
      )}
    </div>
  );
}
