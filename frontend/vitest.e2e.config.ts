import { defineConfig } from "vitest/config";

// End-to-end tests: Chromium against korvalo-devserver. One file at a time
// (each starts its own server and browser; the machine is small).
export default defineConfig({
  test: {
    include: ["e2e/**/*.e2e.ts"],
    environment: "node",
    fileParallelism: false,
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
