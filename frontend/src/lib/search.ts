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

// Folded form of each non-ASCII character met so far.
const folded = new Map<string, string>();
const ASCII = /^\p{ASCII}*$/u;

/** Lower case without accents, one UTF-16 unit for one, so ranges found in
 * the folded text mark the same letters in the original. */
export function fold(s: string): string {
  if (ASCII.test(s)) return s.toLowerCase();
  let out = "";
  for (const c of s) {
    let f = folded.get(c);
    if (f === undefined) {
      f = c.normalize("NFD").charAt(0).toLowerCase();
      if (f.length !== c.length) f = c.length === 1 ? c.toLowerCase().charAt(0) : c;
      folded.set(c, f);
    }
    out += f;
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

// Words typed are tried in every order, up to this many words.
const OUT_OF_ORDER = 5;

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
    const [idxs, info, order] = fuzzy.search(this.haystack, needle, OUT_OF_ORDER, RANK_LIMIT);
    if (!idxs || idxs.length === 0) return [];
    if (!info || !order) {
      // Too many to rank: open ones first, each in list order.
      const unique = [...new Set(idxs)];
      const open = unique.filter((i) => !this.docs[i]?.closed);
      const closed = unique.filter((i) => this.docs[i]?.closed);
      return [...open, ...closed].map((i) => this.hit(i, []));
    }
    // uFuzzy's own order, with closed records after open ones of equal
    // match quality (before its position tie-break).
    const at = (a: readonly number[], i: number) => a[i] ?? 0;
    const closed = (o: number) => (this.docs[at(info.idx, o)]?.closed ? 1 : 0);
    const bounds = (o: number) => at(info.terms, o) + at(info.interLft2, o) + 0.5 * at(info.interLft1, o);
    const sorted = order
      .map((o, rank) => ({ o, rank }))
      .sort(
        ({ o: a, rank: ra }, { o: b, rank: rb }) =>
          at(info.chars, b) - at(info.chars, a) ||
          at(info.intraIns, a) - at(info.intraIns, b) ||
          bounds(b) - bounds(a) ||
          at(info.interIns, a) - at(info.interIns, b) ||
          closed(a) - closed(b) ||
          ra - rb,
      );
    return sorted.map(({ o }) => this.hit(at(info.idx, o), info.ranges[o] ?? []));
  }

  /** The items matching `query`, unranked; null when the query has no word
   * (nothing to filter by). */
  matches(query: string): Set<T> | null {
    const needle = fold(query).trim();
    if (needle === "" || fuzzy.split(needle).length === 0) return null;
    const [idxs] = fuzzy.search(this.haystack, needle, OUT_OF_ORDER, 0);
    const out = new Set<T>();
    for (const i of idxs ?? []) {
      const doc = this.docs[i];
      if (doc) out.add(doc.item);
    }
    return out;
  }

  private hit(i: number, flat: readonly number[]): SearchHit<T> {
    const doc = this.docs[i];
    const starts = this.starts[i] ?? [];
    if (!doc) throw new Error("search hit out of range");
    let field = 0;
    const first = flat[0];
    if (first !== undefined) {
      while (field + 1 < starts.length && (starts[field + 1] ?? Infinity) <= first) field++;
    }
    const text = doc.fields[field] ?? "";
    const base = starts[field] ?? 0;
    const ranges: [number, number][] = [];
    for (let k = 0; k + 1 < flat.length; k += 2) {
      const s = Math.max((flat[k] ?? 0) - base, 0);
      const e = Math.min((flat[k + 1] ?? 0) - base, text.length);
      if (e > s) ranges.push([s, e]);
    }
    return { item: doc.item, field, text, ranges };
  }
}
