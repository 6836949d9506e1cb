import { useMemo, useRef } from "react";
import { AddRowFrame, useAddRow } from "@/components/add-row";
import { SuggestionInput } from "@/components/suggestion-input";
import { DateInput } from "@/components/ui/date-input";
import { Input } from "@/components/ui/input";
import { ChoiceSelect } from "@/components/choice-select";
import { perList } from "@/lib/figures";
import { text } from "@/lib/nullable";
import { useCreateJobApplication, useJobApplications } from "@/lib/queries";
import { newApplicationInput, type JobApplication, type JobApplicationInput } from "@/lib/records";
import { distinctValues } from "@/lib/suggestions";
import { APPLICATION_STATUSES, LOCATION_TYPES, platformSuggestions } from "@/lib/vocabulary";
import { JOB_TABLE_COLUMNS } from "./job-columns";

/** Today's date in UTC as YYYY-MM-DD: the add row's default applied date. */
export const utcToday = (now: Date = new Date()) => now.toISOString().slice(0, 10);

interface AddRowState {
  company: string;
  position: string;
  platform: string;
  city: string;
  workType: string;
  status: string;
  applied: string;
}

const defaults = (): AddRowState => ({
  company: "",
  position: "",
  platform: "",
  city: "",
  workType: "",
  status: "Applied",
  applied: utcToday(),
});

/** The create input of the add row: texts trimmed, empty choices and texts
 * as null, the applied date as typed, every other key null. */
export function addRowInput(s: AddRowState): JobApplicationInput {
  const orNull = (v: string) => (v === "" ? null : v);
  return newApplicationInput({
    CompanyName: s.company.trim(),
    Position: s.position.trim(),
    SourcePlatform: orNull(s.platform.trim()),
    LocationType: orNull(s.workType),
    City: orNull(s.city.trim()),
    Status: s.status,
    AppliedDate: s.applied,
  });
}

/** The inline row at the top of the jobs table that creates applications.
 * A blank company is marked; a blank position is marked and takes the
 * focus. Its contents survive failures. */
// Kept per cached list: showing the table again does not walk a large list.
const suggestionsOf = perList((list: readonly JobApplication[]) => ({
  companies: distinctValues(list.map((a) => a.company_name)),
  cities: distinctValues(list.map((a) => text(a.city))),
  platforms: platformSuggestions(list),
}));

export function ApplicationAddRow() {
  const apps = useJobApplications();
  const create = useCreateJobApplication();
  const positionRef = useRef<HTMLInputElement>(null);
  const { state: s, set, submit, busy, error, missing } = useAddRow({
    initial: defaults,
    blank: (r) => (r.company.trim() === "" ? "company" : r.position.trim() === "" ? "position" : null),
    toInput: addRowInput,
    create,
    added: (input) => `Added ${input.CompanyName}`,
    onBlank: (key) => {
      if (key === "position") positionRef.current?.focus();
    },
  });

  const list = apps.data;
  const suggestions = useMemo(() => suggestionsOf(list ?? []), [list]);

  return (
    <AddRowFrame slot="add-row" columns={JOB_TABLE_COLUMNS} busy={busy} error={error} onSubmit={submit}>
      <SuggestionInput
        aria-label="company"
        placeholder="Company..."
        aria-invalid={missing === "company" || undefined}
        value={s.company}
        onValueChange={(company) => set({ company })}
        suggestions={suggestions.companies}
      />
      <Input
        ref={positionRef}
        aria-label="position"
        placeholder="Position..."
        aria-invalid={missing === "position" || undefined}
        value={s.position}
        onChange={(e) => set({ position: e.target.value })}
      />
      <ChoiceSelect
        aria-label="platform"
        className="w-full min-w-0"
        placeholder="Platform..."
        value={s.platform}
        choices={suggestions.platforms}
        onChange={(platform) => set({ platform })}
      />
      <SuggestionInput
        aria-label="city"
        placeholder="Jakarta, Bali, Medan..."
        value={s.city}
        onValueChange={(city) => set({ city })}
        suggestions={suggestions.cities}
      />
      <ChoiceSelect
        aria-label="work type"
        className="w-full min-w-0"
        placeholder="Work type..."
        value={s.workType}
        choices={LOCATION_TYPES}
        onChange={(workType) => set({ workType })}
      />
      <ChoiceSelect
        aria-label="status"
        className="w-full min-w-0"
        value={s.status}
        choices={APPLICATION_STATUSES}
        onChange={(status) => set({ status })}
      />
      <DateInput
        aria-label="applied date"
        name="applied date"
        className="px-1.5 text-xs"
        value={s.applied}
        onValueChange={(applied) => set({ applied })}
      />
      <span />
      <span />
    </AddRowFrame>
  );
}
