import { describe, expect, test } from "vitest";
import { SearchIndex, fold } from "./search";

const docs = [
  { item: "acme", fields: ["Acme Robotics", "Backend Engineer", "Zürich", "Notes about the bakery"], closed: false },
  { item: "acme-closed", fields: ["Acme Robotics", "Frontend Engineer", "Basel", ""], closed: true },
  { item: "globex", fields: ["Globex", "Data Scientist", "Berlin", ""], closed: false },
  { item: "bakery", fields: ["Brot & Co", "Bakery", "Genève", "met at the market"], closed: false },
];
const index = new SearchIndex(docs);
const items = (q: string) => index.search(q).map((h) => h.item);

describe("search", () => {
  test.each([
    ["exact word", "globex", ["globex"]],
    ["case ignored", "GLOBEX", ["globex"]],
    ["accents ignored", "zurich", ["acme"]],
    ["accent typed on plain text", "glöbex", ["globex"]],
    ["a swapped pair", "glboex", ["globex"]],
    ["a wrong letter", "globax", ["globex"]],
    ["a missing letter", "globx", ["globex"]],
    ["words in any order", "engineer backend", ["acme"]],
    ["words across fields", "acme zurich", ["acme"]],
    ["every word must match", "globex zurich", []],
    ["nothing like it", "qqqq", []],
  ])("%s: %j", (_, q, want) => {
    expect(items(q)).toEqual(want);
  });

  test("a closed record ranks below an open one of equal match", () => {
    expect(items("acme")).toEqual(["acme", "acme-closed"]);
    // Reversed in the list, same order out.
    const reversed = new SearchIndex([...docs].reverse());
    expect(reversed.search("acme robotics").map((h) => h.item)).toEqual(["acme", "acme-closed"]);
  });

  test("an empty query gives every doc in list order, without ranges", () => {
    expect(items("  ")).toEqual(docs.map((d) => d.item));
    expect(index.search("").every((h) => h.ranges.length === 0)).toBe(true);
    expect(index.matches(" ")).toBeNull();
  });

  test("the hit names the matched field and the ranges in it", () => {
    const [hit] = index.search("market");
    expect(hit).toMatchObject({ item: "bakery", field: 3, text: "met at the market" });
    expect(hit?.ranges).toEqual([[11, 17]]);
    const [geneve] = index.search("geneve");
    const [s, e] = geneve?.ranges[0] ?? [0, 0];
    expect(geneve?.text.slice(s, e)).toBe("Genève");
  });

  test("matches gives the same set unranked", () => {
    expect(index.matches("acme")).toEqual(new Set(["acme", "acme-closed"]));
    expect(index.matches("zzzz")).toEqual(new Set());
  });

  test("fold keeps the length", () => {
    for (const s of ["Zürich", "İstanbul", "Straße", "Ǆ 😀 É"]) expect(fold(s)).toHaveLength(s.length);
    expect(fold("Zürich ÉCOLE")).toBe("zurich ecole");
  });
});

describe("search while typing", () => {
  // Words over a few letters, so typos and shared prefixes are common.
  const letters = "akort1";
  let seed = 7;
  const rand = (n: number) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return (seed >> 8) % n;
  };
  const word = () => Array.from({ length: 2 + rand(6) }, () => letters[rand(letters.length)]).join("");
  const many = Array.from({ length: 400 }, (_, i) => ({
    item: i,
    fields: [word() + " " + word(), word(), rand(3) === 0 ? "" : word() + " " + word()],
    closed: rand(4) === 0,
  }));

  test("typing a query key by key, then erasing it, finds what a fresh index finds", () => {
    const typed = new SearchIndex(many);
    for (let q = 0; q < 30; q++) {
      const query = Array.from({ length: 1 + rand(3) }, word).join(" ");
      const lengths = Array.from({ length: 2 * query.length - 1 }, (_, k) => (k < query.length ? k + 1 : 2 * query.length - 1 - k));
      for (const n of lengths) {
        const prefix = query.slice(0, n);
        const fresh = new SearchIndex(many);
        expect(typed.find(prefix, 20), prefix).toEqual(fresh.find(prefix, 20));
        expect(typed.matches(prefix), prefix).toEqual(fresh.matches(prefix));
      }
    }
  }, 60_000);
});
