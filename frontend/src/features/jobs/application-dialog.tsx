import { useId, useMemo, useState } from "react";
import { toast } from "sonner";
import { BusyButton } from "@/components/busy-button";
import { ConfirmDialog } from "@/components/confirm-dialog";
import { FormField } from "@/components/form-field";
import { InlineError } from "@/components/inline-error";
import { useReturnFocus } from "@/components/return-focus";
import { keepDialogForOpenList, SuggestionInput } from "@/components/suggestion-input";
import { Button } from "@/components/ui/button";
import { Dialog, DialogContent, DialogDescription, DialogFooter, DialogHeader, DialogTitle } from "@/components/ui/dialog";
import { Input, Textarea } from "@/components/ui/input";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";
import { text } from "@/lib/nullable";
import { useDeleteJobApplication, useJobApplications, useUpdateJobApplication } from "@/lib/queries";
import { applicationInput, type JobApplication, type JobApplicationInput } from "@/lib/records";
import { distinctValues } from "@/lib/suggestions";
import { APPLICATION_STATUSES, LOCATION_TYPES, PRIORITIES, platformSuggestions } from "@/lib/vocabulary";
import { InterviewRoundsPanel } from "./interview-rounds-panel";

type OptionalKey = {
  [K in keyof JobApplicationInput]: null extends JobApplicationInput[K] ? K : never;
}[keyof JobApplicationInput];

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
  const [form, setForm] = useState<JobApplicationInput>(() => applicationInput(application));
  const [confirming, setConfirming] = useState(false);
  const apps = useJobApplications();
  const save = useUpdateJobApplication();
  const remove = useDeleteJobApplication();
  const id = useId();
  const focus = useReturnFocus();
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

  const setRequired = (key: "CompanyName" | "Position" | "Status" | "AppliedDate", v: string) =>
    setForm((f) => ({ ...f, [key]: v }));
  const setOptional = (key: OptionalKey, v: string) => setForm((f) => ({ ...f, [key]: v === "" ? null : v }));

  const onSave = () =>
    save.mutate(
      { id: application.id, input: form },
      {
        onSuccess: () => {
          toast.success("Changes saved");
          onClose();
        },
      },
    );

  const onDelete = () =>
    remove.mutate(application.id, {
      onSuccess: () => {
        toast.success(`Deleted ${names}`);
        onClose();
      },
    });

  const choice = (key: "Status" | "SourcePlatform" | "LocationType" | "Priority", options: readonly string[]) => (
    <Select
      value={form[key] ?? ""}
      onValueChange={(v) => (key === "Status" ? setRequired(key, v) : setOptional(key, v))}
    >
      <SelectTrigger id={fieldId(key)} className="w-full">
        <SelectValue placeholder="—" />
      </SelectTrigger>
      <SelectContent>
        {options.map((o) => (
          <SelectItem key={o} value={o}>
            {o}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );

  return (
    <Dialog open onOpenChange={(open) => !open && onClose()}>
      <DialogContent
        className="max-h-[85vh] overflow-y-auto sm:max-w-3xl"
        onEscapeKeyDown={keepDialogForOpenList}
        {...focus}
      >
        <DialogHeader>
          <DialogTitle className="leading-snug">{names}</DialogTitle>
          <DialogDescription className="sr-only">Edit this job application and its interview rounds.</DialogDescription>
        </DialogHeader>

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

        <DialogFooter className="items-center sm:justify-between">
          <Button variant="destructive" onClick={() => setConfirming(true)}>
            Delete
          </Button>
          <div className="flex flex-col-reverse items-center gap-2 sm:flex-row">
            <InlineError error={save.error} />
            <BusyButton busy={save.isPending} busyLabel="Saving…" onClick={onSave}>
              Save
            </BusyButton>
          </div>
        </DialogFooter>

        <ConfirmDialog
          open={confirming}
          onOpenChange={setConfirming}
          title={`Delete ${names}?`}
          description="This permanently removes this job application. This cannot be undone."
          busy={remove.isPending}
          error={remove.error}
          onConfirm={onDelete}
        />
      </DialogContent>
    </Dialog>
  );
}
