import "./index.css";

// The built index.html already holds the frame as first drawn (see
// prerender.tsx). The live page's script is fetched once that frame is
// painted (the task after the first frame's callbacks): compiling it beside
// the first paint would only hold the paint up.
requestAnimationFrame(() => {
  setTimeout(() => {
    void import("./boot");
  }, 0);
});
