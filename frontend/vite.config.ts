import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { createServer, type Plugin } from "vite";
import { defineConfig } from "vitest/config";

const root = fileURLToPath(new URL(".", import.meta.url));
const alias = { "@": fileURLToPath(new URL("./src", import.meta.url)) };

const THEME_SCRIPT = '<script src="/theme.js"></script>';
const THEME_PRELOAD = '<link rel="preload" href="/theme.js" as="script">';

// Puts the frame, rendered at build time by src/prerender.tsx, into the
// built index.html, so the first paint needs no script; the root is marked
// `data-frame` until the live page takes over. The stylesheet goes inline
// (one request fewer before the first paint; the CSP allows inline styles,
// not inline scripts). /theme.js, the one request the first paint still
// waits for, is preloaded at the top of <head>, so it is under way while
// the stylesheet is parsed, and runs at the end of <head>. The live page's
// chunk is not preloaded: it is fetched after the first paint (src/main.tsx).
function prerenderFrame(): Plugin {
  return {
    name: "korvalo-prerender-frame",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      handler: async (html, ctx) => {
        const bundle = ctx.bundle ?? {};
        const sheets = Object.values(bundle).flatMap((a) =>
          a.type === "asset" && a.fileName.endsWith(".css") ? [a] : [],
        );
        const sheet = sheets[0];
        if (sheet === undefined || sheets.length !== 1) throw new Error(`want one stylesheet, got ${sheets.length}`);
        const link = `<link rel="stylesheet" crossorigin href="/${sheet.fileName}">`;
        if (!html.includes(link)) throw new Error(`index.html lacks ${link}`);
        const css = typeof sheet.source === "string" ? sheet.source : new TextDecoder().decode(sheet.source);
        if (css.includes("</style")) throw new Error("the stylesheet cannot go inline");
        Reflect.deleteProperty(bundle, sheet.fileName); // inline now: not emitted
        return prerender(html.replace(link, () => `<style>${css}</style>`));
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
      .replace("<title>", `${THEME_PRELOAD}\n    <title>`)
      .replace("</head>", `  ${THEME_SCRIPT}\n  </head>`)
      .replace(marker, `<div id="root" data-frame>${mod.renderFrame()}</div>`);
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
    // The loader of lazy chunks in a chunk of its own: were it in the entry,
    // every chunk with lazy parts would depend on the entry, and so ask for
    // its stylesheet as a file, which is inline instead.
    rolldownOptions: { output: { advancedChunks: { groups: [{ name: "preload-helper", test: /preload-helper/ }] } } },
  },
  test: {
    include: ["src/**/*.test.ts"],
    environment: "node",
    // A zone with daylight-saving changes, so date rules meet 23- and 25-hour days.
    env: { TZ: "Europe/Berlin" },
  },
});
