import { useMemo } from "react";
import { HistorySection } from "@/components/history-section";
import { RecordDialog, useRecordForm } from "@/components/record-dialog";
import { text } from "@/lib/nullable";
import { useDeleteLead, useLeadHistory, useLeads, useUpdateLead } from "@/lib/queries";
import { leadInput, type Lead, type LeadInput } from "@/lib/records";
import { distinctValues } from "@/lib/suggestions";
import { LEAD_STATUSES } from "@/lib/vocabulary";

const REQUIRED = ["BusinessName", "Status"] as const;

/** The dialog of one lead, mounted afresh at every opening: the form starts
 * from the lead as clicked. Texts are sent as typed; the backend checks
 * them. */
export function LeadDialog({ lead, onClose }: { lead: Lead; onClose: () => void }) {
  const { form, fields, dirty } = useRecordForm<LeadInput>(() => leadInput(lead), REQUIRED);
  const leads = useLeads();
  const save = useUpdateLead();
  const remove = useDeleteLead();
  const history = useLeadHistory(lead.id);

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

  return (
    <RecordDialog
      id={lead.id}
      form={form}
      dirty={dirty}
      title={lead.business_name}
      description="Edit this lead."
      noun="lead"
      className="max-h-[85vh] overflow-y-auto sm:max-w-2xl"
      save={save}
      remove={remove}
      onClose={onClose}
    >
      <div className="grid grid-cols-2 gap-x-4 gap-y-3">
        {fields.text("BusinessName", "Business name *", { className: "col-span-2" })}
        {fields.choice("Status", "Status *", LEAD_STATUSES)}
        {fields.text("NextFollowUpDate", "Next follow-up date", { type: "date" })}
        {fields.suggestion("Category", "Category", "Restoran, Bengkel Motor...", suggestions.categories)}
        {fields.text("Location", "Location")}
        {fields.suggestion("ContactChannel", "Contact channel", "WhatsApp, Instagram...", suggestions.channels)}
        {fields.text("ContactHandle", "Contact handle")}
        {fields.suggestion("Source", "Source", "Google Maps...", suggestions.sources)}
        {fields.suggestion("ProjectType", "Project type", "Landing Page, Company Profile...", suggestions.projectTypes)}
        {fields.text("DealValue", "Deal value", { placeholder: "Rp 2.500.000" })}
        {fields.notes("Notes", "Notes")}
      </div>
      <HistorySection history={history} />
    </RecordDialog>
  );
}
