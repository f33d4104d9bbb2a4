// The crew in Chromium against the real service: bots, their settings, departments, pins,
// search and delete, and a second browser that sees the changes after loading again.
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  callApi,
  makeAccountWithWorkspace,
  newEmail,
  signInOnPage,
  storedSession,
  useServiceAndBrowser,
  waitForWorkspace,
  withPage,
} from "./support.mjs";

const shared = useServiceAndBrowser();
const PASSWORD = "crew tests 2025";

const crewList = (page) => page.getByRole("navigation", { name: "Crew list" });
const settings = (page) =>
  page.getByRole("complementary", { name: "Agent panel" });
const row = (page, name) =>
  crewList(page).getByRole("button", { name, exact: true });
const sectionNames = (page, section) =>
  crewList(page)
    .getByRole("region", { name: section })
    .locator(".korvi-crew-name")
    .allTextContents();

async function openCrew(page, email) {
  await signInOnPage(page, email, PASSWORD);
  await waitForWorkspace(page);
  await page
    .getByRole("navigation", { name: "Main" })
    .getByRole("button", { name: "Crew" })
    .click();
  await crewList(page).waitFor();
}

async function newBot(page, name) {
  await page.getByRole("button", { name: "New", exact: true }).click();
  await page.getByRole("menuitem", { name: "New bot" }).click();
  const dialog = page.getByRole("dialog", { name: "New bot" });
  await dialog.getByLabel("Name").fill(name);
  await dialog.getByRole("button", { name: "Create bot" }).click();
  await dialog.waitFor({ state: "detached" });
  await row(page, name).waitFor();
}

async function itemMenu(page, name, item) {
  await crewList(page)
    .getByRole("button", { name: `More for ${name}` })
    .first()
    .click();
  await page.getByRole("menuitem", { name: item }).click();
}

async function openSettings(page, name) {
  await row(page, name).click();
  const toggle = page.getByRole("button", {
    name: "Agent settings",
    exact: true,
  });
  if ((await toggle.count()) > 0) await toggle.click();
  await settings(page).getByLabel("Name").waitFor();
}

test("a crew is built, arranged, searched and trimmed, and another browser sees it", (t) =>
  withPage(t, shared.browser, shared.service, async (page) => {
    const email = newEmail("crew");
    const account = await makeAccountWithWorkspace(shared.service.origin, {
      email,
      password: PASSWORD,
    });
    await openCrew(page, email);
    await newBot(page, "Ada");
    await newBot(page, "Bo");

    // Rename and change the model; the list follows.
    await openSettings(page, "Ada");
    const name = settings(page).getByLabel("Name");
    await name.fill("Ada Lovelace");
    await name.press("Enter");
    await row(page, "Ada Lovelace").waitFor();
    await settings(page).getByRole("button", { name: "Model: Auto" }).click();
    await page
      .getByRole("dialog", { name: "Choose a model" })
      .getByRole("menuitemradio", { name: "Korvi Deep" })
      .click();
    await page.waitForFunction(
      () => JSON.stringify(localStorage).includes("korvi-deep"),
      undefined,
      { timeout: 5000 },
    );

    // A memory the bot saved is shown and forgotten.
    const token =
      (await storedSession(page)).access_token ?? account.access_token;
    const bots = await callApi(
      shared.service.origin,
      "GET",
      `/api/v1/agents?org_id=${await orgOf(token)}`,
      { token },
    );
    const ada = bots.data.find((b) => b.name === "Ada Lovelace");
    await callApi(
      shared.service.origin,
      "POST",
      `/api/v1/agents/${ada.id}/memory`,
      {
        token,
        body: { content: "Prefers tea" },
      },
    );
    await settings(page).getByRole("button", { name: "Memories" }).click();
    await settings(page).getByText("Prefers tea").waitFor();
    await settings(page).getByRole("button", { name: "Forget" }).click();
    await settings(page).getByText("Nothing yet.", { exact: false }).waitFor();
    await settings(page).getByRole("button", { name: "Memories" }).click();

    // A tool switch rolls back when its write fails.
    await settings(page)
      .getByRole("button", { name: "Tools and apps" })
      .click();
    const terminal = settings(page).getByRole("switch", {
      name: "Let it use Terminal",
    });
    assert.equal(await terminal.getAttribute("aria-checked"), "false");
    await page.context().setOffline(true);
    await terminal.click();
    await settings(page).getByRole("alert").waitFor();
    assert.equal(await terminal.getAttribute("aria-checked"), "false");
    await page.context().setOffline(false);
    await terminal.click();
    await settings(page)
      .locator('[role="switch"][aria-checked="true"]')
      .first()
      .waitFor();
    await eventually(
      async () => (await terminal.getAttribute("aria-checked")) === "true",
    );
    await settings(page)
      .getByRole("button", { name: "Tools and apps" })
      .click();

    // A department, and pins in an order of our own.
    await page.getByRole("button", { name: "New", exact: true }).click();
    await page.getByRole("menuitem", { name: "Create department" }).click();
    const deptDialog = page.getByRole("dialog", { name: "Create department" });
    await deptDialog.getByLabel("Name").fill("Research");
    await deptDialog.getByRole("button", { name: "Create department" }).click();
    await deptDialog.waitFor({ state: "detached" });
    await itemMenu(page, "Ada Lovelace", "Move to Research");
    await page.waitForFunction(() =>
      [
        ...document.querySelectorAll(
          'section[aria-label="Research"] .korvi-crew-name',
        ),
      ].some((e) => e.textContent === "Ada Lovelace"),
    );
    await itemMenu(page, "Bo", "Pin to top");
    await crewList(page).getByRole("region", { name: "Pinned" }).waitFor();
    await itemMenu(page, "Ada Lovelace", "Pin to top");
    await page.waitForFunction(
      () =>
        document.querySelectorAll(
          'section[aria-label="Pinned"] .korvi-crew-name',
        ).length === 2,
    );
    assert.deepEqual(await sectionNames(page, "Pinned"), [
      "Bo",
      "Ada Lovelace",
    ]);
    await itemMenu(page, "Ada Lovelace", "Move up");
    await page.waitForFunction(
      () =>
        document.querySelector('section[aria-label="Pinned"] .korvi-crew-name')
          ?.textContent === "Ada Lovelace",
    );

    // Search leaves the list flat with the matches only.
    await crewList(page)
      .getByRole("searchbox", { name: "Search bots" })
      .fill("lovel");
    await page.waitForFunction(
      () =>
        document.querySelectorAll('nav[aria-label="Crew list"] .korvi-crew-row')
          .length === 1,
    );
    await crewList(page)
      .getByRole("searchbox", { name: "Search bots" })
      .fill("nobody");
    await crewList(page).getByText("No bots match your search.").waitFor();
    await crewList(page)
      .getByRole("searchbox", { name: "Search bots" })
      .fill("");

    // Deleting asks first and names what goes.
    await openSettings(page, "Bo");
    await settings(page).getByRole("button", { name: "Delete bot" }).click();
    const confirm = page.getByRole("dialog", { name: "Delete Bo?" });
    await confirm
      .getByText("It stops working right away", { exact: false })
      .waitFor();
    await confirm.getByRole("button", { name: "Delete bot" }).click();
    await confirm.waitFor({ state: "detached" });
    await row(page, "Bo").waitFor({ state: "detached" });

    // Another browser of the same person sees it all after loading.
    const other = await shared.browser.newContext({
      viewport: { width: 1200, height: 760 },
    });
    try {
      const second = await other.newPage();
      await second.goto(`${shared.service.origin}/`);
      await openCrew(second, email);
      await row(second, "Ada Lovelace").waitFor();
      assert.deepEqual(await sectionNames(second, "Pinned"), ["Ada Lovelace"]);
      assert.equal(await row(second, "Bo").count(), 0);
      await crewList(second)
        .getByRole("region", { name: "Research" })
        .waitFor();
    } finally {
      await other.close();
    }
  }));

async function eventually(check, timeout = 5000) {
  const end = Date.now() + timeout;
  while (!(await check())) {
    if (Date.now() > end) throw new Error("condition not met in time");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

async function orgOf(token) {
  const list = await callApi(
    shared.service.origin,
    "GET",
    "/api/v1/organizations",
    { token },
  );
  return list.data[0].id;
}
