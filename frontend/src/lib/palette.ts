// The shape of a record kind's status colours; each kind's tables live in
// its own module beside the vocabulary.

/** The colour classes of one record kind's statuses. A status the kind does
 * not know gets a neutral style from each. */
export interface StatusPalette {
  /** White text on the status's solid colour (badges, board column heads). */
  solid: (status: string) => string;
  /** A card frame: its left edge in the status tint and its background the
   * tint at 10 % (15 % in the dark theme). */
  tint: (status: string) => string;
  /** The ring colour of a dragged card. */
  ring: (status: string) => string;
}

const MUTED = "border border-border bg-muted text-muted-foreground";

/** A palette from tables keyed by the status names (own keys only, so no
 * prototype name matches). */
export function palette(tables: {
  solid: Readonly<Record<string, string>>;
  tint: Readonly<Record<string, string>>;
  ring: Readonly<Record<string, string>>;
}): StatusPalette {
  const known = (table: Readonly<Record<string, string>>, status: string) =>
    Object.hasOwn(table, status) ? table[status] : undefined;
  return {
    solid: (s) => {
      const bg = known(tables.solid, s);
      return bg === undefined ? MUTED : `${bg} text-white`;
    },
    tint: (s) => known(tables.tint, s) ?? "bg-card",
    ring: (s) => known(tables.ring, s) ?? "ring-border",
  };
}
