import { useId, useMemo } from "react";
import { AddRowFrame, useAddRow } from "@/components/add-row";
import { SuggestionInput } from "@/components/suggestion-input";
import { Input } from "@/components/ui/input";
import { ChoiceSelect } from "@/components/choice-select";
import { perList } from "@/lib/figures";
import { text } from "@/lib/nullable";
import { useCreateLead, useLeads } from "@/lib/queries";
import { newLeadInput, type Lead, type LeadInput } from "@/lib/records";
import { distinctValues } from "@/lib/suggestions";
import { LEAD_STATUSES } from "@/lib/vocabulary";
import { LEAD_TABLE_COLUMNS } from "./lead-columns";

const DEFAULT_STATUS = "Scraped";

/** The input the add row sends: name and category trimmed (an empty
 * category as null), every other optional key null. */
const addRowInput = (r: { name: string; category: string; status: string }): LeadInput => {
  const cat = r.category.trim();
  return newLeadInput({ BusinessName: r.name.trim(), Category: cat === "" ? null : cat, Status: r.status });
};

// Kept per cached list: showing the table again does not walk a large list.
const categoriesOf = perList((leads: readonly Lead[]) => distinctValues(leads.map((l) => text(l.category))));

const blankRow = () => ({ name: "", category: "", status: DEFAULT_STATUS });

/** The inline row that creates a lead: business name, category and status.
 * A blank business name is marked in place of an add. */
export function LeadAddRow() {
  const leads = useLeads();
  const create = useCreateLead();
  const id = useId();
  const { state, set, submit, busy, error, missing } = useAddRow({
    initial: blankRow,
    blank: (r) => (r.name.trim() === "" ? "name" : null),
    toInput: addRowInput,
    create,
    added: (input) => `Added ${input.BusinessName}`,
  });

  const list = leads.data;
  const categories = useMemo(() => categoriesOf(list ?? []), [list]);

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
