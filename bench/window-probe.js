// Timings taken inside the page, the same in WebKitGTK (the instrumented
// program runs this file at the start of the page when KORVALO_BENCH_SCRIPT
// names it, and prints what it posts) and in Chromium (Playwright adds it as
// an init script and gives it window.__korvaloBenchPost). Input comes from
// outside (xdotool, Playwright); this only watches. Each time is from the
// input event's own time stamp (taken when the browser received the input,
// so a backlog of input counts) to the frame drawn after the page answered
// it: a requestAnimationFrame callback, then a task after that frame.
//
// Lines posted:
//   ready                         the live page is up (its sidebar is there)
//   switch <Group/Item> <ms>      sidebar click → the section's content drawn
//   switch-parts <Group/Item> …   the same time in five parts
//   scroll <ms>                   wheel notch → the frame after its scroll
//   scroll-done <n> <ms>          n notches: first wheel → last frame, once
//                                 no scroll came for 600 ms
//   key <n> <ms>                  keydown in a text area → the frame showing
//                                 the text with n characters
//   key-parts …                   the same time in three parts
//   rect <name> <x> <y>           the centre of a target, in CSS pixels
(() => {
  const post = (m) =>
    window.__korvaloBenchPost ? window.__korvaloBenchPost(m) : window.webkit.messageHandlers.korvaloBench.postMessage(m);
  const drawn = (f) => requestAnimationFrame(() => setTimeout(f, 0));
  const now = () => performance.now();
  // An input's time stamp, never later than now: WebKitGTK's stamps come
  // from another clock and were seen up to 20 ms ahead of the page's, which
  // hid that much of each time (keys drawn "in -10 ms").
  const stamp = (e) => Math.min(e.timeStamp, now());

  // What a section shows once drawn, by sidebar item.
  const READY = {
    Dashboard: ".recharts-surface",
    Table: "[data-slot=table-row]",
    Kanban: "[data-slot=board-card]",
  };

  const centre = (name, el, dy) => {
    if (!el) return;
    const r = el.getBoundingClientRect();
    post(`rect ${name} ${Math.round(r.x + r.width / 2)} ${Math.round(r.y + (dy ?? r.height / 2))}`);
  };
  const itemName = (el) => {
    const group = el.closest("[role=group]");
    const title = document.getElementById(group?.getAttribute("aria-labelledby") ?? "")?.textContent?.trim();
    return `${title ?? "?"}/${el.textContent.trim()}`;
  };
  /** The centres of whatever the driver may click or type into now. */
  const rects = () => {
    for (const el of document.querySelectorAll("[data-slot=sidebar-item]")) {
      if (el.closest("[role=group]")) centre(itemName(el), el);
    }
    centre("table", document.querySelector("[data-slot=table-box]"));
    // Near its top: WebKitGTK's overlay scroll bar can cover a row's middle.
    centre("first-row", document.querySelector("[data-slot=table-row]"), 8);
    // The notes sit below the dialog's fold: brought into view first (the
    // same on both sides), as a user would scroll to them.
    const notes = document.querySelector("[role=dialog] textarea");
    notes?.scrollIntoView({ block: "center" });
    centre("notes", notes);
    const discard = [...document.querySelectorAll("[role=alertdialog] button")].find((b) => b.textContent === "Discard");
    centre("discard", discard);
    post("rects-done");
  };

  const whenPresent = (selector, f) => {
    if (document.querySelector(selector)) return f();
    const mo = new MutationObserver(() => {
      if (document.querySelector(selector)) {
        mo.disconnect();
        f();
      }
    });
    mo.observe(document.body, { subtree: true, childList: true });
  };

  window.__korvaloBenchRects = rects;

  addEventListener("DOMContentLoaded", () => {
    // The live page, not the prerendered frame, which has a sidebar too.
    whenPresent("#root:not([data-frame]) [role=group] [data-slot=sidebar-item]", () =>
      drawn(() => {
        rects();
        post("ready");
      }),
    );
    // A dialog or a prompt opening, a section's first rows: say where things are.
    let shown = "";
    new MutationObserver(() => {
      const key = [
        !!document.querySelector("[role=dialog] textarea"),
        !!document.querySelector("[role=alertdialog]"),
      ].join();
      if (key !== shown) {
        shown = key;
        drawn(rects);
      }
    }).observe(document.body, { subtree: true, childList: true });
  });

  addEventListener(
    "click",
    (e) => {
      const item = e.target.closest?.("[data-slot=sidebar-item]");
      if (!item || !item.closest("[role=group]")) return;
      const name = itemName(item);
      const selector = READY[item.textContent.trim()];
      if (!selector) return;
      const t0 = stamp(e);
      // Where the time goes: until this listener runs, until the page's own
      // click handlers are done (this one, on the window, runs last: the
      // page renders a switch in them), until the section's marker is
      // there (a part still loading), until the frame starts, until drawn.
      const parts = { start: now(), handled: 0, present: 0, frame: 0 };
      addEventListener("click", () => (parts.handled = now()), { once: true });
      // The driver goes from section to section, so the marker is the new one's.
      whenPresent(selector, () => {
        parts.present = now();
        requestAnimationFrame(() => {
          parts.frame = now();
          setTimeout(() => {
            const t = now();
            post(`switch ${name} ${(t - t0).toFixed(1)}`);
            const ms = (a, b) => Math.max(0, a - b).toFixed(1);
            post(
              `switch-parts ${name} queue ${ms(parts.start, t0)} handlers ${ms(parts.handled, parts.start)} to-present ${ms(parts.present, parts.handled)} to-frame ${ms(parts.frame, parts.present)} frame ${ms(t, parts.frame)}`,
            );
            rects();
          }, 0);
        });
      });
    },
    true,
  );

  // Wheel notches: each wheel's time, matched with the next scroll.
  let wheels = [];
  let firstWheel = 0;
  let notches = 0;
  let lastDrawn = 0;
  let quiet = 0;
  addEventListener(
    "wheel",
    (e) => {
      const t = stamp(e);
      if (!firstWheel) firstWheel = t;
      notches++;
      wheels.push(t);
    },
    { capture: true, passive: true },
  );
  document.addEventListener(
    "scroll",
    () => {
      const pending = wheels;
      wheels = [];
      drawn(() => {
        const t = now();
        for (const w of pending) post(`scroll ${(t - w).toFixed(1)}`);
        lastDrawn = t;
        clearTimeout(quiet);
        quiet = setTimeout(() => {
          // Scrolls that no wheel made (a focused field brought into view) do not count.
          if (notches) post(`scroll-done ${notches} ${(lastDrawn - firstWheel).toFixed(1)}`);
          firstWheel = 0;
          notches = 0;
        }, 600);
      });
    },
    { capture: true, passive: true },
  );

  // Keys typed into a text area: each keydown's time, matched with its input.
  let keys = [];
  addEventListener(
    "keydown",
    (e) => {
      if (e.target instanceof HTMLTextAreaElement && e.key.length === 1) keys.push(stamp(e));
    },
    true,
  );
  addEventListener(
    "input",
    (e) => {
      if (!(e.target instanceof HTMLTextAreaElement) || keys.length === 0) return;
      const t0 = keys.shift();
      const n = e.target.value.length;
      // Where the time goes: until the page's handlers are done (the input
      // event reaches the window last), until the frame starts, until drawn.
      const parts = { handled: 0, frame: 0 };
      addEventListener("input", () => (parts.handled = now()), { once: true });
      requestAnimationFrame(() => {
        parts.frame = now();
        setTimeout(() => {
          const t = now();
          post(`key ${n} ${(t - t0).toFixed(1)}`);
          post(
            `key-parts queue+handlers ${(parts.handled - t0).toFixed(1)} to-frame ${(parts.frame - parts.handled).toFixed(1)} frame ${(t - parts.frame).toFixed(1)}`,
          );
        }, 0);
      });
    },
    true,
  );
})();
