import { LoadFailure } from "@/components/load-failure";
import { Card, CardContent } from "@/components/ui/card";
import { Skeleton } from "@/components/ui/skeleton";
import { useLeads } from "@/lib/queries";
import { isActiveLeadStatus } from "@/lib/vocabulary";

function Placeholder() {
  return (
    <div className="mx-auto flex w-full max-w-[72rem] flex-col gap-4 p-8" aria-busy="true">
      <Skeleton className="h-8 w-40" />
      <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
        {Array.from({ length: 4 }, (_, i) => (
          <Skeleton key={i} className="h-20" />
        ))}
      </div>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        {Array.from({ length: 4 }, (_, i) => (
          <Skeleton key={i} className="h-[280px]" />
        ))}
      </div>
    </div>
  );
}

/** The leads dashboard: counters over all leads. */
export function LeadDashboard() {
  const leads = useLeads();
  if (leads.isError) {
    return (
      <div className="mx-auto w-full max-w-[72rem] p-8">
        <LoadFailure title="Failed to load leads" error={leads.error} />
      </div>
    );
  }
  if (leads.isPending) return <Placeholder />;
  const counters = [
    { label: "Total leads", value: leads.data.length },
    { label: "Active", value: leads.data.filter((l) => isActiveLeadStatus(l.status)).length },
    { label: "Won", value: leads.data.filter((l) => l.status === "Won").length },
    { label: "Lost", value: leads.data.filter((l) => l.status === "Lost").length },
  ];
  return (
    <div className="mx-auto flex w-full max-w-[72rem] flex-col gap-4 p-8">
      <h1 className="text-2xl font-semibold">Leads</h1>
      <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
        {counters.map((c) => (
          <Card key={c.label} size="sm">
            <CardContent className="flex flex-col gap-1">
              <span className="text-xs font-medium tracking-wider text-muted-foreground uppercase">{c.label}</span>
              <span className="text-3xl font-semibold tabular-nums">{c.value}</span>
            </CardContent>
          </Card>
        ))}
      </div>
    </div>
  );
}
