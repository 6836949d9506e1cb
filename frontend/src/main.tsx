import "./index.css";

// The jobs dashboard's lists are asked for now, unless another section was
// already chosen on the frame (lib/early.ts): the backend answers while the
// live page's script loads. A chunk of its own, as is everything this
// script imports: a module shared with the entry would tie the inline
// stylesheet to the chunks as a file to preload.
if ((window.korvaloEarly?.section ?? null) === null) {
  void import("./lib/early-lists").then((m) => m.startEarlyLists());
}

// The built index.html already holds the frame as first drawn (see
// prerender.tsx). The live page's script is fetched once that frame is
// painted (the task after the first frame's callbacks): compiling it beside
// the first paint would only hold the paint up.
requestAnimationFrame(() => {
  setTimeout(() => {
    void import("./boot");
  }, 0);
});
