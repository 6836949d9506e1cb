import { QueryClientProvider } from "@tanstack/react-query";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "@/app/app";
import { readPrefs } from "@/lib/prefs";
import { newQueryClient } from "@/lib/queries";

// Starts the live page over the prerendered frame. The theme is already
// applied: /theme.js ran in <head> before first paint.
const prefs = readPrefs(window.localStorage);
const client = newQueryClient();

const root = document.getElementById("root");
if (root) {
  root.removeAttribute("data-frame");
  createRoot(root).render(
    <StrictMode>
      <QueryClientProvider client={client}>
        <App prefs={prefs} />
      </QueryClientProvider>
    </StrictMode>,
  );
}
