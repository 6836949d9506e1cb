// Small counting rules shared by the dashboards.

export interface Group {
  name: string;
  count: number;
}

/** Groups `items` by `nameOf`, largest group first; groups of equal size
 * keep the order in which their name first occurs. Keeps the first `limit`
 * groups and, when the groups after them hold anything, appends one group
 * `otherName` with their total. */
export function topGroups<T>(
  items: readonly T[],
  nameOf: (item: T) => string,
  limit: number,
  otherName = "Other",
): Group[] {
  // A Map iterates in insertion order, that is in order of first occurrence.
  const counts = new Map<string, number>();
  for (const item of items) {
    const name = nameOf(item);
    counts.set(name, (counts.get(name) ?? 0) + 1);
  }
  // Array.prototype.sort is stable, so ties keep their first-occurrence order.
  const groups = [...counts].map(([name, count]) => ({ name, count })).sort((a, b) => b.count - a.count);
  const kept = groups.slice(0, limit);
  const rest = groups.slice(limit).reduce((sum, g) => sum + g.count, 0);
  if (rest > 0) kept.push({ name: otherName, count: rest });
  return kept;
}

const COUNT_FORMAT = new Intl.NumberFormat("en-US");

/** A number as the page writes counts, "12,345" (as toLocaleString("en-US")):
 * one formatter for the page, as building one per number is slow. */
export const formatCount = (n: number): string => COUNT_FORMAT.format(n);

/** `part` of `total` in whole percent, halves rounded up; 0 when `total` is 0. */
export function percent(part: number, total: number): number {
  return total === 0 ? 0 : Math.round((part * 100) / total);
}

/** `compute` remembering its result per cached list while that list is
 * held (a WeakMap, so a list the query cache drops takes its figures with
 * it): coming back to a dashboard does not count a large list again. The
 * result is computed anew when any further argument differs (today, a
 * second list). */
export function perList<L extends object, A extends readonly unknown[], F>(
  compute: (list: L, ...rest: A) => F,
): PerList<L, A, F> {
  const held = new WeakMap<L, { rest: A; value: F }>();
  const find = (list: L, rest: A) => {
    const h = held.get(list);
    return h !== undefined && h.rest.every((v, i) => Object.is(v, rest[i])) ? h : undefined;
  };
  const peek = (list: L, ...rest: A): F | undefined => find(list, rest)?.value;
  const get = (list: L, ...rest: A): F => {
    const h = find(list, rest);
    if (h !== undefined) return h.value;
    const value = compute(list, ...rest);
    held.set(list, { rest, value });
    return value;
  };
  return Object.assign(get, { peek });
}

/** A computation remembered per list (see perList). */
export interface PerList<L extends object, A extends readonly unknown[], F> {
  (list: L, ...rest: A): F;
  /** The remembered result for these arguments, without computing it. */
  peek: (list: L, ...rest: A) => F | undefined;
}
