// The page's search: one fuzzy index per kind of record, built from the
// cached lists. Every word typed must match (one typo each allowed, in any
// order); accents and case are ignored. Closed records rank below open ones
// that match as well.
import uFuzzy from "@leeoniya/ufuzzy";

/** One searchable item: its fields in display order (empty ones allowed). */
export interface SearchDoc<T> {
  item: T;
  fields: readonly string[];
  closed: boolean;
}

/** A hit: the item, the field that matched first and the matched ranges in
 * it as [start, end) pairs. */
export interface SearchHit<T> {
  item: T;
  field: number;
  text: string;
  ranges: [number, number][];
}

// Field separator in the joined text; no word can match across it.
const SEP = "\n";

/** Lower case without accents, one UTF-16 unit for one, so ranges found in
 * the folded text mark the same letters in the original. */
export function fold(s: string): string {
  let out = "";
  for (const c of s) {
    const f = c.normalize("NFD").charAt(0).toLowerCase();
    out += f.length === c.length ? f : c.length === 1 ? c.toLowerCase().charAt(0) : c;
  }
  return out;
}

const fuzzy = new uFuzzy({
  unicode: true,
  interSplit: "[^\\p{L}\\d']+",
  intraSplit: "\\p{Ll}\\p{Lu}",
  intraBound: "\\p{L}\\d|\\d\\p{L}|\\p{Ll}\\p{Lu}",
  intraChars: "[\\p{L}\\d']",
  intraContr: "'\\p{L}{1,2}\\b",
  interChars: "[\\s\\S]",
  intraMode: 1,
  intraIns: 1,
  intraSub: 1,
  intraTrn: 1,
  intraDel: 1,
});

// Above this many matches the results are not ranked (ranking costs more
// than the match itself); a longer query narrows them.
const RANK_LIMIT = 2000;

export class SearchIndex<T> {
  private readonly haystack: string[];
  // Start offset of each field in the joined text, per doc.
  private readonly starts: number[][];

  constructor(private readonly docs: readonly SearchDoc<T>[]) {
    this.haystack = [];
    this.starts = [];
    for (const d of docs) {
      const starts: number[] = [];
      let at = 0;
      for (const f of d.fields) {
        starts.push(at);
        at += f.length + SEP.length;
      }
      this.starts.push(starts);
      this.haystack.push(fold(d.fields.join(SEP)));
    }
  }

  get size(): number {
    return this.docs.length;
  }

  /** The docs matching `query`, best first; every doc when the query has
   * no word, in list order with no ranges. */
  search(query: string): SearchHit<T>[] {
    const needle = fold(query).trim();
    if (needle === "" || fuzzy.split(needle).length === 0) {
      return this.docs.map((d) => ({ item: d.item, field: 0, text: d.fields[0] ?? "", ranges: [] }));
    }
    const [idxs, info, order] = fuzzy.search(this.haystack, needle, true, RANK_LIMIT);
    if (!idxs || idxs.length === 0) return [];
    if (!info || !order) {
      // Too many to rank: open ones first, each kind in list order.
      const open = idxs.filter((i) => !this.docs[i]!.closed);
      const closed = idxs.filter((i) => this.docs[i]!.closed);
      return [...new Set([...open, ...closed])].map((i) => this.hit(i, []));
    }
    // uFuzzy's own order, with closed records after open ones of equal
    // match quality (before the position tie-break).
    const closed = (o: number) => (this.docs[info.idx[o]!]!.closed ? 1 : 0);
    const sorted = order
      .map((o, rank) => ({ o, rank }))
      .sort((a, b) => {
        const ia = a.o;
        const ib = b.o;
        return (
          info.chars[ib]! - info.chars[ia]! ||
          info.intraIns[ia]! - info.intraIns[ib]! ||
          info.terms[ib]! + info.interLft2[ib]! + 0.5 * info.interLft1[ib]! -
            (info.terms[ia]! + info.interLft2[ia]! + 0.5 * info.interLft1[ia]!) ||
          info.interIns[ia]! - info.interIns[ib]! ||
          closed(ia) - closed(ib) ||
          a.rank - b.rank
        );
      });
    return sorted.map(({ o }) => this.hit(info.idx[o]!, info.ranges[o] ?? []));
  }

  /** The items matching `query`, unranked; null when the query has no word
   * (nothing to filter by). */
  matches(query: string): Set<T> | null {
    const needle = fold(query).trim();
    if (needle === "" || fuzzy.split(needle).length === 0) return null;
    const [idxs] = fuzzy.search(this.haystack, needle, true, 0);
    return new Set((idxs ?? []).map((i) => this.docs[i]!.item));
  }

  private hit(i: number, flat: number[]): SearchHit<T> {
    const doc = this.docs[i]!;
    const starts = this.starts[i]!;
    const fieldOf = (pos: number) => {
      let f = 0;
      while (f + 1 < starts.length && starts[f + 1]! <= pos) f++;
      return f;
    };
    const field = flat.length > 0 ? fieldOf(flat[0]!) : 0;
    const text = doc.fields[field] ?? "";
    const base = starts[field] ?? 0;
    const ranges: [number, number][] = [];
    for (let k = 0; k + 1 < flat.length; k += 2) {
      const s = Math.max(flat[k]! - base, 0);
      const e = Math.min(flat[k + 1]! - base, text.length);
      if (e > s) ranges.push([s, e]);
    }
    return { item: doc.item, field, text, ranges };
  }
}
