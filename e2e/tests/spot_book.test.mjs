import assert from 'node:assert/strict';
import { test } from 'node:test';

import { startApp, waitFor } from '../driver/app.mjs';

// The spot book and the chat history as the page reaches them, kept across a restart.
test('a saved spot is kept in fishing.sqlite3 across a restart, and the book answers in its own words', async () => {
  const first = await startApp();
  let id;
  try {
    await first.openPage();
    assert.deepEqual(await first.invoke('spots_list'), { resolved: [] });
    assert.deepEqual(await first.invoke('chat_list', { query: '  ' }), { resolved: [] });
    assert.deepEqual(await first.invoke('own_vessel_position'), { resolved: null });

    const created = await first.invoke('spots_create', {
      input: { name: ' Hòn Tre ', lat: 12.25, lon: 109.3, species: ['Cá thu', 'cá thu', 'Mực'] },
    });
    assert.ok(created.resolved, JSON.stringify(created));
    id = created.resolved.id;
    assert.equal(created.resolved.name, 'Hòn Tre');
    assert.deepEqual(created.resolved.species, ['Cá thu', 'Mực']);
    assert.equal(created.resolved.source, 'manual');

    assert.deepEqual(await first.invoke('spots_update', { id, input: { rating: 6 } }), {
      rejected: 'Đánh giá phải từ 1 đến 5',
    });
    await first.quitFromPage();
  } finally {
    await first.quit();
  }

  const second = await startApp();
  try {
    await second.openPage();
    const listed = await second.invoke('spots_list');
    assert.equal(listed.resolved.length, 1);
    assert.equal(listed.resolved[0].id, id);
    // WebDriver hands objects back with their members reordered: the order itself is
    // checked where the reply is written.
    assert.deepEqual(Object.keys(listed.resolved[0]).sort(), [
      'createdAt',
      'depthM',
      'id',
      'lat',
      'lon',
      'name',
      'note',
      'rating',
      'source',
      'species',
      'updatedAt',
    ]);
    assert.deepEqual(await second.invoke('spots_delete', { id }), { resolved: true });
    assert.deepEqual(await second.invoke('spots_delete', { id }), { resolved: false });
  } finally {
    await second.quit();
  }
});

// New fishing ground → a name → the species field, whose suggestions open on focus → ↓ →
// Escape: the list closes, the form and what was typed stay; the next Escape closes the
// form. A row's delete asks beside its button.
test('Escape in the spot form’s species list closes only the list; deleting a spot asks in place', async () => {
  const app = await startApp();
  try {
    // Stored before the workspace loads, so the book reads it at its start.
    await app.openPage();
    const created = await app.invoke('spots_create', { input: { name: 'Hòn Tre', lat: 12.25, lon: 109.3 } });
    assert.ok(created.resolved, JSON.stringify(created));
    await app.openWorkspace();
    await app.openAssistant();
    const $ = (selector) => app.browser.$(selector);
    const shown = (selector) => app.browser.execute((css) => !!document.querySelector(css), selector);
    for (const tag of ['vi-VN', 'en-US']) {
      await app.chooseLanguage(tag);
      await $('[data-testid="assistant-tab-spots"]').click();
      await $('[data-spot-id]').waitForDisplayed({ timeout: 5000 });
      // Until the chart has loaded the button says so and opens nothing: press again, as a user would.
      await waitFor(
        async () => {
          if (await shown('#sv-as-spot-name')) return true;
          await $('[data-testid="spot-save-point"]').click();
          await new Promise((resolve) => setTimeout(resolve, 1000));
          return false;
        },
        20000,
        'the spot form',
      );
      const name = await $('#sv-as-spot-name');
      await name.setValue('Gò Nổi');
      await $('#sv-as-spot-species').click();
      await waitFor(() => shown('[role="dialog"] [role="listbox"]'), 5000, 'the species suggestions');
      await app.browser.keys('ArrowDown');
      await app.browser.keys('Escape');
      await waitFor(async () => !(await shown('[role="listbox"]')), 5000, 'the suggestions to close');
      assert.ok(await shown('[role="dialog"] #sv-as-spot-name'), 'the form stays open');
      assert.equal(await name.getValue(), 'Gò Nổi');
      // The list comes back with an arrow key, as it went.
      await app.browser.keys('ArrowDown');
      await waitFor(() => shown('[role="listbox"]'), 5000, 'the suggestions again');
      await app.screenshot(`spot-form-list-again-${tag}`);
      await app.browser.keys('Escape');
      await waitFor(async () => !(await shown('[role="listbox"]')), 5000, 'the suggestions to close again');
      await app.screenshot(`spot-form-escape-list-${tag}`);
      await app.browser.keys('Escape');
      await waitFor(async () => !(await shown('#sv-as-spot-name')), 5000, 'the form to close');

      await $('[data-spot-id] .sv-as-spot-actions button:last-child').click();
      const question = await $('[role="alertdialog"]');
      await question.waitForDisplayed({ timeout: 5000 });
      assert.match(await question.getText(), /Hòn Tre/);
      await app.screenshot(`spot-delete-confirm-${tag}`);
      await app.browser.keys('Escape');
      await waitFor(async () => !(await shown('[role="alertdialog"]')), 5000, 'the question to close');
      assert.ok(await shown('[data-testid="assistant-spots"]'), 'the spots tab stays');
    }
    assert.equal((await app.invoke('spots_list')).resolved.length, 1, 'nothing was saved or deleted');
    await app.invoke('spots_delete', { id: created.resolved.id });
  } finally {
    await app.quit();
  }
});

// A depth of three decimals, as the assistant saves one or ten fathoms convert to
// (18.288 m), opens in the form and saves again, under a new name as under the old; a
// typed one is a depth too, as 18 288 m is none. The species suggestions, arrowed down
// to the end, stay whole over the form's scrolling body with the highlighted one in sight.
test('a stored or typed depth with three decimals saves from the spot form; the species list stays in sight', async () => {
  const app = await startApp();
  try {
    await app.openPage();
    const created = await app.invoke('spots_create', {
      input: { name: 'Gò Mười Sải', lat: 12.25, lon: 109.3, depthM: 10.288 },
    });
    assert.ok(created.resolved, JSON.stringify(created));
    const { id } = created.resolved;
    await app.openWorkspace();
    await app.openAssistant();
    const $ = (selector) => app.browser.$(selector);
    const shown = (selector) => app.browser.execute((css) => !!document.querySelector(css), selector);
    const stored = async () => (await app.invoke('spots_list')).resolved.find((spot) => spot.id === id);
    const openForm = async () => {
      await $(`[data-spot-id="${id}"] .sv-as-spot-actions button:nth-child(3)`).click();
      await waitFor(() => shown('#sv-as-spot-depth'), 5000, 'the spot form');
      return $('#sv-as-spot-depth');
    };
    // Replaced as a user does: all selected, then typed over (a value cleared behind the
    // page's back can come back under the typing).
    const typeOver = async (selector, text) => {
      await $(selector).click();
      await app.browser.keys(['Control', 'a']);
      await app.browser.keys(text);
      await waitFor(async () => (await $(selector).getValue()) === text, 5000, `${selector} to read ${text}`);
    };
    // Emptied by keys the page sees, so nothing it renders meanwhile puts the old value back
    // under the typing; then typed as an element's keys (the window's key actions lose the
    // second of two like keys, as in "1.200").
    const setDepth = async (text) => {
      const field = $('#sv-as-spot-depth');
      await field.click();
      await app.browser.keys(['Control', 'a']);
      await app.browser.keys('Backspace');
      await waitFor(async () => (await field.getValue()) === '', 5000, 'the depth to be empty');
      await field.addValue(text);
      await waitFor(
        async () => (await $('#sv-as-spot-depth').getValue()) === text,
        5000,
        `the depth to read ${text}`,
      );
    };
    const save = async () => {
      await $('[data-testid="spot-form-save"]').click();
      await waitFor(async () => !(await shown('#sv-as-spot-depth')), 5000, 'the form to close');
    };
    for (const tag of ['vi-VN', 'en-US']) {
      await app.chooseLanguage(tag);
      await $('[data-testid="assistant-tab-spots"]').click();
      await $(`[data-spot-id="${id}"]`).waitForDisplayed({ timeout: 5000 });
      const depth = await openForm();
      assert.equal(await depth.getValue(), '10.2880');

      await $('#sv-as-spot-species').click();
      await waitFor(() => shown('[role="dialog"] [role="listbox"]'), 5000, 'the species suggestions');
      for (let i = 0; i < 10; i++) await app.browser.keys('ArrowDown');
      const sight = await app.browser.execute(() => {
        const list = document.querySelector('[role="listbox"]').getBoundingClientRect();
        const active = document
          .querySelector('[role="option"][aria-selected="true"]')
          .getBoundingClientRect();
        return {
          activeInList: active.top >= list.top - 0.5 && active.bottom <= list.bottom + 0.5,
          inWindow: list.top >= 0 && list.bottom <= window.innerHeight,
          onTop: !!document
            .elementFromPoint(active.left + 4, (active.top + active.bottom) / 2)
            ?.closest('[role="listbox"]'),
        };
      });
      await app.screenshot(`spot-form-species-arrowed-${tag}`);
      assert.deepEqual(sight, { activeInList: true, inWindow: true, onTop: true });
      await app.browser.keys('Escape');
      await waitFor(async () => !(await shown('[role="listbox"]')), 5000, 'the suggestions to close');

      await app.screenshot(`spot-form-stored-depth-${tag}`);
      await typeOver('#sv-as-spot-name', `Gò Mười Sải ${tag}`);
      await save();
      assert.deepEqual(await stored().then(({ name, depthM }) => ({ name, depthM })), {
        name: `Gò Mười Sải ${tag}`,
        depthM: 10.288,
      });
    }

    await openForm();
    await setDepth('1.200');
    await $('[data-testid="spot-form-save"]').click();
    await waitFor(() => shown('#sv-as-spot-depth[aria-invalid="true"]'), 5000, 'the question about 1.200');
    await app.screenshot('spot-form-depth-question-en-US');
    await setDepth('18,288');
    await waitFor(
      async () => !(await shown('#sv-as-spot-depth[aria-invalid="true"]')),
      5000,
      'the question to go',
    );
    await app.screenshot('spot-form-typed-depth-en-US');
    await save();
    assert.equal((await stored()).depthM, 18.288);
    await app.invoke('spots_delete', { id });
  } finally {
    await app.quit();
  }
});
