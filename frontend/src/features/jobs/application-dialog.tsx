import { useMemo } from "react";
import { HistorySection } from "@/components/history-section";
import { RecordDialog, useRecordForm } from "@/components/record-dialog";
import { text } from "@/lib/nullable";
import { useApplicationHistory, useDeleteJobApplication, useJobApplications, useUpdateJobApplication } from "@/lib/queries";
import { applicationInput, type JobApplication, type JobApplicationInput } from "@/lib/records";
import { distinctValues } from "@/lib/suggestions";
import { APPLICATION_STATUSES, LOCATION_TYPES, PRIORITIES, platformSuggestions } from "@/lib/vocabulary";
import { ApplicationDetails } from "./application-details";
import { InterviewRoundsPanel } from "./interview-rounds-panel";

const REQUIRED = ["CompanyName", "Position", "Status", "AppliedDate"] as const;

/** The dialog of one application, mounted afresh at every opening: the form
 * starts from the record as clicked, and its title keeps that record's
 * names while the list refetches. Texts are sent as typed; the backend
 * checks them. Job link, salary range, contact name, highlighted project
 * and cover-letter note sit in the "More details" section; the inputs not
 * shown at all keep their stored values. */
export function ApplicationDialog({
  application,
  onClose,
}: {
  application: JobApplication;
  onClose: () => void;
}) {
  const { form, fields, dirty } = useRecordForm<JobApplicationInput>(() => applicationInput(application), REQUIRED);
  const apps = useJobApplications();
  const save = useUpdateJobApplication();
  const remove = useDeleteJobApplication();
  const history = useApplicationHistory(application.id);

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

  return (
    <RecordDialog
      id={application.id}
      form={form}
      dirty={dirty}
      title={names}
      description="Edit this job application and its interview rounds."
      noun="job application"
      className="max-h-[85vh] overflow-y-auto sm:max-w-3xl"
      save={save}
      remove={remove}
      onClose={onClose}
    >
      <div className="grid grid-cols-2 gap-x-4 gap-y-3">
        {fields.text("CompanyName", "Company *")}
        {fields.text("Position", "Position *")}
        {fields.choice("Status", "Status *", APPLICATION_STATUSES, "—")}
        {fields.text("AppliedDate", "Applied date *", { type: "date" })}
        {fields.text("NextActionDate", "Next action date", { type: "date" })}
        {fields.choice("SourcePlatform", "Source platform", suggestions.platforms, "—")}
        {fields.choice("LocationType", "Work type", LOCATION_TYPES, "—")}
        {fields.text("City", "City", { placeholder: "Jakarta, Padang..." })}
        {fields.choice("Priority", "Priority", PRIORITIES, "—")}
        {fields.suggestion("ContactChannel", "Contact channel", "Email, WhatsApp...", suggestions.channels)}
        {fields.suggestion("CVVersion", "CV version", "ATS-safe v2...", suggestions.cvVersions)}
        {fields.notes("Notes", "Notes")}
      </div>

      <ApplicationDetails jobUrl={form.JobURL ?? ""}>
        {fields.text("JobURL", "Job link", { placeholder: "https://…", className: "col-span-2" })}
        {fields.text("SalaryRange", "Salary range")}
        {fields.text("ContactName", "Contact name")}
        {fields.text("HighlightedProject", "Highlighted project", { className: "col-span-2" })}
        {fields.notes("CoverLetterNote", "Cover-letter note")}
      </ApplicationDetails>

      <InterviewRoundsPanel applicationId={application.id} />
      <HistorySection history={history} />
    </RecordDialog>
  );
}
