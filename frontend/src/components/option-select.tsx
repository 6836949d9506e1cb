import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/components/ui/select";

export interface SelectOption<V extends string> {
  value: V;
  label: string;
}

/** A select over a closed list of options. A chosen value that `isValue`
 * does not recognise leaves the setting unchanged. */
export function OptionSelect<V extends string>({
  label,
  value,
  options,
  isValue,
  onChange,
  className,
}: {
  /** Accessible name of the trigger. */
  label: string;
  value: V;
  options: readonly SelectOption<V>[];
  isValue: (v: string) => v is V;
  onChange: (v: V) => void;
  className?: string;
}) {
  return (
    <Select
      value={value}
      onValueChange={(v) => {
        if (isValue(v)) onChange(v);
      }}
    >
      <SelectTrigger aria-label={label} className={className}>
        <SelectValue />
      </SelectTrigger>
      <SelectContent>
        {options.map((o) => (
          <SelectItem key={o.value} value={o.value}>
            {o.label}
          </SelectItem>
        ))}
      </SelectContent>
    </Select>
  );
}
