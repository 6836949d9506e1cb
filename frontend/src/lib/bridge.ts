// The one transport to the backend: a bound operation called by its
// qualified name with positional JSON arguments.

/** A failed bound call: `kind` is "RuntimeError" when the operation itself
 * failed (the message is then the backend's text unchanged), "TypeError" or
 * "ReferenceError" when the call was refused, "NetworkError" when no answer
 * came back at all. */
export class BridgeError extends Error {
  readonly kind: string;

  constructor(kind: string, message: string) {
    super(message);
    this.name = "BridgeError";
    this.kind = kind;
  }
}

/** The error as the list alert shows it: kind, colon, space, message. */
export function errorText(error: unknown): string {
  if (error instanceof BridgeError) return `${error.kind}: ${error.message}`;
  if (error instanceof Error) return `${error.name}: ${error.message}`;
  return String(error);
}

/** The error as an inline form line shows it: the message alone. */
export function errorMessage(error: unknown): string {
  const message = error instanceof Error ? error.message : "";
  return message === "" ? "Something went wrong. Please try again." : message;
}

function isErrorBody(v: unknown): v is { kind: string; message: string } {
  return (
    typeof v === "object" &&
    v !== null &&
    typeof (v as { kind?: unknown }).kind === "string" &&
    typeof (v as { message?: unknown }).message === "string"
  );
}

/** Calls a bound operation. Resolves with its JSON result (null for nothing
 * or an empty list); rejects with a BridgeError. Never retries. */
export async function call<T = unknown>(name: string, ...args: unknown[]): Promise<T> {
  let response: Response;
  try {
    response = await fetch("/__bridge/call", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ name, args }),
    });
  } catch (e) {
    throw new BridgeError("NetworkError", e instanceof Error ? e.message : String(e));
  }
  let body: unknown = null;
  const text = await response.text();
  if (text !== "") {
    try {
      body = JSON.parse(text);
    } catch {
      throw new BridgeError("SyntaxError", `malformed answer to ${name}`);
    }
  }
  if (response.ok) return body as T;
  if (isErrorBody(body)) throw new BridgeError(body.kind, body.message);
  throw new BridgeError("RuntimeError", `${name}: HTTP ${response.status}`);
}
