import { useId } from "react";
import { AddRowFrame, useAddRow } from "@/components/add-row";
import { SuggestionInput } from "@/components/suggestion-input";
import { Input } from "@/components/ui/input";
import { ChoiceSelect } from "@/components/choice-select";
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

const blankRow = () => ({ name: "", category: "", status: DEFAULT_STATUS });

/** The inline row that creates a lead: business name, category and status.
 * A blank business name is marked in place of an add. */
export function LeadAddRow({ categories }: { categories: readonly string[] }) {
  const create = useCreateLead();
  const id = useId();
  const { state, set, submit, busy, error, missing } = useAddRow({
    initial: blankRow,
    blank: (r) => (r.name.trim() === "" ? "name" : null),
    toInput: (r) => newLeadInput(r.name, r.category, r.status),
    create,
    added: (input) => `Added ${input.BusinessName}`,
  });

  return (
    <AddRowFrame slot="lead-add-row" columns={LEAD_TABLE_COLUMNS} busy={busy} error={error} onSubmit={submit}>
      <Input
        aria-label="business name"
        placeholder="Business name..."
        value={state.name}
        aria-invalid={missing === "name" || undefined}
        onChange={(e) => set({ name: e.target.value })}
      />
      <SuggestionInput
        id={`${id}-category`}
        aria-label="category"
        placeholder="Category..."
        value={state.category}
        onValueChange={(category) => set({ category })}
        suggestions={categories}
      />
      <ChoiceSelect
        aria-label="status"
        className="w-full min-w-0"
        value={state.status}
        choices={LEAD_STATUSES}
        onChange={(status) => set({ status })}
      />
      <span />
      <span />
      <span />
    </AddRowFrame>
  );
}
