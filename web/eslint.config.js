import js from '@eslint/js';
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
// The few modules whose job is to reach the shell: the transport's two roads and the link relay.
// Screens are the page itself, so they are outside these layers.
const shellEdges = [
  'src/lib/api/send.ts',
  'src/lib/api/send.test.ts',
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
    files: ['eslint.config.js'],
    extends: [js.configs.recommended],
    languageOptions: { globals: globals.node },
  },
]);
