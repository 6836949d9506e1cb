// Runs before first paint (loaded synchronously in <head>): resolves the
// theme from the stored "korvalo-theme" ("light" or "dark" only), else from
// the system preference read once now, applies it and writes it back. Also
// marks an open sidebar ("korvalo-sidebar-open" exactly "true") so the
// frame has its final shape in its first paint.
//
// Until the live page takes over, the prerendered frame is inert markup. So
// that nothing the user does on it is lost, this script also listens for the
// frame's controls (marked `data-early`): the theme switch and the sidebar
// toggle (also Ctrl+B / Meta+B) take effect at once, as the live page would
// apply them; a section chosen in the sidebar is marked as current in the
// frame; a click on the narrow window's Sections menu is remembered. The
// live page reads these choices once from `window.korvaloEarly` when it
// renders and sets `live`, after which this script does nothing.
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
  var write = function (key, value) {
    try {
      if (storage) storage.setItem(key, value);
    } catch (e) {
      // storage refused: the choice still applies for this run
    }
  };
  write("korvalo-theme", theme);

  var early = { live: false, section: null, sectionsMenu: false, sidebarOpen: null };
  window.korvaloEarly = early;
  var onFrame = function (el) {
    var frame = document.getElementById("root");
    return !early.live && frame !== null && frame.contains(el);
  };
  var toggleSidebar = function () {
    early.sidebarOpen = !root.classList.contains("sidebar-open");
    root.classList.toggle("sidebar-open", early.sidebarOpen);
    write("korvalo-sidebar-open", early.sidebarOpen ? "true" : "false");
  };
  document.addEventListener(
    "click",
    function (e) {
      var el = e.target && e.target.closest ? e.target.closest("[data-early]") : null;
      if (el === null || !onFrame(el)) return;
      var what = el.getAttribute("data-early");
      if (what === "theme") {
        var dark = !root.classList.contains("dark");
        root.classList.toggle("dark", dark);
        write("korvalo-theme", dark ? "dark" : "light");
      } else if (what === "sidebar") {
        toggleSidebar();
      } else if (what === "sections") {
        early.sectionsMenu = true;
      } else if (what === "section") {
        early.section = el.getAttribute("data-section");
        var items = document.querySelectorAll('#root [data-early="section"]');
        for (var i = 0; i < items.length; i++) {
          var current = items[i] === el;
          items[i].setAttribute("data-active", current ? "true" : "false");
          if (current) items[i].setAttribute("aria-current", "page");
          else items[i].removeAttribute("aria-current");
        }
      }
    },
    true,
  );
  document.addEventListener(
    "keydown",
    function (e) {
      // The live page's sidebar shortcut: the key's character, so a capital B does not count.
      if (e.key !== "b" || !(e.ctrlKey || e.metaKey) || early.live) return;
      e.preventDefault();
      toggleSidebar();
    },
    true,
  );
})();
