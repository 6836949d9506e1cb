import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";

/** A select whose options are texts shown as they are; an empty value shows
 * the placeholder. The trigger takes the id or accessible name. */
export function ChoiceSelect({
  value,
  choices,
  onChange,
  placeholder,
  className = "w-full",
  id,
  "aria-label": ariaLabel,
}: {
  value: string;
  choices: readonly string[];
  onChange: (v: string) => void;
  placeholder?: string;
  className?: string;
  id?: string;
  "aria-label"?: string;
}) {
  return (
    <Select value={value} onValueChange={onChange}>
      <SelectTrigger id={id} aria-label={ariaLabel} className={className}>
        <SelectValue placeholder={placeholder} />
      </SelectTrigger>
      <SelectContent>
        {choices.map((c) => (
          <SelectItem key={c} value={c}>
            {c}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
