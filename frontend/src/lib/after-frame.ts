// Work that should not hold up the frame being drawn now.

/** How long to wait for a frame that does not come (a hidden window draws
 * none), before running anyway. */
const NO_FRAME_MS = 500;

/** Runs `work` in the task after the next frame, or after NO_FRAME_MS when
 * no frame comes. Returns the function that cancels it. */
export function afterNextFrame(work: () => void): () => void {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const run = () => {
    cancelAnimationFrame(frame);
    clearTimeout(fallback);
    timer = setTimeout(work, 0);
  };
  const frame = requestAnimationFrame(run);
  const fallback = setTimeout(run, NO_FRAME_MS);
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(fallback);
    clearTimeout(timer);
  };
}
