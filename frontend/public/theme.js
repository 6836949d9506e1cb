// Runs before first paint (loaded synchronously in <head>): resolves the
// theme from the stored "korvalo-theme" ("light" or "dark" only), else from
// the system preference read once now, applies it and writes it back.
(function () {
  var key = "korvalo-theme";
  var stored = null;
  try {
    stored = window.localStorage.getItem(key);
  } catch (e) {
    stored = null;
  }
  var theme = stored;
  if (theme !== "light" && theme !== "dark") {
    var dark = window.matchMedia && window.matchMedia("(prefers-color-scheme: dark)").matches;
    theme = dark ? "dark" : "light";
  }
  if (theme === "dark") document.documentElement.classList.add("dark");
  try {
    window.localStorage.setItem(key, theme);
  } catch (e) {
    // storage refused: the theme still applies for this run
  }
})();
