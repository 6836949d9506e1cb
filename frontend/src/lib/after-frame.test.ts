import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { afterNextFrame } from "./after-frame";

// Frames come when the test draws one; a hidden window draws none.
let frames: Map<number, () => void>;
const drawFrame = () => {
  const due = [...frames.values()];
  frames.clear();
  for (const f of due) f();
};

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  frames = new Map();
  let next = 1;
  vi.stubGlobal("requestAnimationFrame", (f: () => void) => {
    frames.set(next, f);
    return next++;
  });
  vi.stubGlobal("cancelAnimationFrame", (id: number) => frames.delete(id));
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

test("runs once in the task after the next frame, or after 500 ms without a frame; cancelled, never", () => {
  const ran: string[] = [];
  afterNextFrame(() => ran.push("framed"));
  drawFrame();
  expect(ran).toEqual([]); // not inside the frame itself
  vi.advanceTimersByTime(0);
  expect(ran).toEqual(["framed"]);
  vi.advanceTimersByTime(1000);
  expect(ran).toEqual(["framed"]);

  afterNextFrame(() => ran.push("hidden"));
  vi.advanceTimersByTime(499);
  expect(ran).toEqual(["framed"]);
  vi.advanceTimersByTime(2);
  expect(ran).toEqual(["framed", "hidden"]);
  drawFrame();
  vi.advanceTimersByTime(1000);
  expect(ran).toEqual(["framed", "hidden"]);

  const cancel = afterNextFrame(() => ran.push("cancelled"));
  cancel();
  drawFrame();
  vi.advanceTimersByTime(1000);
  expect(ran).toEqual(["framed", "hidden"]);
});
