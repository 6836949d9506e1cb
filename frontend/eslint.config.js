import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

// The page's layers: shared code (components/, lib/) below the features, the
// features below the frame (app/). A feature never imports another feature,
// and nothing imports a layer above its own.
const upward = (...groups) => ({
  "no-restricted-imports": [
    "error",
    {
      patterns: groups.map(([group, message]) => ({ group, message })),
    },
  ],
});
const noApp = [["@/app/**", "**/app/**"], "Only the frame (src/app) imports the frame."];
const noFeature = [["@/features/**", "**/features/**"], "Shared code (components/, lib/) never imports a feature."];

export default tseslint.config(
  { ignores: ["dist", "node_modules", "public"] },
  {
    extends: [js.configs.recommended, ...tseslint.configs.strict],
    files: ["**/*.{ts,tsx}"],
    languageOptions: { ecmaVersion: 2022, globals: { ...globals.browser, ...globals.node } },
    plugins: { "react-hooks": reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "@typescript-eslint/no-explicit-any": "error",
    },
  },
  { files: ["src/components/**", "src/lib/**"], rules: upward(noFeature, noApp) },
  {
    files: ["src/features/jobs/**"],
    rules: upward([["@/features/leads/**", "**/features/leads/**", "../leads/**"], "A feature never imports another feature."], noApp),
  },
  {
    files: ["src/features/leads/**"],
    rules: upward([["@/features/jobs/**", "**/features/jobs/**", "../jobs/**"], "A feature never imports another feature."], noApp),
  },
  {
    files: ["**/*.{js,mjs}"],
    extends: [js.configs.recommended],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
  },
);
