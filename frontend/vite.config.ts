import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { compile, optimize } from "@tailwindcss/node";
import { Scanner } from "@tailwindcss/oxide";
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
// `data-frame` until the live page takes over. The frame's own rules go
// inline: Tailwind builds them from the classes the frame's markup uses, so
// the first paint parses a few kilobytes instead of the whole stylesheet
// (the CSP allows inline styles, not inline scripts). The whole stylesheet
// belongs to the live page's chunk (src/boot.tsx imports it), so it is
// loaded after the first paint and applied before the live page renders;
// it holds every frame rule too, in the same order, so nothing changes when
// it arrives. /theme.js, the one request the first paint still waits for,
// is preloaded at the top of <head>, so it is under way while the frame's
// rules are parsed, and runs at the end of <head>.
function prerenderFrame(): Plugin {
  return {
    name: "korvalo-prerender-frame",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      handler: async (html, ctx) => {
        const sheets = Object.values(ctx.bundle ?? {}).filter((a) => a.fileName.endsWith(".css"));
        const sheet = sheets[0];
        if (sheet === undefined || sheets.length !== 1) throw new Error(`want one stylesheet, got ${sheets.length}`);
        if (html.includes(sheet.fileName)) throw new Error("the stylesheet must not block the first paint");
        return prerender(html);
      },
    },
  };
}

// The rules of the classes in `markup`, from the page's stylesheet source.
async function frameSheet(markup: string): Promise<string> {
  const source = fileURLToPath(new URL("./src/index.css", import.meta.url));
  const compiler = await compile(readFileSync(source, "utf8"), { base: path.dirname(source), onDependency: () => {} });
  // React escapes attribute values; Tailwind reads the classes as written
  // (`[.sidebar-open_&]:w-64`).
  const entities: Record<string, string> = { "&amp;": "&", "&lt;": "<", "&gt;": ">", "&quot;": '"', "&#x27;": "'" };
  const text = markup.replace(/&(?:amp|lt|gt|quot|#x27);/g, (e) => entities[e] ?? e);
  const candidates = new Scanner({}).scanFiles([{ content: text, extension: "html" }]);
  const css = optimize(compiler.build(candidates), { minify: true }).code;
  if (css.includes("</style")) throw new Error("the frame's rules cannot go inline");
  return css;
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
    const frame = mod.renderFrame();
    const css = await frameSheet(frame);
    return html
      .replace(THEME_SCRIPT, "")
      .replace("<title>", `${THEME_PRELOAD}\n    <title>`)
      .replace("</head>", () => `  <style>${css}</style>\n    ${THEME_SCRIPT}\n  </head>`)
      .replace(marker, () => `<div id="root" data-frame>${frame}</div>`);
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
