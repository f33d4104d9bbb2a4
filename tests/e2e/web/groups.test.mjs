// Group chats in two Chromium windows of two people against the real service: one makes a group
// in the New menu, a mention gets that bot's answer, a hand-off names the bot that asked, each
// sees the other's messages with their initials, and settings changes reach the other window live.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  callApi,
  makeAccount,
  newEmail,
  signInOnPage,
  useServiceAndBrowser,
  waitForWorkspace,
  withPage,
} from "./support.mjs";

const shared = useServiceAndBrowser(["--bot-pace-ms", "5"]);
const PASSWORD = "group tests 2025";

const crewList = (page) => page.getByRole("navigation", { name: "Crew list" });
const chat = (page) => page.getByRole("region", { name: "Conversation" });

async function ok(answer, what) {
  if (!answer.success) throw new Error(`${what}: ${JSON.stringify(answer)}`);
  return answer.data;
}

// A paid team workspace of two people with two bots, made through the API.
async function teamOfTwo(origin) {
  const olga = { email: newEmail("olga"), name: "Olga Owner" };
  const bob = { email: newEmail("bob"), name: "Bob Baker" };
  const olgaAuth = await makeAccount(origin, { ...olga, password: PASSWORD });
  const bobAuth = await makeAccount(origin, { ...bob, password: PASSWORD });
  const token = olgaAuth.access_token;
  const org = await ok(
    await callApi(origin, "POST", "/api/v1/organizations", {
      token,
      body: { name: "Acme", type: "TEAM" },
    }),
    "workspace",
  );
  const checkout = await ok(
    await callApi(
      origin,
      "POST",
      `/api/v1/organizations/${org.id}/billing/checkout`,
      {
        token,
        body: { plan_id: "team-monthly", seats: 2, country: "US" },
      },
    ),
    "checkout",
  );
  const paid = await fetch(`${checkout.checkout_url}/pay`, { method: "POST" });
  assert.ok(paid.ok);
  const invite = await ok(
    await callApi(origin, "POST", `/api/v1/organizations/${org.id}/members`, {
      token,
      body: { email: bob.email, role: "MEMBER" },
    }),
    "invite",
  );
  await ok(
    await callApi(
      origin,
      "POST",
      `/api/v1/organizations/invites/${invite.id}/accept`,
      {
        token: bobAuth.access_token,
      },
    ),
    "accept",
  );
  for (const [name, title, instruction] of [
    ["Nova", "Outbound sales", "Write cold emails to leads."],
    ["Rhea", "Research", "Dig through markets and competitors."],
  ]) {
    await ok(
      await callApi(origin, "POST", "/api/v1/agents", {
        token,
        body: { org_id: org.id, name, title, instruction },
      }),
      "bot",
    );
  }
  return { olga, bob };
}

async function eventually(check, timeout = 5000) {
  const end = Date.now() + timeout;
  while (!(await check())) {
    if (Date.now() > end) throw new Error("condition not met in time");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function openCrew(page, email) {
  await signInOnPage(page, email, PASSWORD);
  await waitForWorkspace(page);
  await page
    .getByRole("navigation", { name: "Main" })
    .getByRole("button", { name: "Crew" })
    .click();
  await crewList(page).waitFor();
}

async function send(page, text) {
  const box = chat(page).getByRole("textbox", { name: /^Message / });
  await box.fill(text);
  await box.press("Escape"); // closes any mention list, so Enter sends
  await box.press("Enter");
}

test("two people share a group: mentions, hand-offs, each other's messages and live settings", (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const { olga, bob } = await teamOfTwo(shared.service.origin);
    await openCrew(page, olga.email);

    // Create group: the checks show only after the first try, one at a time.
    await page.getByRole("button", { name: "New", exact: true }).click();
    await page.getByRole("menuitem", { name: "Create group" }).click();
    const dialog = page.getByRole("dialog", { name: "Create group" });
    await dialog.getByLabel("Name").fill("Launch team");
    await dialog.getByRole("checkbox", { name: "Nova" }).check();
    assert.equal(await dialog.getByRole("alert").count(), 0);
    await dialog.getByRole("button", { name: "Create group" }).click();
    await dialog
      .getByRole("alert")
      .filter({ hasText: "Pick at least two bots." })
      .waitFor();
    await dialog.getByRole("checkbox", { name: "Rhea" }).check();
    await dialog.getByRole("checkbox", { name: "Bob Baker" }).check();
    await dialog.getByRole("button", { name: "Create group" }).click();
    await dialog.waitFor({ state: "detached" });
    const header = chat(page).getByRole("heading", {
      name: "Launch team",
      level: 2,
    });
    await header.waitFor();
    await chat(page).getByText("2 bots · 2 people").waitFor();
    await crewList(page)
      .getByRole("button", { name: "Launch team", exact: true })
      .waitFor();

    const other = await shared.browser.newContext({
      viewport: { width: 1200, height: 760 },
    });
    try {
      const second = await other.newPage();
      await second.goto(`${shared.service.origin}/`);
      await openCrew(second, bob.email);
      await crewList(second)
        .getByRole("button", { name: "Launch team", exact: true })
        .click();
      await chat(second)
        .getByText("Mention a bot with @ to ask it", { exact: false })
        .waitFor();

      // "@" offers the group's bots; picking one writes its name and a space.
      const box = chat(page).getByRole("textbox", {
        name: "Message Launch team",
      });
      await box.fill("@Rh");
      const list = chat(page).getByRole("listbox", { name: "Mention a bot" });
      await list.getByRole("option", { name: /Rhea/ }).waitFor();
      await box.press("Enter");
      assert.equal(await box.inputValue(), "@Rhea ");
      await box.pressSequentially("how big is the market?");
      await box.press("Enter");
      // Rhea answers in both windows; Bob sees Olga's message with her initials.
      for (const p of [page, second]) {
        await chat(p).getByText("Rhea", { exact: true }).first().waitFor();
        await chat(p).getByText("I'm Rhea", { exact: false }).waitFor();
      }
      await chat(second)
        .locator(".korvi-group-other")
        .getByText("OO", { exact: true })
        .waitFor();
      await chat(second)
        .locator(".korvi-group-other")
        .getByText("Olga Owner")
        .waitFor();

      // Bob's message reaches Olga with his initials; Nova hands the question to Rhea.
      await send(second, "@Nova /demo handoff Rhea");
      await chat(page)
        .locator(".korvi-group-other")
        .getByText("BB", { exact: true })
        .waitFor();
      for (const p of [page, second]) {
        await chat(p)
          .getByText("Handing this to Rhea", { exact: false })
          .waitFor();
        await chat(p).getByText("Rhea · asked by Nova").waitFor();
      }

      // Renaming and the answer mode reach Bob's window without a reload.
      await chat(page).getByRole("button", { name: "Group settings" }).click();
      const settings = page.getByRole("dialog", {
        name: "Launch team settings",
      });
      await settings.getByLabel("Name").fill("Go-to-market");
      await settings.getByRole("button", { name: "Rename" }).click();
      await page
        .getByRole("dialog", { name: "Go-to-market settings" })
        .waitFor();
      await crewList(second)
        .getByRole("button", { name: "Go-to-market", exact: true })
        .waitFor();
      await chat(second)
        .getByRole("heading", { name: "Go-to-market", level: 2 })
        .waitFor();
      const renamed = page.getByRole("dialog", {
        name: "Go-to-market settings",
      });
      // The choice holds once the service has the change, so it is clicked and the lead bot
      // choice that follows it is awaited, rather than checked at once.
      await renamed
        .getByRole("radio", { name: "The lead bot answers" })
        .click();
      await renamed.getByRole("combobox", { name: "Lead bot" }).waitFor();
      await chat(second)
        .getByRole("button", { name: "Group settings" })
        .click();
      const bobs = second.getByRole("dialog", {
        name: "Go-to-market settings",
      });
      await bobs.getByRole("radio", { name: "The lead bot answers" }).waitFor();
      await eventually(() =>
        bobs.getByRole("radio", { name: "The lead bot answers" }).isChecked(),
      );
      // Bob cannot manage: the choice is there to read, not to change.
      assert.equal(
        await bobs
          .getByRole("radio", { name: "The lead bot answers" })
          .isDisabled(),
        true,
      );

      // Removing Bob takes the group out of his list.
      await page
        .getByRole("dialog", { name: "Go-to-market settings" })
        .getByRole("button", { name: "Remove Bob Baker" })
        .click();
      await crewList(second)
        .getByRole("button", { name: "Go-to-market", exact: true })
        .waitFor({ state: "detached" });
    } finally {
      await other.close();
    }
  }));
