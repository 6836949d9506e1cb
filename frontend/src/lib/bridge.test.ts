import { afterEach, describe, expect, test, vi } from "vitest";
import { BridgeError, call, errorMessage, errorText } from "./bridge";

function answer(status: number, body: string) {
  const fetchMock = vi.fn(async () => new Response(body, { status }));
  vi.stubGlobal("fetch", fetchMock);
  return fetchMock;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("call", () => {
  test("posts the name and positional arguments as JSON", async () => {
    const fetchMock = answer(200, '{"id":1}');
    await expect(call("korvalo/internal/lead.Handler.UpdateLead", 5, { Notes: null })).resolves.toEqual({ id: 1 });
    expect(fetchMock).toHaveBeenCalledWith("/__bridge/call", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: '{"name":"korvalo/internal/lead.Handler.UpdateLead","args":[5,{"Notes":null}]}',
    });
  });

  test("no arguments is an empty list", async () => {
    const fetchMock = answer(200, "null");
    await expect(call("x")).resolves.toBeNull();
    expect(fetchMock.mock.calls[0]).toMatchObject([expect.anything(), { body: '{"name":"x","args":[]}' }]);
  });

  test.each([
    [500, '{"kind":"RuntimeError","message":"list leads: disk I/O error"}', "RuntimeError", "list leads: disk I/O error"],
    [404, '{"kind":"ReferenceError","message":"unknown operation \\"x\\""}', "ReferenceError", 'unknown operation "x"'],
    [400, '{"kind":"TypeError","message":"Notes: expected string or null"}', "TypeError", "Notes: expected string or null"],
    [500, '{"kind":"RuntimeError","message":""}', "RuntimeError", ""],
    [502, "Bad Gateway", "SyntaxError", "malformed answer to x"],
    [500, '{"unexpected":true}', "RuntimeError", "x: HTTP 500"],
  ])("HTTP %i %s fails with kind and message", async (status, body, kind, message) => {
    answer(status, body);
    const err = await call("x").catch((e: unknown) => e);
    expect(err).toBeInstanceOf(BridgeError);
    expect(err).toMatchObject({ kind, message });
  });

  test("no answer at all is a NetworkError", async () => {
    vi.stubGlobal("fetch", vi.fn(async () => Promise.reject(new TypeError("Failed to fetch"))));
    await expect(call("x")).rejects.toMatchObject({ kind: "NetworkError", message: "Failed to fetch" });
  });
});

test.each([
  [new BridgeError("RuntimeError", "create lead: boom"), "RuntimeError: create lead: boom", "create lead: boom"],
  [new BridgeError("RuntimeError", ""), "RuntimeError: ", "Something went wrong. Please try again."],
  [new TypeError("x is undefined"), "TypeError: x is undefined", "x is undefined"],
  ["odd", "odd", "Something went wrong. Please try again."],
])("error texts of %o", (error, alertText, inlineText) => {
  expect(errorText(error)).toBe(alertText);
  expect(errorMessage(error)).toBe(inlineText);
});
