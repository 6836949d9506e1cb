import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { createServer, type Plugin } from "vite";
import { defineConfig } from "vitest/config";

const root = fileURLToPath(new URL(".", import.meta.url));
const alias = { "@": fileURLToPath(new URL("./src", import.meta.url)) };

const THEME_SCRIPT = '<script src="/theme.js"></script>';

// Puts the frame, rendered at build time by src/prerender.tsx, into the
// built index.html, so the first paint needs no script, and preloads the
// live page's chunk. /theme.js moves to the end of <head>, after the
// stylesheet and the scripts: still ahead of any content, but no longer
// holding up their requests.
function prerenderFrame(): Plugin {
  return {
    name: "korvalo-prerender-frame",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      handler: async (html, ctx) => {
        // Fetch the live page's chunk at once; it runs after the first paint.
        const boot = Object.values(ctx.bundle ?? {}).find(
          (c) => c.type === "chunk" && c.facadeModuleId?.endsWith("/src/boot.tsx"),
        );
        if (!boot) throw new Error("no chunk for src/boot.tsx");
        const preload = `<link rel="modulepreload" crossorigin href="/${boot.fileName}">`;
        return (await prerender(html)).replace("</head>", `  ${preload}\n  </head>`);
      },
    },
  };
}

async function prerender(html: string): Promise<string> {
  const marker = '<div id="root"></div>';
  if (!html.includes(marker) || !html.includes(THEME_SCRIPT)) {
    throw new Error("index.html lacks the empty root element or /theme.js");
  }
  const server = await createServer({
    configFile: false,
    root,
    logLevel: "error",
    appType: "custom",
    server: { middlewareMode: true, hmr: false, ws: false },
    resolve: { alias },
    plugins: [react()],
  });
  try {
    const mod = (await server.ssrLoadModule("/src/prerender.tsx")) as { renderFrame: () => string };
    return html
      .replace(THEME_SCRIPT, "")
      .replace("</head>", `  ${THEME_SCRIPT}\n  </head>`)
      .replace(marker, `<div id="root">${mod.renderFrame()}</div>`);
  } finally {
    await server.close();
  }
}

// `npm run dev` with KORVALO_DEVSERVER=http://127.0.0.1:PORT (a running
// korvalo-devserver) passes the bridge and the test endpoints through to it,
// so the page reloads live against the real backend. The devserver refuses
// foreign origins, so the proxy speaks as the devserver's own.
const devserver = process.env.KORVALO_DEVSERVER;
const toDevserver = devserver
  ? {
      target: devserver,
      changeOrigin: true,
      configure: (proxy: { on: (event: "proxyReq", fn: (req: { setHeader: (k: string, v: string) => void }) => void) => void }) =>
        proxy.on("proxyReq", (req) => req.setHeader("Origin", devserver)),
    }
  : undefined;

export default defineConfig({
  plugins: [react(), tailwindcss(), prerenderFrame()],
  resolve: { alias },
  server: toDevserver ? { proxy: { "/__bridge": toDevserver, "/__test": toDevserver } } : {},
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // The page is packed into the executable and loaded from memory: no
    // module preload polyfill (it would be an inline script under the CSP).
    modulePreload: { polyfill: false },
  },
  test: {
    include: ["src/**/*.test.ts"],
    environment: "node",
    // A zone with daylight-saving changes, so date rules meet 23- and 25-hour days.
    env: { TZ: "Europe/Berlin" },
  },
});
