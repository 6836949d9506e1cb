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
const NON_ASCII = /[^ -~\t\n\r]/;

/** Lower case without accents, one UTF-16 unit for one, so ranges found in
 * the folded text mark the same letters in the original. */
export function fold(s: string): string {
  if (!NON_ASCII.test(s)) return s.toLowerCase();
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
  // The matcher's own ranking is replaced by ours (see find); its default
  // breaks ties with a locale-aware compare, the costliest step of a search.
  sort: (info: uFuzzy.Info) => info.idx.map((_, i) => i),
});

// Above this many matches the results are not ranked (ranking costs more
// than the match itself); a longer query narrows them.
const RANK_LIMIT = 1000;

// Words typed are tried in every order, up to this many words.
const OUT_OF_ORDER = 5;

/** Whether every text matching `longer` also matches its prefix `shorter`
 * under the matcher's typo rules. It reads a word as runs of digits and of
 * letters, each allowed its own typo: digits match exactly, and so do runs
 * of one or two letters; runs of five or more letters allow the same kinds
 * of typo whatever their length. */
function narrows(shorter: string, longer: string): boolean {
  if (!longer.startsWith(shorter) || longer.includes("'")) return false;
  const last = /(\d+|\D+)$/.exec(shorter)?.[0] ?? "";
  const grown = /^(\d+|\D+)/.exec(longer.slice(shorter.length - last.length))?.[0] ?? "";
  if (grown === last || /^\d/.test(last)) return true;
  return last.length >= 5 || grown.length <= 2;
}

/** The best hits, at most the limit asked for, and how many matched. */
export interface SearchResult<T> {
  hits: SearchHit<T>[];
  total: number;
}

export class SearchIndex<T> {
  private readonly haystack: string[];
  // Docs matching every word of a query typed so far: the words joined by
  // spaces -> indexes into the docs, ascending.
  private readonly chains = new Map<string, number[]>();

  constructor(private readonly docs: readonly SearchDoc<T>[]) {
    this.haystack = docs.map((d) => fold(d.fields.join(SEP)));
  }

  get size(): number {
    return this.docs.length;
  }

  /** The docs matching `query`, best first; every doc when the query has
   * no word, in list order with no ranges. */
  search(query: string): SearchHit<T>[] {
    return this.find(query, Infinity).hits;
  }

  /** The best `limit` hits for `query` and the number of matches. */
  find(query: string, limit: number): SearchResult<T> {
    const needle = fold(query).trim();
    const words = needle === "" ? [] : fuzzy.split(needle);
    if (words.length === 0) {
      const hits = this.docs.slice(0, limit).map((d) => ({ item: d.item, field: 0, text: d.fields[0] ?? "", ranges: [] }));
      return { hits, total: this.docs.length };
    }
    const within = this.candidates(needle, words);
    if (within !== null && within.length === 0) return { hits: [], total: 0 };
    // Too many to rank: every word matches on its own, which is all the
    // matcher checks too past this many matches.
    if (within !== null && within.length > RANK_LIMIT) return this.unranked(within, limit);
    const [idxs, info, order] = fuzzy.search(this.haystack, needle, OUT_OF_ORDER, RANK_LIMIT, within ?? undefined);
    if (!idxs || idxs.length === 0) return { hits: [], total: 0 };
    if (!info || !order) return this.unranked(idxs, limit);
    // Best match first: most matched characters, fewest inserted letters,
    // most words matched at word bounds, fewest characters between words;
    // then open before closed records, earlier matches first, then the
    // text's own order.
    const { idx, chars, intraIns, terms, interLft2, interLft1, interIns, start } = info;
    const bounds = order.map((o) => (terms[o] ?? 0) + (interLft2[o] ?? 0) + 0.5 * (interLft1[o] ?? 0));
    const closed = order.map((o) => (this.docs[idx[o] ?? 0]?.closed ? 1 : 0));
    const text = (k: number) => this.haystack[idx[order[k] ?? 0] ?? 0] ?? "";
    const num = (a: readonly number[], k: number) => a[order[k] ?? 0] ?? 0;
    const ranked = order
      .map((_, k) => k)
      .sort(
        (a, b) =>
          num(chars, b) - num(chars, a) ||
          num(intraIns, a) - num(intraIns, b) ||
          (bounds[b] ?? 0) - (bounds[a] ?? 0) ||
          num(interIns, a) - num(interIns, b) ||
          (closed[a] ?? 0) - (closed[b] ?? 0) ||
          num(start, a) - num(start, b) ||
          (text(a) < text(b) ? -1 : text(a) > text(b) ? 1 : a - b),
      );
    const hits = ranked.slice(0, limit).map((k) => {
      const o = order[k] ?? 0;
      return this.hit(idx[o] ?? 0, info.ranges[o] ?? []);
    });
    return { hits, total: ranked.length };
  }

  /** The items matching `query`, unranked; null when the query has no word
   * (nothing to filter by). */
  matches(query: string): Set<T> | null {
    const needle = fold(query).trim();
    const words = needle === "" ? [] : fuzzy.split(needle);
    if (words.length === 0) return null;
    const within = this.candidates(needle, words);
    const out = new Set<T>();
    if (within !== null && within.length === 0) return out;
    const [idxs] = fuzzy.search(this.haystack, needle, OUT_OF_ORDER, 0, within ?? undefined);
    for (const i of idxs ?? []) {
      const doc = this.docs[i];
      if (doc) out.add(doc.item);
    }
    return out;
  }

  /** The docs that match every word on its own (what the matcher narrows to
   * before it tries the words' orders), or null when the needle holds the
   * matcher's own syntax (quotes, a leading minus), which it then reads
   * itself. Typing changes the last word, so the docs matching the words
   * before it are remembered, as are those matching a shorter form of it. */
  private candidates(needle: string, words: readonly string[]): number[] | null {
    if (needle.includes('"') || /(^|\s)-/.test(needle)) return null;
    // Keep only what can serve this query or the next keystroke: chains of
    // this query's words whose last word is a prefix of the word typed.
    for (const key of this.chains.keys()) {
      const chain = key.split(" ");
      const n = chain.length - 1;
      const keep = chain.every((w, i) => (i < n ? w === words[i] : (words[i]?.startsWith(w) ?? false)));
      if (!keep) this.chains.delete(key);
    }
    let within: number[] | null = null;
    for (let i = 0; i < words.length; i++) {
      const word = words[i] ?? "";
      const before = words.slice(0, i).join(" ");
      const key = before === "" ? word : `${before} ${word}`;
      let found = this.chains.get(key);
      if (found === undefined) {
        // The docs to test: those of the words before, or of a shorter form
        // of this word after them, whichever is fewer.
        let from: number[] | null = within;
        for (const [k, m] of this.chains) {
          const cut = k.lastIndexOf(" ");
          const shorter = k.slice(cut + 1);
          if (k.slice(0, Math.max(cut, 0)) === before && narrows(shorter, word) && (from === null || m.length < from.length)) from = m;
        }
        found = from === null ? (fuzzy.filter(this.haystack, word) ?? []) : (fuzzy.filter(this.haystack, word, from) ?? []);
        this.chains.set(key, found);
      }
      within = found;
      if (within.length === 0) break;
    }
    return within;
  }

  /** Open docs first, each in list order, the first `limit` of them. */
  private unranked(idxs: readonly number[], limit: number): SearchResult<T> {
    const found = new Uint8Array(this.docs.length);
    let total = 0;
    for (const i of idxs) {
      if (found[i] === 0) total++;
      found[i] = 1;
    }
    const hits: SearchHit<T>[] = [];
    for (const closed of [false, true]) {
      for (let i = 0; i < found.length && hits.length < limit; i++) {
        if (found[i] === 1 && (this.docs[i]?.closed ?? false) === closed) hits.push(this.hit(i, []));
      }
    }
    return { hits, total };
  }

  private hit(i: number, flat: readonly number[]): SearchHit<T> {
    const doc = this.docs[i];
    if (!doc) throw new Error("search hit out of range");
    // The field the first match starts in, and that field's offset in the
    // joined text.
    const first = flat[0] ?? 0;
    let field = 0;
    let base = 0;
    while (field + 1 < doc.fields.length && base + (doc.fields[field]?.length ?? 0) + SEP.length <= first) {
      base += (doc.fields[field]?.length ?? 0) + SEP.length;
      field++;
    }
    const text = doc.fields[field] ?? "";
    const ranges: [number, number][] = [];
    for (let k = 0; k + 1 < flat.length; k += 2) {
      const s = Math.max((flat[k] ?? 0) - base, 0);
      const e = Math.min((flat[k + 1] ?? 0) - base, text.length);
      if (e > s) ranges.push([s, e]);
    }
    return { item: doc.item, field, text, ranges };
  }
}
