/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** The service deployment this build talks to; empty means the local service. */
  readonly KORVI_ENV: string;
  /** An override of the service API URL; empty means the deployment's default. */
  readonly API_URL: string;
  /** An override of the chat socket URL; empty means it is derived from the API URL. */
  readonly KORVI_WS_URL: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
