// Runs before first paint (loaded synchronously in <head>): resolves the
// theme from the stored "korvalo-theme" ("light" or "dark" only), else from
// the system preference read once now, applies it and writes it back. Also
// marks an open sidebar ("korvalo-sidebar-open" exactly "true") so the
// frame has its final shape in its first paint.
(function () {
  var root = document.documentElement;
  var storage = null;
  try {
    storage = window.localStorage;
  } catch (e) {
    storage = null;
  }
  var read = function (key) {
    try {
      return storage ? storage.getItem(key) : null;
    } catch (e) {
      return null;
    }
  };
  var theme = read("korvalo-theme");
  if (theme !== "light" && theme !== "dark") {
    var dark = window.matchMedia && window.matchMedia("(prefers-color-scheme: dark)").matches;
    theme = dark ? "dark" : "light";
  }
  if (theme === "dark") root.classList.add("dark");
  if (read("korvalo-sidebar-open") === "true") root.classList.add("sidebar-open");
  try {
    if (storage) storage.setItem("korvalo-theme", theme);
  } catch (e) {
    // storage refused: the theme still applies for this run
  }
})();
