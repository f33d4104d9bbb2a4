// A minimal W3C WebDriver client over fetch, enough to drive the shell through
// WebKitWebDriver: sessions, scripts, elements and the window rectangle.

export class WebDriver {
  constructor(baseUrl) {
    this.baseUrl = baseUrl;
  }

  async request(method, path, body) {
    const response = await fetch(this.baseUrl + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    const parsed = text ? JSON.parse(text) : {};
    if (!response.ok) {
      const error = new Error(`${method} ${path}: ${parsed.value?.message ?? text}`);
      error.webdriver = parsed.value;
      throw error;
    }
    return parsed.value;
  }

  async newSession(binary, args) {
    const value = await this.request('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary, args },
        },
      },
    });
    return new Session(this, value.sessionId);
  }
}

export class Session {
  constructor(driver, id) {
    this.driver = driver;
    this.id = id;
  }

  request(method, path, body) {
    return this.driver.request(method, `/session/${this.id}${path}`, body);
  }

  /** Runs `script` (a function body) synchronously in the page. */
  execute(script, ...args) {
    return this.request('POST', '/execute/sync', { script, args });
  }

  /** Runs an async function body; its last argument is the callback that ends it. */
  executeAsync(script, ...args) {
    return this.request('POST', '/execute/async', { script, args });
  }

  /** Calls a command through the page's bridge; answers {ok, value} or {ok: false, error}. */
  invoke(cmd, args = {}) {
    return this.executeAsync(
      `const [cmd, args, done] = arguments;
       window.__KORVI__.invoke(cmd, args).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: String(error && error.message !== undefined ? error.message : error) }));`,
      cmd,
      args,
    );
  }

  async findElement(css) {
    const value = await this.request('POST', '/element', { using: 'css selector', value: css });
    return Object.values(value)[0];
  }

  click(element) {
    return this.request('POST', `/element/${element}/click`, {});
  }

  windowRect() {
    return this.request('GET', '/window/rect');
  }

  delete() {
    return this.request('DELETE', '');
  }
}
