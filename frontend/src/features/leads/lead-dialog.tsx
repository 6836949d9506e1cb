import { useId, useMemo } from "react";
import { FormField } from "@/components/form-field";
import { type OptionalKey, RecordDialog, useRecordForm } from "@/components/record-dialog";
import { SuggestionInput } from "@/components/suggestion-input";
import { Input, Textarea } from "@/components/ui/input";
import { ChoiceSelect } from "@/components/choice-select";
import { text } from "@/lib/nullable";
import { useDeleteLead, useLeads, useUpdateLead } from "@/lib/queries";
import { leadInput, type Lead, type LeadInput } from "@/lib/records";
import { distinctValues } from "@/lib/suggestions";
import { LEAD_STATUSES } from "@/lib/vocabulary";

type LeadKey = OptionalKey<LeadInput>;

/** The dialog of one lead, mounted afresh at every opening: the form starts
 * from the lead as clicked. Texts are sent as typed; the backend checks
 * them. */
export function LeadDialog({ lead, onClose }: { lead: Lead; onClose: () => void }) {
  const { form, set, setOptional } = useRecordForm<LeadInput>(() => leadInput(lead));
  const leads = useLeads();
  const save = useUpdateLead();
  const remove = useDeleteLead();
  const id = useId();
  const fieldId = (key: keyof LeadInput) => `${id}-${key}`;

  const list = leads.data;
  const suggestions = useMemo(() => {
    const of = (pick: (l: Lead) => string) => distinctValues((list ?? []).map(pick));
    return {
      categories: of((l) => text(l.category)),
      channels: of((l) => text(l.contact_channel)),
      sources: of((l) => text(l.source)),
      projectTypes: of((l) => text(l.project_type)),
    };
  }, [list]);

  const textField = (key: LeadKey, label: string, placeholder?: string) => (
    <FormField label={label} htmlFor={fieldId(key)}>
      <Input
        id={fieldId(key)}
        placeholder={placeholder}
        value={form[key] ?? ""}
        onChange={(e) => setOptional(key, e.target.value)}
      />
    </FormField>
  );

  const suggestionField = (key: LeadKey, label: string, placeholder: string, options: readonly string[]) => (
    <FormField label={label} htmlFor={fieldId(key)}>
      <SuggestionInput
        id={fieldId(key)}
        placeholder={placeholder}
        value={form[key] ?? ""}
        onValueChange={(v) => setOptional(key, v)}
        suggestions={options}
      />
    </FormField>
  );

  return (
    <RecordDialog
      id={lead.id}
      form={form}
      title={lead.business_name}
      description="Edit this lead."
      noun="lead"
      className="max-h-[85vh] overflow-y-auto sm:max-w-2xl"
      save={save}
      remove={remove}
      onClose={onClose}
    >
      <div className="grid grid-cols-2 gap-x-4 gap-y-3">
        <FormField label="Business name *" htmlFor={fieldId("BusinessName")} className="col-span-2">
          <Input
            id={fieldId("BusinessName")}
            value={form.BusinessName}
            onChange={(e) => set("BusinessName", e.target.value)}
          />
        </FormField>
        <FormField label="Status *" htmlFor={fieldId("Status")}>
          <ChoiceSelect
            id={fieldId("Status")}
            value={form.Status}
            choices={LEAD_STATUSES}
            onChange={(v) => set("Status", v)}
          />
        </FormField>
        <FormField label="Next follow-up date" htmlFor={fieldId("NextFollowUpDate")}>
          <Input
            id={fieldId("NextFollowUpDate")}
            type="date"
            value={form.NextFollowUpDate ?? ""}
            onChange={(e) => setOptional("NextFollowUpDate", e.target.value)}
          />
        </FormField>
        {suggestionField("Category", "Category", "Restoran, Bengkel Motor...", suggestions.categories)}
        {textField("Location", "Location")}
        {suggestionField("ContactChannel", "Contact channel", "WhatsApp, Instagram...", suggestions.channels)}
        {textField("ContactHandle", "Contact handle")}
        {suggestionField("Source", "Source", "Google Maps...", suggestions.sources)}
        {suggestionField("ProjectType", "Project type", "Landing Page, Company Profile...", suggestions.projectTypes)}
        {textField("DealValue", "Deal value", "Rp 2.500.000")}
        <FormField label="Notes" htmlFor={fieldId("Notes")} className="col-span-2">
          <Textarea
            id={fieldId("Notes")}
            value={form.Notes ?? ""}
            onChange={(e) => setOptional("Notes", e.target.value)}
          />
        </FormField>
      </div>
    </RecordDialog>
  );
}
