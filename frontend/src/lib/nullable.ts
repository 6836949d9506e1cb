/** An optional text column as the backend sends it. */
export interface NullableText {
  String: string;
  Valid: boolean;
}

/** The text of a nullable value: its String when Valid, else "". */
export function text(v: NullableText | null | undefined): string {
  return v && v.Valid ? v.String : "";
}

/** The input form of a nullable value: its text, or null when empty. */
export function orNull(v: NullableText | null | undefined): string | null {
  const t = text(v);
  return t === "" ? null : t;
}
