import { useId, useState, type KeyboardEvent } from "react";
import { toast } from "sonner";
import { BusyButton } from "@/components/busy-button";
import { InlineError } from "@/components/inline-error";
import { SuggestionInput } from "@/components/suggestion-input";
import { TableGridRow } from "@/components/table";
import { Input } from "@/components/ui/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import { useCreateLead } from "@/lib/queries";
import type { LeadInput } from "@/lib/records";
import { LEAD_STATUSES } from "@/lib/vocabulary";
import { LEAD_TABLE_COLUMNS } from "./lead-columns";

const DEFAULT_STATUS = "Scraped";

/** The input the add row sends: name and category trimmed (an empty
 * category as null), every other optional key null. */
export function newLeadInput(name: string, category: string, status: string): LeadInput {
  const cat = category.trim();
  return {
    BusinessName: name.trim(),
    Category: cat === "" ? null : cat,
    Location: null,
    ContactChannel: null,
    ContactHandle: null,
    Source: null,
    ProjectType: null,
    Status: status,
    DealValue: null,
    NextFollowUpDate: null,
    Notes: null,
  };
}

/** The inline row that creates a lead: business name, category and status.
 * Enter anywhere in the row submits it, unless a control took the Enter
 * (a highlighted category suggestion). */
export function LeadAddRow({ categories }: { categories: readonly string[] }) {
  const [name, setName] = useState("");
  const [category, setCategory] = useState("");
  const [status, setStatus] = useState<string>(DEFAULT_STATUS);
  const [missing, setMissing] = useState(false);
  const create = useCreateLead();
  const id = useId();

  const submit = () => {
    if (create.isPending) return;
    if (name.trim() === "") {
      setMissing(true);
      return;
    }
    const input = newLeadInput(name, category, status);
    create.mutate(input, {
      onSuccess: () => {
        setName("");
        setCategory("");
        setStatus(DEFAULT_STATUS);
        setMissing(false);
        toast.success(`Added ${input.BusinessName}`);
      },
    });
  };

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    // Drop-down lists live in a portal: their keys reach this handler
    // through the component tree but are not keys of the row.
    if (e.key !== "Enter" || e.defaultPrevented || e.nativeEvent.isComposing) return;
    if (!(e.target instanceof Node) || !e.currentTarget.contains(e.target)) return;
    e.preventDefault();
    submit();
  };

  return (
    <div data-slot="lead-add-row" className="border-b bg-muted/30 py-2" onKeyDown={onKeyDown}>
      <TableGridRow columns={LEAD_TABLE_COLUMNS}>
        <Input
          aria-label="business name"
          placeholder="Business name..."
          value={name}
          aria-invalid={missing || undefined}
          onChange={(e) => {
            setName(e.target.value);
            setMissing(false);
          }}
        />
        <SuggestionInput
          id={`${id}-category`}
          aria-label="category"
          placeholder="Category..."
          value={category}
          onValueChange={setCategory}
          suggestions={categories}
        />
        <Select value={status} onValueChange={setStatus}>
          <SelectTrigger aria-label="status" className="w-full min-w-0">
            <SelectValue />
          </SelectTrigger>
          <SelectContent>
            {LEAD_STATUSES.map((s) => (
              <SelectItem key={s} value={s}>
                {s}
              </SelectItem>
            ))}
          </SelectContent>
        </Select>
        <span />
        <span />
        <span />
        <BusyButton size="sm" aria-label="add" busy={create.isPending} busyLabel="Adding…" onClick={submit}>
          Add
        </BusyButton>
      </TableGridRow>
      {create.error !== null && (
        <div className="px-4 pt-1.5">
          <InlineError error={create.error} />
        </div>
      )}
    </div>
  );
}
