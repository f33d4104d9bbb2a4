import js from '@eslint/js';
import boundaries from 'eslint-plugin-boundaries';
import reactHooks from 'eslint-plugin-react-hooks';
import { defineConfig, globalIgnores } from 'eslint/config';
import globals from 'globals';
import tseslint from 'typescript-eslint';

// Modules that turn text into data or hold state must stay testable without a page or a shell.
// Add a folder here when such a layer appears; the patterns name what it may not import.
const pureLayers = [
  'src/lib/**/*.{ts,tsx}',
  'src/session/**/*.{ts,tsx}',
  'src/state/**/*.{ts,tsx}',
  'src/live/**/*.{ts,tsx}',
  'src/conversations/content/**/*.ts',
  'src/conversations/hub/**/*.{ts,tsx}',
  'src/**/*-store.ts',
];
// The few modules whose job is to reach the shell: the link relay.
// Screens are the page itself, so they are outside these layers.
const shellEdges = [
  'src/state/link-relay.ts',
  'src/state/link-relay.test.ts',
  'src/session/screens/**',
];
const pureLayerBans = {
  patterns: [
    {
      group: ['**/shell-bridge', '**/shell-bridge/**', 'react-dom', 'react-dom/*'],
      message: 'Parsing and state modules must not reach the page or the desktop shell.',
    },
  ],
};

// The areas of the interface from the top down: each may import itself and the areas below it,
// never one above, so a change low down cannot depend on the screens built over it. An area is a
// folder under src/; `app` is the entry files at the top of src/.
export const areaLayers = [
  'app',
  'workspace',
  'routines',
  'pages',
  'previews',
  'admin',
  'notifications',
  'groups',
  'voice',
  'conversations',
  'computers',
  'usage',
  'crew',
  'apps',
  'uploads',
  'session',
  'live',
  'faces',
  'ui',
  'state',
  'shell-bridge',
  'lib',
  'assets',
];

/** The lint settings and rule that keep area imports one way, top to bottom. */
export const layerBoundaries = {
  files: ['src/**/*.{ts,tsx}'],
  plugins: { boundaries },
  settings: {
    // Folders are matched first, so only the files at the top of src/ fall through to `app`.
    'boundaries/elements': [
      ...areaLayers
        .filter((area) => area !== 'app')
        .map((area) => ({ type: area, pattern: `src/${area}`, partialMatch: false })),
      { type: 'app', pattern: 'src', partialMatch: false },
    ],
  },
  rules: {
    'boundaries/dependencies': [
      'error',
      {
        default: 'disallow',
        checkUnknownLocals: true,
        message:
          'The {{from.type}} area may not import {{#if to.type}}the {{to.type}} area{{else}}files ' +
          'outside the areas{{/if}}: an area imports only the areas below it in areaLayers.',
        policies: areaLayers.map((area, index) => ({
          from: { element: { type: area } },
          allow: { to: { element: { types: { anyOf: areaLayers.slice(index) } } } },
        })),
      },
    ],
  },
};

export default defineConfig([
  globalIgnores(['dist', 'node_modules', 'coverage']),
  {
    files: ['**/*.{ts,tsx}'],
    extends: [
      js.configs.recommended,
      tseslint.configs.strictTypeChecked,
      tseslint.configs.stylisticTypeChecked,
      reactHooks.configs.flat['recommended-latest'],
    ],
    languageOptions: {
      ecmaVersion: 2023,
      globals: globals.browser,
      parserOptions: {
        projectService: true,
        tsconfigRootDir: import.meta.dirname,
      },
    },
    rules: {
      curly: ['error', 'all'],
      eqeqeq: ['error', 'always'],
      'no-console': ['error', { allow: ['warn', 'error'] }],
      '@typescript-eslint/consistent-type-imports': 'error',
      '@typescript-eslint/restrict-template-expressions': ['error', { allowNumber: true }],
      'no-restricted-properties': [
        'error',
        { object: 'describe', property: 'only', message: 'Focused tests must not be committed.' },
        { object: 'it', property: 'only', message: 'Focused tests must not be committed.' },
        { object: 'test', property: 'only', message: 'Focused tests must not be committed.' },
      ],
    },
  },
  {
    // Test fixtures may build their own markup; the interface itself never does.
    files: ['src/**/*.{ts,tsx}'],
    ignores: ['src/**/*.test.{ts,tsx}'],
    rules: {
      'no-restricted-syntax': [
        'error',
        {
          selector: "JSXAttribute[name.name='dangerouslySetInnerHTML']",
          message: 'Draw text as elements; never hand the page markup.',
        },
        {
          selector: 'AssignmentExpression[left.property.name=/^(innerHTML|outerHTML)$/]',
          message: 'Draw text as elements; never hand the page markup.',
        },
      ],
    },
  },
  layerBoundaries,
  {
    files: pureLayers,
    ignores: shellEdges,
    rules: { 'no-restricted-imports': ['error', pureLayerBans] },
  },
  {
    files: ['vite.config.ts', 'vite-plugins/**/*.ts'],
    languageOptions: { globals: globals.node },
  },
  {
    files: ['eslint.config.js', 'scripts/**/*.mjs'],
    extends: [js.configs.recommended],
    languageOptions: { globals: globals.node },
  },
]);
