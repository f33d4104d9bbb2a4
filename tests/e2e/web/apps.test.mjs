// Apps in Chromium against the real service and its npm app servers, signed in as the demo
// account: the MCP page lists the catalog, an app switched on for a bot on its Tools and apps
// page is used in a chat after the person allows it, the MCP page lets the bot go ahead without
// asking next time, and the audit log keeps the use.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  conversation,
  openChat,
  send,
  signedInChat,
  withContexts,
} from "./chats.mjs";
import { useServiceAndBrowser } from "./support.mjs";

const shared = useServiceAndBrowser(["--demo", "--bot-pace-ms", "20"]);

const nav = (page, name) =>
  page
    .getByRole("navigation", { name: "Main" })
    .getByRole("button", { name, exact: true });
const panel = (page) =>
  page.getByRole("complementary", { name: "Agent panel" });

test("an app switched on for a bot is used after the person allows it, and the log keeps it", (t) =>
  withContexts(t, shared, 1, async (context) => {
    const page = await signedInChat(shared.service.origin, context, "Nova");

    // The MCP page lists the installed apps, none of which needs a sign-in.
    await nav(page, "Marketplace").click();
    await page
      .getByRole("navigation", { name: "Marketplace" })
      .getByRole("button", { name: "MCP" })
      .click();
    const memoryCard = page.getByRole("article", { name: "Memory graph" });
    await memoryCard.getByText("No sign-in needed").waitFor();
    await page.getByRole("article", { name: "Files" }).waitFor();

    // Nova gets the memory app on its Tools and apps page.
    await openChat(page, "Nova");
    await conversation(page)
      .getByRole("button", { name: "Nova's profile and memory" })
      .click();
    await panel(page).getByRole("button", { name: "Tools and apps" }).click();
    const memory = panel(page).getByRole("switch", {
      name: "Let it use Memory graph",
    });
    assert.equal(await memory.getAttribute("aria-checked"), "false");
    const written = page.waitForResponse(
      (r) => r.url().endsWith("/mcp") && r.request().method() === "PUT",
    );
    await memory.click();
    assert.equal((await written).status(), 200);
    assert.equal(await memory.getAttribute("aria-checked"), "true");

    // Asked in plain words, Nova asks first, then really stores the note in the app.
    await send(page, "remember that the launch moved to Friday");
    const card = conversation(page).getByRole("group", {
      name: "Permission request",
    });
    await card.getByText("Use create_entities in Memory graph").waitFor();
    await card.getByRole("button", { name: "Allow once" }).click();
    await card.waitFor({ state: "detached" });
    await conversation(page)
      .getByText(/Memory graph answered/)
      .waitFor();
    const chips = conversation(page)
      .getByRole("list", { name: "Tools" })
      .last()
      .getByRole("listitem");
    assert.match(await chips.first().innerText(), /Memory graph/);

    await conversation(page)
      .getByRole("button", { name: "Stop reply" })
      .waitFor({ state: "detached" });
    await send(page, "what do you remember");
    await conversation(page)
      .getByRole("group", { name: "Permission request" })
      .getByRole("button", { name: "Allow once" })
      .click();
    await conversation(page)
      .getByText(/the launch moved to Friday/)
      .last()
      .waitFor();

    // On the MCP page Nova is let to use the app without asking, and the next use goes ahead.
    await conversation(page)
      .getByRole("button", { name: "Stop reply" })
      .waitFor({ state: "detached" });
    await nav(page, "Marketplace").click();
    await page
      .getByRole("navigation", { name: "Marketplace" })
      .getByRole("button", { name: "MCP" })
      .click();
    await memoryCard
      .getByRole("button", { name: "Bots that can use Memory graph" })
      .click();
    const unasked = memoryCard.getByRole("switch", {
      name: "Nova uses Memory graph without asking",
    });
    assert.equal(
      await memoryCard
        .getByRole("switch", { name: "Nova can use Memory graph" })
        .getAttribute("aria-checked"),
      "true",
    );
    await unasked.click();
    await page.waitForFunction(
      (el) => el.getAttribute("aria-checked") === "true",
      await unasked.elementHandle(),
    );
    await openChat(page, "Nova");
    await send(page, "remember that the venue is the old mill");
    await conversation(page)
      .getByText(/Memory graph answered/)
      .nth(2)
      .waitFor();
    assert.equal(
      await conversation(page)
        .getByRole("group", { name: "Permission request" })
        .count(),
      0,
    );

    // The audit log names the app and who allowed its first use (the oldest of its rows).
    await nav(page, "Audit").click();
    const log = page.getByRole("region", { name: "Audit log" });
    const row = log
      .getByRole("row")
      .filter({ hasText: "create_entities" })
      .last();
    await row.getByText("Approved").waitFor();
    assert.match(await row.innerText(), /Memory graph/);
  }));
