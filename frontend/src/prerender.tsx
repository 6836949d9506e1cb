// Rendered at build time into index.html: the frame as it first looks (the
// jobs dashboard waiting for its lists), so the window paints the frame
// before the script has loaded. The page then renders itself over it.
import { QueryClientProvider } from "@tanstack/react-query";
import { renderToStaticMarkup } from "react-dom/server";
import { App } from "@/app/app";
import { newQueryClient } from "@/lib/queries";

export function renderFrame(): string {
  return renderToStaticMarkup(
    <QueryClientProvider client={newQueryClient()}>
      <App prefs={{ sidebarOpen: false, kanbanHintDismissed: false, leadKanbanHintDismissed: false }} />
    </QueryClientProvider>,
  );
}
