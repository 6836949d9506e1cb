import { useId, useMemo } from "react";
import { FormField } from "@/components/form-field";
import { RecordDialog, useRecordForm } from "@/components/record-dialog";
import { SuggestionInput } from "@/components/suggestion-input";
import { Input, Textarea } from "@/components/ui/input";
import { ChoiceSelect } from "@/components/choice-select";
import { text } from "@/lib/nullable";
import { useDeleteJobApplication, useJobApplications, useUpdateJobApplication } from "@/lib/queries";
import { applicationInput, type JobApplication, type JobApplicationInput } from "@/lib/records";
import { distinctValues } from "@/lib/suggestions";
import { APPLICATION_STATUSES, LOCATION_TYPES, PRIORITIES, platformSuggestions } from "@/lib/vocabulary";
import { InterviewRoundsPanel } from "./interview-rounds-panel";

/** The dialog of one application, mounted afresh at every opening: the form
 * starts from the record as clicked, and its title keeps that record's
 * names while the list refetches. Texts are sent as typed; the backend
 * checks them. The six inputs not shown keep their stored values. */
export function ApplicationDialog({
  application,
  onClose,
}: {
  application: JobApplication;
  onClose: () => void;
}) {
  const { form, set, setOptional } = useRecordForm<JobApplicationInput>(() => applicationInput(application));
  const apps = useJobApplications();
  const save = useUpdateJobApplication();
  const remove = useDeleteJobApplication();
  const id = useId();
  const fieldId = (key: keyof JobApplicationInput) => `${id}-${key}`;

  const names = `${application.company_name} — ${application.position}`;
  const list = apps.data;
  const suggestions = useMemo(
    () => ({
      platforms: platformSuggestions(list ?? []),
      channels: distinctValues((list ?? []).map((a) => text(a.contact_channel))),
      cvVersions: distinctValues((list ?? []).map((a) => text(a.cv_version))),
    }),
    [list],
  );

  const setRequired = (key: "CompanyName" | "Position" | "Status" | "AppliedDate", v: string) => set(key, v);

  const choice = (key: "Status" | "SourcePlatform" | "LocationType" | "Priority", options: readonly string[]) => (
    <ChoiceSelect
      id={fieldId(key)}
      placeholder="—"
      value={form[key] ?? ""}
      choices={options}
      onChange={(v) => (key === "Status" ? setRequired(key, v) : setOptional(key, v))}
    />
  );

  return (
    <RecordDialog
      id={application.id}
      form={form}
      title={names}
      description="Edit this job application and its interview rounds."
      noun="job application"
      className="max-h-[85vh] overflow-y-auto sm:max-w-3xl"
      save={save}
      remove={remove}
      onClose={onClose}
    >
      <div className="grid grid-cols-2 gap-x-4 gap-y-3">
        <FormField label="Company *" htmlFor={fieldId("CompanyName")}>
          <Input
            id={fieldId("CompanyName")}
            value={form.CompanyName}
            onChange={(e) => setRequired("CompanyName", e.target.value)}
          />
        </FormField>
        <FormField label="Position *" htmlFor={fieldId("Position")}>
          <Input
            id={fieldId("Position")}
            value={form.Position}
            onChange={(e) => setRequired("Position", e.target.value)}
          />
        </FormField>
        <FormField label="Status *" htmlFor={fieldId("Status")}>
          {choice("Status", APPLICATION_STATUSES)}
        </FormField>
        <FormField label="Applied date *" htmlFor={fieldId("AppliedDate")}>
          <Input
            id={fieldId("AppliedDate")}
            type="date"
            value={form.AppliedDate}
            onChange={(e) => setRequired("AppliedDate", e.target.value)}
          />
        </FormField>
        <FormField label="Next action date" htmlFor={fieldId("NextActionDate")}>
          <Input
            id={fieldId("NextActionDate")}
            type="date"
            value={form.NextActionDate ?? ""}
            onChange={(e) => setOptional("NextActionDate", e.target.value)}
          />
        </FormField>
        <FormField label="Source platform" htmlFor={fieldId("SourcePlatform")}>
          {choice("SourcePlatform", suggestions.platforms)}
        </FormField>
        <FormField label="Work type" htmlFor={fieldId("LocationType")}>
          {choice("LocationType", LOCATION_TYPES)}
        </FormField>
        <FormField label="City" htmlFor={fieldId("City")}>
          <Input
            id={fieldId("City")}
            placeholder="Jakarta, Padang..."
            value={form.City ?? ""}
            onChange={(e) => setOptional("City", e.target.value)}
          />
        </FormField>
        <FormField label="Priority" htmlFor={fieldId("Priority")}>
          {choice("Priority", PRIORITIES)}
        </FormField>
        <FormField label="Contact channel" htmlFor={fieldId("ContactChannel")}>
          <SuggestionInput
            id={fieldId("ContactChannel")}
            placeholder="Email, WhatsApp..."
            value={form.ContactChannel ?? ""}
            onValueChange={(v) => setOptional("ContactChannel", v)}
            suggestions={suggestions.channels}
          />
        </FormField>
        <FormField label="CV version" htmlFor={fieldId("CVVersion")}>
          <SuggestionInput
            id={fieldId("CVVersion")}
            placeholder="ATS-safe v2..."
            value={form.CVVersion ?? ""}
            onValueChange={(v) => setOptional("CVVersion", v)}
            suggestions={suggestions.cvVersions}
          />
        </FormField>
        <FormField label="Notes" htmlFor={fieldId("Notes")} className="col-span-2">
          <Textarea
            id={fieldId("Notes")}
            value={form.Notes ?? ""}
            onChange={(e) => setOptional("Notes", e.target.value)}
          />
        </FormField>
      </div>

      <InterviewRoundsPanel applicationId={application.id} />
    </RecordDialog>
  );
}
