import { Skeleton } from "@/components/ui/skeleton";

/** The table's placeholder: heading block, a bar, five rows in a frame. */
export function TablePlaceholder() {
  return (
    <div className="mx-auto flex w-full max-w-[100rem] flex-col gap-4 p-8" aria-busy="true">
      <Skeleton className="h-8 w-40" />
      <Skeleton className="h-9 w-full" />
      <div className="flex flex-col gap-2 rounded-lg border p-2">
        {Array.from({ length: 5 }, (_, i) => (
          <Skeleton key={i} className="h-9" />
        ))}
      </div>
    </div>
  );
}
