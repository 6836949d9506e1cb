import "./index.css";

// The built index.html already holds the frame as first drawn (see
// prerender.tsx): let it paint, then start the live page (its script is
// already fetched, through a modulepreload link).
requestAnimationFrame(() => {
  void import("./boot");
});
